/*
 * Tests the text record that ObjectType::load reads and ObjectType::save writes, using
 * string-backed file and sink fixtures in place of real files. RecordGame supplies a Game whose
 * tile banks and samples resolve the record's references. Record builds a default record row by
 * row, so a case changes only the rows it cares about. full_record gives a record that moves every
 * field from its starting value. The tests cover the exact output for a new type, a byte-for-byte
 * round trip, fields that saving drops, per-part animation lines, how words and numbers are read,
 * the marker for a tile in no bank, negative counts, rejected counts and failure on a record cut
 * short.
 */
#include "model/records/ObjectType.h"

#include "foundation/text.h"
#include "model/records/Animation.h"
#include "model/records/Game.h"
#include "model/records/Sample.h"
#include "model/records/Tile.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Variable.h"
#include "tests/model/script/script_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qrv2 {
namespace {

using test::TextFile;
using test::TextSink;

// A failing save is only a non-fatal expectation failure, so the caller still gets whatever text
// reached the sink and can compare it.
std::string saved(const ObjectType& type, const Game& game)
{
    TextSink sink;
    EXPECT_TRUE(type.save(sink.get(), &game));
    return sink.text();
}

// Returns load's result unchanged, so tests can assert either success or failure on the same
// helper.
bool load(ObjectType& type, Game& game, const std::string& text)
{
    TextFile file(text);
    return type.load(file.get(), &game);
}

// An n of zero or less gives an empty string.
std::string repeat(const std::string& line, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += line;
    return out;
}

// A game with empty tiles in bank 0 (and optionally one in bank 255) and two
// samples, enough to resolve every reference a record makes.
struct RecordGame {
    Game game;
    // Appended to bank 0 in order, so a record row naming bank 0 and index i resolves to tiles[i].
    // Index 4 is already past the bank.
    Tile* tiles[4];
    Sample* boom;
    Sample* click;

    RecordGame()
    {
        for (Tile*& tile : tiles) {
            tile = new Tile();
            game.tile_banks[0].append(tile);
        }
        // Samples are added in this order, so sample index 0 in a sound row is boom and index 1 is
        // click. The tests read index 1 as click.
        boom = test::add_sample(game, "boom");
        click = test::add_sample(game, "click");
    }
};

// The record of a type whose every other field keeps its starting value,
// row by row, with the rows a case wants to change as fields.
struct Record {
    // A keyword followed by the quoted name. The reader accepts any keyword here.
    std::string head = "NAME \"t\"";
    // Frame count 1, then one row per frame giving bank, index in bank and hot spot count, then
    // that many "x y" rows.
    std::string frames = "1\n0 0 1\n8 8\n";
    // text() writes one part row per part, and one animation line per part in every state.
    int parts = 1;
    std::string ladder_jump = "0 0";
    // The sound row of state 0 only: mode, sample index, steps and volume. Every other state keeps
    // "0 -1 0 100", where -1 names no sample.
    std::string first_sound = "0 -1 0 100";
    // The last three numbers are the variable_jump, controllable and stop_at_each_floor flags.
    // jump_key is the sixth number.
    std::string controller = "400 200 200 11 1 -3 1 1 1";
    // The active, pushable, multiroom and test_collision flags, in that order.
    std::string flags = "0 0 0 0";
    std::string user_states = "0";
    std::string special_states = "0";
    // Either NODAMAGE, or DAMAGE followed by a quoted damage type.
    std::string damage = "NODAMAGE";
    std::string title = "NOTITLE";
    // A keyword and a count, then a NAME row and a value row for each variable.
    std::string variables = "VARIABLES 0";

    // Lays the rows out in the writer's order, so a default Record gives exactly what saving a
    // default-valued type gives. For example, parts = 3 yields three part rows, then three NONE
    // lines before each state's sound row.
    std::string text() const
    {
        std::string out = head + "\n" + frames + std::to_string(parts) + "\n";
        // Each part row is parent, parent hot spot, own hot spot, initial frame and precedence.
        // Part 0 is the root with parent -1, and every later part hangs from part 0.
        for (int p = 0; p < parts; ++p) out += p == 0 ? "-1 0 0 0 0\n" : "0 0 0 0 0\n";
        out += "1\n0\n" + ladder_jump + "\n";
        // With one part and the 23 states the first test spells out, this emits 23 pairs of an
        // animation line and a sound row.
        for (int s = 0; s < ObjectType::STATE_COUNT; ++s)
            out += repeat("NONE\n", parts) + (s == 0 ? first_sound : "0 -1 0 100") + "\n";
        // With both state counts at 0, no user-state or special-state rows follow their count
        // rows.
        out += controller + "\n" + flags + "\n" + user_states + "\n" + special_states + "\n";
        // The remaining rows stay fixed at their starting values. Only damage, title and variables
        // are taken from fields.
        out += "0 1 0 1\n" + damage + "\nNOTEXT\nNOFONT\n0\n0\n255 255 255 255\n0 0\n"
               "0 0 0 255\n255 255 255 255\n800\n0 0\n1\n240\n512 320 100 50 60 50 60\n"
               "128 128 0 0 0 0 0 255 0 0 255\n" +
               title + "\n" + variables + "\n0 100 255 255 255 -1 0 0 0 -1\n100 0\n";
        return out;
    }
};

TEST(ObjectTypeRecord, a_new_type_with_one_frame_is_written_row_by_row)
{
    RecordGame g;
    ObjectType type("new_object");
    // The frame vectors run in parallel: each frame needs a tile, an x list, a y list and a count.
    // Otherwise save has nothing to read at that index.
    type.frame_count = 1;
    type.frame_tiles.push_back(g.tiles[3]);
    type.hot_spot_x.push_back({8});
    type.hot_spot_y.push_back({8});
    type.hot_spot_count.push_back(1);

    // tiles[3] is written as "0 3 1": bank 0, index 3, one hot spot, followed by the hot spot "8
    // 8".
    std::string expected = "NAME \"new_object\"\n1\n0 3 1\n8 8\n1\n-1 0 0 0 0\n1\n0\n0 0\n" +
                           repeat("NONE\n0 -1 0 100\n", 23) +
                           "400 200 200 11 1 -3 1 1 1\n0 0 0 0\n0\n0\n0 1 0 1\nNODAMAGE\n"
                           "NOTEXT\nNOFONT\n0\n0\n255 255 255 255\n0 0\n0 0 0 255\n"
                           "255 255 255 255\n800\n0 0\n1\n240\n512 320 100 50 60 50 60\n"
                           "128 128 0 0 0 0 0 255 0 0 255\nNOTITLE\nVARIABLES 0\n"
                           "0 100 255 255 255 -1 0 0 0 -1\n100 0\n";
    EXPECT_EQ(saved(type, g.game), expected);
}

// A record that sets every field away from its starting value, in the form
// the writer gives it.
std::string full_record()
{
    // The name escapes each inner quote with a backslash. Frame 2 is "255 0 0", which names a real
    // tile at index 0 of bank 255, not the no-bank marker.
    std::string out =
        "NAME \"hero \\\"one\\\"\"\n"
        "3\n0 1 2\n8 8\n20 4\n0 2 1\n2 2\n255 0 0\n"
        "3\n-1 0 0 0 5\n0 1 0 1 1\n1 0 0 2 -3\n"
        "16\n1\n1 1\n";
    // For each state this gives three part animation lines, then the sound row. Only state 22
    // gives its third part a GLOOP, and only state 0 uses the sound "5 1 3 90".
    for (int s = 0; s < ObjectType::STATE_COUNT; ++s) {
        out += "SINGLE ( 4 , 1 2 3 \"boom\" 40 )\n";
        out += "SEQ ( 2 , [ 0 0 0 \"\" 100 , 1 5 -1 \"click\" 80 ] )\n";
        out += s == 22 ? "GLOOP ( NONE , LOOP ( 1 , [ ] ) )\n" : "NONE\n";
        out += s == 0 ? "5 1 3 90\n" : "0 -1 0 100\n";
    }
    // After the controller and flag rows come two user states and one special state. Each has one
    // animation line per part, plus its script, name and the other per-state rows. Damage, text,
    // drawing, menu and variable rows follow.
    out += "410 210 220 12 2 45 0 1 0\n"
           "1 0 1 1\n"
           "2\n"
           "NONE\nNONE\nSINGLE ( 1 , 2 0 0 \"\" 100 )\n"
           "SEQ ( STATE ( INTEGER 3 ) , TERMINATE )\n"
           "\"walk fast\"\n"
           "NONE\nNONE\nNONE\n"
           "NONE\n"
           "\"\"\n"
           "1\n"
           "NONE\nSEQ ( 3 , [ ] )\nNONE\n"
           "TERMINATE\n"
           "TEST VARIABLE 0 energy < INTEGER 1\n"
           "1\n"
           "7\n"
           "\"hit\"\n"
           "2 5 6 7\n"
           "DAMAGE \"fire\"\n"
           "TEXT \"Hello world\"\n"
           "FONT \"lucon.ttf\"\n"
           "12\n"
           "2\n"
           "10 20 30 40\n"
           "2 3\n"
           "1 2 3 4\n"
           "5 6 7 8\n"
           "450\n"
           "-300 700\n"
           "0\n"
           "200\n"
           "640 480 150 10 20 30 40\n"
           "100 90 1 2 3 4 5 6 7 8 9\n"
           "TITLE \"Main menu\"\n"
           "VARIABLES 2\n"
           "NAME lives left\n"
           "INTEGER -3\n"
           "NAME greeting\n"
           "STRING \"hi \\\"there\\\"\"\n"
           "3 50 1 2 3 4 5 6 7 8\n"
           "120 45\n";
    return out;
}

TEST(ObjectTypeRecord, a_type_using_every_field_reads_and_writes_back_the_same_text)
{
    RecordGame g;
    // Bank 255 gets a tile at index 0, so the record's "255 0 0" frame resolves to spare.
    Tile* spare = new Tile();
    g.game.tile_banks[255].append(spare);
    const std::string text = full_record();

    ObjectType type;
    ASSERT_TRUE(load(type, g.game, text));
    EXPECT_STREQ(type.name, "hero \"one\"");
    ASSERT_EQ(type.frame_count, 3);
    EXPECT_EQ(type.frame_tiles[0], g.tiles[1]);
    EXPECT_EQ(type.frame_tiles[1], g.tiles[2]);
    EXPECT_EQ(type.frame_tiles[2], spare);
    EXPECT_EQ(type.hot_spot_count[0], 2);
    EXPECT_EQ(type.hot_spot_x[0][1], 20);
    EXPECT_EQ(type.hot_spot_y[0][1], 4);
    ASSERT_EQ(type.part_count, 3);
    EXPECT_EQ(type.parents[2], 1);
    EXPECT_EQ(type.own_hot_spots[1], 0);
    EXPECT_EQ(type.parent_hot_spots[1], 1);
    EXPECT_EQ(type.initial_frames[2], 2);
    EXPECT_EQ(type.precedences[2], -3);
    EXPECT_EQ(type.collision_kind, CollisionKind::CHARACTER);
    EXPECT_EQ(type.kind, ObjectKind::CHARACTER);
    EXPECT_TRUE(type.ladder_on);
    EXPECT_TRUE(type.jump_on);
    EXPECT_EQ(type.state_animations[0][5]->kind, AnimationKind::SINGLE);
    EXPECT_EQ(type.state_animations[2][22]->kind, AnimationKind::GLOOP);
    EXPECT_EQ(type.state_animations[3][0]->kind, AnimationKind::NONE);  // slots past the parts
    EXPECT_EQ(type.state_sound_modes[0], StateSoundMode::REPEAT_SYNCHRONIZED_PAN);
    EXPECT_EQ(type.state_samples[0], g.click);
    EXPECT_EQ(type.state_sound_steps[0], 3);
    EXPECT_EQ(type.state_sound_volumes[0], 90);
    EXPECT_EQ(type.state_samples[1], nullptr);
    EXPECT_EQ(type.walking_speed, 410);
    EXPECT_EQ(type.jump_key, 45);
    EXPECT_FALSE(type.variable_jump);
    EXPECT_TRUE(type.controllable);
    EXPECT_FALSE(type.stop_at_each_floor);
    EXPECT_TRUE(type.active && !type.pushable && type.multiroom && type.test_collision);
    ASSERT_EQ(type.user_state_count, 2);
    EXPECT_STREQ(type.user_state_names[0], "walk fast");
    EXPECT_STREQ(type.user_state_names[1], "");
    EXPECT_EQ(type.user_state_scripts[0]->kind, ActionKind::SEQ);
    EXPECT_EQ(type.user_state_animations[2][0]->kind, AnimationKind::SINGLE);
    EXPECT_EQ(type.user_state_animations[15][1]->kind, AnimationKind::NONE);
    ASSERT_EQ(type.special_state_count, 1);
    EXPECT_EQ(type.special_state_conditions[0]->kind, ConditionKind::TEST_LESS);
    EXPECT_TRUE(type.special_state_exclusive[0]);
    EXPECT_EQ(type.special_state_priorities[0], 7);
    EXPECT_STREQ(type.special_state_names[0], "hit");
    EXPECT_EQ(type.damage, 7);
    EXPECT_STREQ(type.damage_type, "fire");
    EXPECT_STREQ(type.text_text, "Hello world");
    EXPECT_STREQ(type.text_font, "lucon.ttf");
    EXPECT_EQ(type.text_frame_point_x, -300);
    EXPECT_EQ(type.text_h_align, 0);
    EXPECT_EQ(type.text_max_w, 200);
    EXPECT_EQ(type.gw_max_hs_y, 40);
    EXPECT_EQ(type.menu_text_a2, 9);
    EXPECT_STREQ(type.menu_title, "Main menu");
    ASSERT_EQ(type.variables.length(), 2);
    EXPECT_STREQ(type.variables.get(0)->name(), "lives left");
    EXPECT_STREQ(type.variables.get(1)->text, "hi \"there\"");
    EXPECT_EQ(type.dm_drawing_mode, 3);
    EXPECT_EQ(type.dm_color2_a, 8);
    EXPECT_EQ(type.scale, 120);
    EXPECT_EQ(type.angle, 45);

    // Saving must reproduce the input exactly, and a second load and save must give the same text
    // again.
    const std::string written = saved(type, g.game);
    EXPECT_EQ(written, text);
    ObjectType again;
    ASSERT_TRUE(load(again, g.game, written));
    EXPECT_EQ(saved(again, g.game), text);
}

// Setting text_v_align and the blink fields before saving has no effect on the reloaded type.
// These fields come back as 2 and 0 whatever was set, while text_h_align survives.
TEST(ObjectTypeRecord, vertical_alignment_and_blinking_are_not_kept)
{
    RecordGame g;
    ObjectType type("t");
    type.text_v_align = 0;
    type.dm_blink_f0 = 4;
    type.dm_blink_f1 = 5;
    type.dm_blink_speed = 6;
    type.text_h_align = 2;
    ObjectType back;
    ASSERT_TRUE(load(back, g.game, saved(type, g.game)));
    EXPECT_EQ(back.text_h_align, 2);
    EXPECT_EQ(back.text_v_align, 2);
    EXPECT_EQ(back.dm_blink_f0, 0);
    EXPECT_EQ(back.dm_blink_f1, 0);
    EXPECT_EQ(back.dm_blink_speed, 0);
}

TEST(ObjectTypeRecord, three_parts_write_three_animation_lines_per_state)
{
    RecordGame g;
    ObjectType type("t");
    type.part_count = 3;
    type.parents = {-1, 0, 0};
    type.parent_hot_spots = {0, 0, 0};
    type.own_hot_spots = {0, 0, 0};
    // Part 5 is beyond part_count 3, so save never writes this slot and no SEQ appears in the
    // output.
    type.state_animations[5][0]->kind = AnimationKind::SEQ;  // a slot past the parts
    const std::string text = saved(type, g.game);
    size_t lines = 0;
    // Searching from one past each hit counts every occurrence. Nothing else in the record holds
    // "NONE\n", so the count is 23 states times 3 parts, which is 69.
    for (size_t at = text.find("NONE\n"); at != std::string::npos; at = text.find("NONE\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 69u);
    EXPECT_EQ(text.find("SEQ"), std::string::npos);
}

TEST(ObjectTypeRecord, fields_read_as_the_record_words_and_numbers_say)
{
    RecordGame g;
    // A tile in bank 255 makes the marker case show that "255 -1" ignores a filled bank.
    g.game.tile_banks[255].append(new Tile());
    struct Case {
        const char* label;
        // Captureless lambdas convert to these function pointers, so the table needs no
        // std::function.
        void (*change)(Record&);
        void (*check)(const ObjectType&, const RecordGame&);
    } cases[] = {
        {"any word stands before the name",
         [](Record& r) { r.head = "WHATEVER \"x y\""; },
         [](const ObjectType& t, const RecordGame&) { EXPECT_STREQ(t.name, "x y"); }},
        {"a keyword of any length",
         [](Record& r) { r.head = std::string(5000, 'K') + " \"long\""; },
         [](const ObjectType& t, const RecordGame&) { EXPECT_STREQ(t.name, "long"); }},
        {"flags of 2 and -1 read as false, 1 as true",
         [](Record& r) {
             // Only the value 1 reads as true. Both 2 and -1 read as false.
             r.ladder_jump = "2 -1";
             r.controller = "400 200 200 11 1 -3 2 -1 1";
             r.flags = "1 2 -1 0";
         },
         [](const ObjectType& t, const RecordGame&) {
             EXPECT_FALSE(t.ladder_on);
             EXPECT_FALSE(t.jump_on);
             EXPECT_FALSE(t.variable_jump);
             EXPECT_FALSE(t.controllable);
             EXPECT_TRUE(t.stop_at_each_floor);
             EXPECT_TRUE(t.active);
             EXPECT_FALSE(t.pushable || t.multiroom || t.test_collision);
         }},
        {"a damage type after DAMAGE",
         [](Record& r) { r.damage = "DAMAGE \"acid\""; },
         [](const ObjectType& t, const RecordGame&) { EXPECT_STREQ(t.damage_type, "acid"); }},
        {"a lower-case damage is another word",
         [](Record& r) { r.damage = "damage"; },
         [](const ObjectType& t, const RecordGame&) { EXPECT_EQ(t.damage_type, nullptr); }},
        {"a title after TITLE",
         [](Record& r) { r.title = "TITLE \"\""; },
         [](const ObjectType& t, const RecordGame&) { EXPECT_STREQ(t.menu_title, ""); }},
        {"any word stands before the variable count",
         [](Record& r) { r.variables = "VARS 1\nNAME v\nINTEGER 4"; },
         [](const ObjectType& t, const RecordGame&) {
             ASSERT_EQ(t.variables.length(), 1);
             EXPECT_EQ(t.variables.get(0)->int_value, 4);
         }},
        {"a variable that does not read is kept and the record goes on",
         [](Record& r) { r.variables = "VARIABLES 2\nNAME bad\nINTEGER x\nNAME good\nINTEGER 2"; },
         [](const ObjectType& t, const RecordGame&) {
             ASSERT_EQ(t.variables.length(), 2);
             EXPECT_STREQ(t.variables.get(0)->name(), "bad");
         }},
        {"sample index -1 gives none",
         [](Record& r) { r.first_sound = "1 -1 0 100"; },
         [](const ObjectType& t, const RecordGame&) { EXPECT_EQ(t.state_samples[0], nullptr); }},
        {"sample index 1 gives the second sample",
         [](Record& r) { r.first_sound = "1 1 0 100"; },
         [](const ObjectType& t, const RecordGame& g) { EXPECT_EQ(t.state_samples[0], g.click); }},
        {"a sample index past the end gives none",
         [](Record& r) { r.first_sound = "1 2 0 100"; },
         [](const ObjectType& t, const RecordGame&) { EXPECT_EQ(t.state_samples[0], nullptr); }},
        {"a tile index past the bank gives no tile",
         [](Record& r) { r.frames = "1\n0 4 0\n"; },
         [](const ObjectType& t, const RecordGame&) {
             ASSERT_EQ(t.frame_count, 1);
             EXPECT_EQ(t.frame_tiles[0], nullptr);
         }},
        {"bank 255 index -1, the marker of a tile in no bank, gives no tile",
         [](Record& r) { r.frames = "1\n255 -1 0\n"; },
         [](const ObjectType& t, const RecordGame& g) {
             ASSERT_FALSE(g.game.tile_banks[255].is_empty());
             EXPECT_EQ(t.frame_tiles[0], nullptr);
         }},
        {"sixteen hot spots",
         [](Record& r) { r.frames = "1\n0 0 16\n" + repeat("3 4\n", 16); },
         [](const ObjectType& t, const RecordGame&) {
             EXPECT_EQ(t.hot_spot_count[0], 16);
             EXPECT_EQ(t.hot_spot_y[0][15], 4);
         }},
        {"sixteen parts",
         [](Record& r) { r.parts = 16; },
         [](const ObjectType& t, const RecordGame&) {
             EXPECT_EQ(t.part_count, 16);
             EXPECT_EQ(t.parents[15], 0);
         }},
        {"no frames",
         [](Record& r) { r.frames = "0\n"; },
         [](const ObjectType& t, const RecordGame&) { EXPECT_EQ(t.frame_count, 0); }},
    };
    // Each case starts from a fresh Record and ObjectType, so no change carries into the next
    // case. The ASSERT inside the loop ends the whole test at the first record that fails to load.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Record record;
        c.change(record);
        ObjectType type;
        ASSERT_TRUE(load(type, g.game, record.text()));
        c.check(type, g);
    }
}

TEST(ObjectTypeRecord, a_tile_in_no_bank_is_written_as_bank_255_and_index_minus_1)
{
    RecordGame g;
    // A Tile on the stack belongs to no bank, so the writer has no bank index for it and emits the
    // marker instead.
    Tile loose;
    ObjectType type("t");
    type.frame_count = 1;
    type.frame_tiles.push_back(&loose);
    type.hot_spot_x.push_back({});
    type.hot_spot_y.push_back({});
    type.hot_spot_count.push_back(0);
    const std::string text = saved(type, g.game);
    // The leading "\n1\n" pins the match to the frame count row followed by the one frame row.
    EXPECT_NE(text.find("\n1\n255 -1 0\n"), std::string::npos);

    ObjectType empty_bank;
    ASSERT_TRUE(load(empty_bank, g.game, text));
    EXPECT_EQ(empty_bank.frame_tiles[0], nullptr);
    // The marker must not pick up a tile that bank 255 happens to hold.
    g.game.tile_banks[255].append(new Tile());
    ObjectType filled_bank;
    ASSERT_TRUE(load(filled_bank, g.game, text));
    EXPECT_EQ(filled_bank.frame_tiles[0], nullptr);
}

// Writers have left such counts in game files: they mean none and must not
// cost the game its load.
TEST(ObjectTypeRecord, negative_state_and_variable_counts_read_as_none)
{
    // The negative counts are stored as read, but no per-state scripts or variables are created
    // for them.
    RecordGame g;
    Record record;
    record.user_states = "-2";
    record.special_states = "-1";
    record.variables = "VARIABLES -1";
    ObjectType type;
    ASSERT_TRUE(load(type, g.game, record.text()));
    EXPECT_EQ(type.user_state_count, -2);
    EXPECT_TRUE(type.user_state_scripts.empty());
    EXPECT_EQ(type.special_state_count, -1);
    EXPECT_TRUE(type.special_state_scripts.empty());
    EXPECT_TRUE(type.variables.is_empty());

    // The state counts are saved as read; no variables save as 0.
    Record expected = record;
    // Only the variables row differs from the input, since an empty variable list is written with
    // count 0.
    expected.variables = "VARIABLES 0";
    const std::string text = saved(type, g.game);
    EXPECT_EQ(text, expected.text());
    ObjectType again;
    ASSERT_TRUE(load(again, g.game, text));
    EXPECT_EQ(saved(again, g.game), text);
}

// Each change alone must make load return false. The rejected cases are hot spots above 16, parts
// outside 1 to 16, banks outside 0 to 255, negative frame and hot spot counts, counts of
// 2147483647, a number overflowing int, a word in a number's place and a keyword without its text.
TEST(ObjectTypeRecord, counts_banks_and_hot_spots_the_type_cannot_hold_fail_the_record)
{
    RecordGame g;
    struct Case {
        const char* label;
        void (*change)(Record&);
    } cases[] = {
        {"seventeen hot spots", [](Record& r) { r.frames = "1\n0 0 17\n" + repeat("1 1\n", 17); }},
        {"a negative hot spot count", [](Record& r) { r.frames = "1\n0 0 -1\n"; }},
        {"a negative frame count", [](Record& r) { r.frames = "-1\n"; }},
        {"bank 256", [](Record& r) { r.frames = "1\n256 0 0\n"; }},
        {"bank -1", [](Record& r) { r.frames = "1\n-1 0 0\n"; }},
        {"seventeen parts", [](Record& r) { r.parts = 17; }},
        {"no parts", [](Record& r) { r.parts = 0; }},
        {"a huge user state count", [](Record& r) { r.user_states = "2147483647"; }},
        {"a huge variable count", [](Record& r) { r.variables = "VARIABLES 2147483647"; }},
        {"a count past int", [](Record& r) { r.frames = "2147483648\n"; }},
        {"a word where a number is due", [](Record& r) { r.flags = "0 0 zero 0"; }},
        {"a keyword without its text", [](Record& r) { r.title = "TITLE"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Record record;
        c.change(record);
        ObjectType type;
        EXPECT_FALSE(load(type, g.game, record.text()));
    }
}

TEST(ObjectTypeRecord, a_record_cut_short_at_any_token_fails_and_frees_cleanly)
{
    RecordGame g;
    const std::string text = full_record();
    int cuts = 0;
    // A token starts where a non-space character follows whitespace. Cutting there leaves a prefix
    // that ends just after a complete earlier token.
    for (size_t at = 1; at < text.size(); ++at) {
        // The cast to unsigned char keeps isspace's argument in its defined range for any char
        // value.
        bool token_starts = !std::isspace(static_cast<unsigned char>(text[at])) &&
                            std::isspace(static_cast<unsigned char>(text[at - 1]));
        if (!token_starts) continue;
        ++cuts;
        // A fresh type goes out of scope after each failed load, which exercises destroying a
        // partly filled type.
        ObjectType type;
        EXPECT_FALSE(load(type, g.game, text.substr(0, at))) << "cut at " << at;
    }
    // Guards against the scan silently finding too few token starts to mean anything.
    EXPECT_GT(cuts, 300);
    ObjectType type;
    // An empty record must also fail.
    EXPECT_FALSE(load(type, g.game, ""));
}

}  // namespace
}  // namespace qrv2
