/*
 * Checks how script value trees evaluate. Each case parses script text into a Value with
 * test::tree and evaluates it in an ExecutionContext built from a ScriptWorld or from HolderWorld.
 * The result is compared through test::Evaluated::shown, which gives a type word followed by the
 * value, or just "NONE". Most tests are tables of text and expected result run by check_cases.
 * Others set up input states, players, game windows, viewports or rooms first and then read the
 * outcome. The text, random and new-player tests run both with and without an application, because
 * the run's generator and holders differ between the two.
 */
#include "model/script/Value.h"

#include "foundation/RandomGenerator.h"
#include "model/records/Interface.h"
#include "model/records/Sample.h"
#include "model/script/Variable.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/Viewport.h"
#include "tests/runtime/script/script_world.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::evaluate;
using test::ScriptWorld;
using test::tree;

// One table row: script text in the parser's token form and the shown result it must evaluate to,
// such as "INTEGER -12" or "NONE".
struct Case {
    std::string text;
    std::string expected;  // Evaluated::shown
};

// Passes the game to tree so that names in the text, such as SAMPLE "boom", can be found there.
// All rows share the one context, so anything it points at carries over from row to row.
void check_cases(const std::vector<Case>& cases, const ExecutionContext& context, Game* game)
{
    for (const Case& c : cases) {
        // Every row goes through the same EXPECT_EQ, so the trace is what names the failing text
        // in gtest's output.
        SCOPED_TRACE(c.text);
        auto value = tree<Value>(c.text, game);
        EXPECT_EQ(evaluate(*value, context).shown(), c.expected);
    }
}

// Integer arithmetic wraps at 32 bits: 2147483647 + 1 gives INT_MIN, and 65536 * 65536 = 2^32
// gives 0. DIV truncates toward zero, so -7 / 2 is -3. Division by zero and INT_MIN / -1 give NONE
// instead of a number. ABS of INT_MIN stays INT_MIN. Mixing an integer with a text in ADD or
// CONCATENATE gives NONE.
TEST(ValueEvaluate, computes_numbers_and_texts_with_none_where_there_is_no_result)
{
    ScriptWorld world;
    test::add_sample(world.game, "boom");
    // INT_MIN is spelled through std::to_string so the script text and the expected result use the
    // same digits.
    const std::string min = std::to_string(INT_MIN);
    // In REMOVE_SUBSTRING the first operand is the pattern and only its first match goes, so
    // "abcb" less "b" is "acb"; an absent or empty pattern leaves the text as it was. ITOA pads
    // with zeros after any sign to the given width and never yields more than 99 characters, so 7
    // at width 150 gives 99 zeros. ATOI reads a leading number, skipping spaces and taking 0x as
    // hex and a leading 0 as octal. Text without digits gives NONE, and a value too large
    // saturates at 2147483647.
    check_cases(
        {
            {"INTEGER -12", "INTEGER -12"},
            {"STRING \"hi\"", "STRING hi"},
            {"KEY 323", "INTEGER 323"},
            {"ADD ( INTEGER 2147483647 , INTEGER 1 )", "INTEGER " + min},
            {"SUB ( INTEGER " + min + " , INTEGER 1 )", "INTEGER 2147483647"},
            {"MUL ( INTEGER 65536 , INTEGER 65536 )", "INTEGER 0"},
            {"DIV ( INTEGER -7 , INTEGER 2 )", "INTEGER -3"},
            {"DIV ( INTEGER 7 , INTEGER 0 )", "NONE"},
            {"DIV ( INTEGER " + min + " , INTEGER -1 )", "NONE"},
            {"ABS ( INTEGER -5 )", "INTEGER 5"},
            {"ABS ( INTEGER " + min + " )", "INTEGER " + min},
            {"ADD ( INTEGER 1 , STRING \"2\" )", "NONE"},
            {"CONCATENATE ( STRING \"abc\" , STRING \"d\" )", "STRING abcd"},
            {"CONCATENATE ( STRING \"abc\" , INTEGER 1 )", "NONE"},
            {"REMOVE_SUBSTRING ( STRING \"b\" , STRING \"abcb\" )", "STRING acb"},
            {"REMOVE_SUBSTRING ( STRING \"x\" , STRING \"abcb\" )", "STRING abcb"},
            {"REMOVE_SUBSTRING ( STRING \"\" , STRING \"ab\" )", "STRING ab"},
            {"REMOVE_SUBSTRING ( STRING \"\" , STRING \"\" )", "STRING "},
            {"ITOA ( INTEGER 7 , INTEGER 3 )", "STRING 007"},
            {"ITOA ( INTEGER -7 , INTEGER 3 )", "STRING -007"},
            {"ITOA ( INTEGER 0 , INTEGER 0 )", "STRING "},
            {"ITOA ( INTEGER " + min + " , INTEGER 1 )", "STRING " + min},
            {"ITOA ( INTEGER 42 , INTEGER -5 )", "STRING 42"},
            {"ITOA ( INTEGER 7 , INTEGER 150 )", "STRING " + std::string(99, '0')},
            {"ITOA ( INTEGER -7 , INTEGER 98 )", "STRING -" + std::string(97, '0') + "7"},
            {"ITOA ( INTEGER 7 , INTEGER 2147483647 )", "STRING " + std::string(99, '0')},
            {"ATOI ( STRING \"12ab\" )", "INTEGER 12"},
            {"ATOI ( STRING \"  -0x1F\" )", "INTEGER -31"},
            {"ATOI ( STRING \"010\" )", "INTEGER 8"},
            {"ATOI ( STRING \"ab\" )", "NONE"},
            {"ATOI ( STRING \"99999999999\" )", "INTEGER 2147483647"},
            {"KEYPRESS_NAME ( INTEGER -1 )", std::string("STRING ") + key_name(-1)},
            {"KEYPRESS_NAME ( INTEGER -50 )", "STRING ???"},
            {"SAMPLE \"boom\"", "STRING boom"},
            {"SAMPLE ?", "STRING <null>"},
            {"VARIABLE 9 lives", "NONE"},
        },
        world.room_context(), &world.game);
}

// A second operand of exactly one backspace or DEL character deletes the last character of the
// first text, and leaves an empty text empty. Two backspaces are joined to the text as plain
// characters.
TEST(ValueEvaluate, a_typed_backspace_or_delete_takes_the_last_character_away)
{
    ScriptWorld world;
    const struct {
        const char* a;
        const char* b;
        const char* expected;
    } cases[] = {
        {"abc", "\b", "ab"}, {"abc", "\x7f", "ab"}, {"", "\b", ""}, {"abc", "\b\b", "abc\b\b"},
    };
    for (const auto& c : cases) {
        // The label comes from the first character alone, so the "\b\b" row is traced as backspace
        // too.
        SCOPED_TRACE(c.b[0] == '\b' ? "backspace" : "delete");
        auto value = tree<Value>("CONCATENATE ( STRING \"\" , STRING \"\" )");
        // The operands are parsed as empty literals, and their texts are then swapped in place for
        // the case's characters.
        replace_text(&value->operands[0]->text, c.a);
        replace_text(&value->operands[1]->text, c.b);
        EXPECT_EQ(evaluate(*value, world.room_context()).shown(), std::string("STRING ") + c.expected);
    }
}

// A text the evaluation builds, such as ITOA's, is stored in the run's step_texts and returned as
// that entry. REMOVE_SUBSTRING that finds nothing returns its operand's own pointer, and
// step_texts does not grow.
TEST(ValueEvaluate, built_texts_live_in_the_steps_texts_and_a_text_found_nowhere_is_not_copied)
{
    for (bool with_application : {false, true}) {
        SCOPED_TRACE(with_application ? "application" : "network play");
        ScriptWorld world(with_application);
        List<char>& texts = world.running.step_texts();
        auto built = tree<Value>("ITOA ( INTEGER 5 , INTEGER 2 )");
        test::Evaluated result = evaluate(*built, world.room_context());
        // ASSERT so that get(0) is never read from an empty list.
        ASSERT_EQ(texts.length(), 1);
        // EXPECT_EQ on const char* compares addresses, so this checks that the result is the
        // stored entry itself, not just equal text.
        EXPECT_EQ(result.text, texts.get(0));

        auto kept = tree<Value>("REMOVE_SUBSTRING ( STRING \"x\" , STRING \"abc\" )");
        result = evaluate(*kept, world.room_context());
        // An address check again: the result is the operand's text, not a copy of it.
        EXPECT_EQ(result.text, kept->operands[1]->text);
        EXPECT_EQ(texts.length(), 1);
    }
}

// The raw evaluate writes only through the out pointer that matches the returned type. An INTEGER
// evaluated with a null number pointer still returns INTEGER and leaves the text pointer alone. A
// NONE result writes nothing, so out keeps its 9.
TEST(ValueEvaluate, stores_only_through_the_pointer_of_its_type)
{
    ScriptWorld world;
    auto number = tree<Value>("INTEGER 4");
    const char* text = "untouched";
    ObjectInstance* object = nullptr;
    EXPECT_EQ(number->evaluate(nullptr, &text, &object, world.room_context()), ValueType::INTEGER);
    EXPECT_STREQ(text, "untouched");
    int out = 9;
    auto none = tree<Value>("DIV ( INTEGER 1 , INTEGER 0 )");
    EXPECT_EQ(none->evaluate(&out, nullptr, nullptr, world.room_context()), ValueType::NONE);
    EXPECT_EQ(out, 9);
}

// RANDOM draws once per evaluation from the run's generator, the
// application's or, without one, the game's own; an operand of the wrong
// type stops the kind before later operands draw.
TEST(ValueEvaluate, random_draws_once_from_the_runs_generator)
{
    for (bool with_application : {false, true}) {
        SCOPED_TRACE(with_application ? "application" : "network play");
        ScriptWorld world(with_application);
        // The run's generator is expected to start like a generator seeded with 0, so each script
        // draw can be predicted by drawing from this one in step.
        RandomGenerator expected(0);
        auto between = tree<Value>("RANDOM ( INTEGER 5 , INTEGER 1 )");
        auto same = tree<Value>("RANDOM ( INTEGER 4 , INTEGER 4 )");
        auto stopped = tree<Value>("ADD ( STRING \"a\" , RANDOM ( INTEGER 0 , INTEGER 9 ) )");
        for (int i = 0; i < 20; ++i) {
            // RANDOM ( 5 , 1 ) matches irandom(1, 5): reversed bounds give the same draw as
            // ordered ones.
            EXPECT_EQ(evaluate(*between, world.room_context()).number, expected.irandom(1, 5));
            EXPECT_EQ(evaluate(*same, world.room_context()).number, 4);
            // Equal bounds still use up one draw, so the mirror draws too to stay in step.
            expected.irandom(4, 4);
            // ADD stops at its text operand before RANDOM is reached, so no draw happens and the
            // mirror does not advance.
            EXPECT_EQ(evaluate(*stopped, world.room_context()).type, ValueType::NONE);
        }
        // One more draw on each side: any extra or missing draw in the loop would have shifted the
        // sequences apart.
        EXPECT_EQ(world.running.generator().irandom(0, 1000000), expected.irandom(0, 1000000));
    }
}

// Every holder keeps a variable "v" of its own value; the foreign slot holds
// a second object.
struct HolderWorld : ScriptWorld {
    // Built with an application so that scope 6 has a holder. The values 10 to 16 map each scope
    // to one holder, and the second interface holds 25.
    HolderWorld() : ScriptWorld(true)
    {
        // other stands at (16, 8), which later rows read as the built-in x of the foreign holder
        // and y through DOT.
        self = add_object(type("self"), 0, 0);
        other = add_object(type("other"), 16, 8);
        self->variables.append(new Variable("v", 10));
        other->variables.append(new Variable("v", 14));
        running_room->variables.append(new Variable("v", 11));
        running_map->variables.append(new Variable("v", 12));
        running.variables.append(new Variable("v", 13));
        application->variables.append(new Variable("v", 16));
        auto* interface = new Interface("panel", &game);
        game.interfaces.append(interface);
        // Two viewports show instances of the same Interface, so "interface 1" can only be told
        // apart from "interface 0" by the variable's value: 15 for the first, 25 for the second.
        for (int n = 0; n < 2; ++n) {
            auto* viewport = new Viewport;
            viewport->interface = std::make_unique<InterfaceInstance>(interface, &running);
            viewport->interface->variables.append(new Variable("v", 15 + 10 * n));
            running.viewports.append(viewport);
        }
        foreign = reference_to(other);
    }
    // An object context for self with the foreign slot, whose interface is the first viewport's,
    // so scope 5 reads 15.
    ExecutionContext context()
    {
        ExecutionContext c = object_context(self, &foreign);
        c.interface = running.viewports.get(0)->interface.get();
        return c;
    }

    ObjectInstance* self;
    ObjectInstance* other;
    ObjectRef foreign;
};

TEST(ValueEvaluate, variables_are_looked_up_in_the_holder_of_their_scope)
{
    HolderWorld world;
    // The application's cycle count is what game_cycle of scope 3 reads back.
    world.application->cycles = 7;
    // Scopes 0 to 6 read object, room, map, game, foreign, interface and application, and 7 reads
    // nothing. MAKE_VARIABLE takes the same holders by case-sensitive word; "interface N" takes
    // viewport N's interface, with N read in hex as well. An index past the last viewport, a
    // negative index, no number, an unknown word or a non-text name gives NONE.
    check_cases(
        {
            {"VARIABLE 0 v", "INTEGER 10"},
            {"VARIABLE 1 v", "INTEGER 11"},
            {"VARIABLE 2 v", "INTEGER 12"},
            {"VARIABLE 3 v", "INTEGER 13"},
            {"VARIABLE 4 v", "INTEGER 14"},
            {"VARIABLE 5 v", "INTEGER 15"},
            {"VARIABLE 6 v", "INTEGER 16"},
            {"VARIABLE 7 v", "NONE"},
            {"VARIABLE 0 unknown", "NONE"},
            {"VARIABLE 4 x", "INTEGER 16"},  // built-in variables of the holders
            {"VARIABLE 3 game_cycle", "INTEGER 7"},
            {"DOT ( VARIABLE 4 this , STRING \"y\" )", "INTEGER 8"},
            {"MAKE_VARIABLE ( STRING \"v\" , STRING \"object\" )", "INTEGER 10"},
            {"MAKE_VARIABLE ( STRING \"v\" , STRING \"room\" )", "INTEGER 11"},
            {"MAKE_VARIABLE ( STRING \"v\" , STRING \"map\" )", "INTEGER 12"},
            {"MAKE_VARIABLE ( STRING \"v\" , STRING \"game\" )", "INTEGER 13"},
            {"MAKE_VARIABLE ( STRING \"v\" , STRING \"foreign\" )", "INTEGER 14"},
            {"MAKE_VARIABLE ( STRING \"v\" , STRING \"interface\" )", "INTEGER 15"},
            {"MAKE_VARIABLE ( STRING \"v\" , STRING \"application\" )", "INTEGER 16"},
            {"MAKE_VARIABLE ( STRING \"v\" , STRING \"interface 1\" )", "INTEGER 25"},
            {"MAKE_VARIABLE ( STRING \"v\" , STRING \"interface 0x1\" )", "INTEGER 25"},
            {"MAKE_VARIABLE ( STRING \"v\" , STRING \"interface 2\" )", "NONE"},
            {"MAKE_VARIABLE ( STRING \"v\" , STRING \"interface -1\" )", "NONE"},
            {"MAKE_VARIABLE ( STRING \"v\" , STRING \"interface x\" )", "NONE"},
            {"MAKE_VARIABLE ( STRING \"v\" , STRING \"Room\" )", "NONE"},
            {"MAKE_VARIABLE ( STRING \"v\" , STRING \"level\" )", "NONE"},
            {"MAKE_VARIABLE ( INTEGER 1 , STRING \"room\" )", "NONE"},
            {"DOT ( VARIABLE 4 v , STRING \"v\" )", "NONE"},  // not an object
        },
        world.context(), &world.game);

    // A room script has no object; a map script no foreign slot.
    check_cases({{"VARIABLE 0 v", "NONE"}, {"VARIABLE 4 v", "NONE"}, {"VARIABLE 1 v", "INTEGER 11"}},
                world.room_context(), &world.game);
    // Clearing room and foreign_slot makes the room context act like a map script: room scope
    // gives NONE while map scope still reads 12.
    ExecutionContext map_script = world.room_context();
    map_script.room = nullptr;
    map_script.foreign_slot = nullptr;
    check_cases({{"VARIABLE 1 v", "NONE"}, {"VARIABLE 4 v", "NONE"}, {"VARIABLE 2 v", "INTEGER 12"}},
                map_script, &world.game);
}

// An object kept in a variable or a foreign slot is used only while it
// exists.
TEST(ValueEvaluate, objects_that_were_deleted_give_no_variables)
{
    HolderWorld world;
    // pal holds a reference to other, which DOT follows into other's variables.
    world.self->variables.append(new Variable("pal", reference_to(world.other)));
    auto dot = tree<Value>("DOT ( VARIABLE 0 pal , STRING \"v\" )");
    auto foreign = tree<Value>("VARIABLE 4 v");
    EXPECT_EQ(evaluate(*dot, world.context()).shown(), "INTEGER 14");

    world.running_room->remove_object(world.other);
    // Removed from its room and deleted. Both the variable's reference and the foreign slot now
    // read as no object.
    delete_object(world.other);
    EXPECT_EQ(evaluate(*dot, world.context()).shown(), "NONE");
    EXPECT_EQ(evaluate(*foreign, world.context()).shown(), "NONE");

    // An empty ObjectRef is treated like a deleted one.
    world.self->variables.append(new Variable("nobody", ObjectRef()));
    auto dot_null = tree<Value>("DOT ( VARIABLE 0 nobody , STRING \"v\" )");
    EXPECT_EQ(evaluate(*dot_null, world.context()).shown(), "NONE");
}

TEST(ValueEvaluate, keys_typed_in_the_cycle_come_from_the_searched_input_states)
{
    ScriptWorld world;
    // Two states, so the search over all states and the search of a steered object's one state can
    // be told apart.
    auto first = test::quiet_input(1);
    auto second = test::quiet_input(1);
    InputState* states[] = {first.get(), second.get()};
    ObjectInstance* player = world.add_object(world.type("player"), 0, 0);

    auto key = tree<Value>("KEYPRESS_KEY");
    auto ascii = tree<Value>("KEYPRESS_ASCII");
    // The context searches the first count entries of states. count 0 searches none, and a null
    // object searches all of them.
    auto shown = [&](Value& value, ObjectInstance* object, int count) {
        ExecutionContext context = world.object_context(object);
        context.input_states = states;
        context.input_count = count;
        return evaluate(value, context).shown();
    };

    // Nothing typed: no key, the empty text.
    EXPECT_EQ(shown(*key, nullptr, 2), "NONE");
    EXPECT_EQ(shown(*ascii, nullptr, 2), "STRING ");

    // A joystick key that went down in this cycle; one held since before is
    // no key.
    second->set_key(InputState::joystick_key(0, 4), 1, 0);
    first->set_key(InputState::joystick_key(0, 1), 1, 1);
    EXPECT_EQ(shown(*key, nullptr, 2), "INTEGER " + std::to_string(InputState::joystick_key(0, 4)));

    // Events: characters of 128 and more are passed over; all states give
    // the key symbol, a steered object's one state the character.
    test::add_event(*first, 500, 0x263A);
    test::add_event(*second, 97, 'a');
    test::add_event(*first, 98, 'b');
    // With all states searched, the result is 98 and "b", both from first.
    EXPECT_EQ(shown(*key, nullptr, 2), "INTEGER 98");
    EXPECT_EQ(shown(*ascii, nullptr, 2), "STRING b");
    // input_index 1 limits the search to the second state, giving 97 and "a".
    player->input_index = 1;
    EXPECT_EQ(shown(*key, player, 2), "INTEGER 97");
    EXPECT_EQ(shown(*ascii, player, 2), "STRING a");

    // A steering index outside the cycle's states searches nothing.
    for (int index : {2, 5, -3}) {
        player->input_index = index;
        EXPECT_EQ(shown(*key, player, 2), "NONE");
        EXPECT_EQ(shown(*ascii, player, 2), "STRING ");
    }
    EXPECT_EQ(shown(*key, nullptr, 0), "NONE");
}

TEST(ValueEvaluate, players_are_read_from_the_games_characters_and_names)
{
    ScriptWorld world;
    ObjectInstance* hero = world.add_object(world.type("hero"), 0, 0);
    ObjectInstance* ghost = world.add_object(world.type("ghost"), 16, 0);
    // characters and player_names are parallel lists: index n of one belongs to index n of the
    // other. A null name shows as <null>.
    world.running.characters.append(hero);
    world.running.player_names.append(copy_text("ann"));
    world.running.characters.append(ghost);
    world.running.player_names.append(nullptr);
    check_cases(
        {
            {"GETNPLAYERS", "INTEGER 2"},
            {"GETPLAYERNAME ( INTEGER 0 )", "STRING ann"},
            {"GETPLAYERNAME ( INTEGER 1 )", "STRING <null>"},
            {"GETPLAYERNAME ( INTEGER 2 )", "NONE"},
            {"GETPLAYERNAME ( INTEGER -1 )", "NONE"},
            {"GETPLAYERTYPE ( INTEGER 1 )", "STRING ghost"},
            {"GETPLAYERTYPE ( INTEGER 2 )", "NONE"},
        },
        world.room_context(), &world.game);
    // A default context has no game, so even the player count is NONE.
    ExecutionContext no_game;
    check_cases({{"GETNPLAYERS", "NONE"}, {"GETPLAYERNAME ( INTEGER 0 )", "NONE"}}, no_game,
                &world.game);
}

TEST(ValueEvaluate, a_game_window_hands_out_the_objects_it_follows)
{
    ScriptWorld world;
    ObjectType* window_type = world.type("window");
    // Only the GWINDOW kind makes an object a game window with a focus list that the values read.
    window_type->kind = ObjectKind::GWINDOW;
    ObjectInstance* window = world.add_object(window_type, 0, 0);
    ObjectInstance* plain = world.add_object(world.type("plain"), 0, 0);
    ObjectInstance* followed = world.add_object(world.type("hero"), 16, 16);
    ObjectInstance* leaving = world.add_object(world.type("gone"), 0, 0);
    window->focus.append(followed);
    window->focus.append(nullptr);
    window->focus.append(leaving);
    // Only the game windows of interfaces are told of deletions; this one
    // keeps the entry, which reads as no object.
    world.running_room->remove_object(leaving);
    delete_object(leaving);

    // The script text of GET_FOCUSING carries no operand, so a Value with an integer operand is
    // assembled by hand to pass an index.
    auto focusing = [&](int n, ObjectInstance* object) {
        Value value;
        value.kind = ValueKind::GET_FOCUSING;
        value.operands[0] = new Value;
        value.operands[0]->int_value = n;
        return evaluate(value, world.object_context(object));
    };
    EXPECT_EQ(focusing(0, window).object, followed);
    // Both null entries and deleted entries come back typed OBJECT with a null object, not NONE.
    for (int n : {1, 2}) {  // no object, and one that was deleted
        test::Evaluated entry = focusing(n, window);
        EXPECT_EQ(entry.type, ValueType::OBJECT);
        EXPECT_EQ(entry.object, nullptr);
    }
    // Index 3 equals the list's length and is out of range.
    EXPECT_EQ(focusing(3, window).type, ValueType::NONE);
    EXPECT_EQ(focusing(-1, window).type, ValueType::NONE);
    EXPECT_EQ(focusing(0, plain).type, ValueType::NONE);

    // As the script text holds it: no operand, no index.
    auto read = tree<Value>("GET_FOCUSING");
    EXPECT_EQ(evaluate(*read, world.object_context(window)).type, ValueType::NONE);

    auto count = tree<Value>("GET_NFOCUSING");
    // The count includes the null entry and the deleted entry, so it is 3.
    EXPECT_EQ(evaluate(*count, world.object_context(window)).shown(), "INTEGER 3");
    EXPECT_EQ(evaluate(*count, world.object_context(plain)).shown(), "NONE");
    EXPECT_EQ(evaluate(*count, world.room_context()).shown(), "NONE");
}

TEST(ValueEvaluate, a_new_viewport_shows_the_interface_of_its_name)
{
    ScriptWorld world;
    world.game.interfaces.append(new Interface("hud", &world.game));
    // The operands are x, y, w, h, zoom in hundredths and an interface name. The result is the new
    // viewport's index in running.viewports.
    auto shown = tree<Value>("NEW_VIEWPORT ( INTEGER -5 , INTEGER 70000 , INTEGER 320 , "
                             "INTEGER 240 , INTEGER 150 , STRING \"hud\" )");
    auto blank = tree<Value>("NEW_VIEWPORT ( INTEGER 0 , INTEGER 0 , INTEGER 1 , "
                             "INTEGER 1 , INTEGER 100 , STRING \"map\" )");
    EXPECT_EQ(evaluate(*shown, world.room_context()).shown(), "INTEGER 0");
    EXPECT_EQ(evaluate(*blank, world.room_context()).shown(), "INTEGER 1");

    Viewport* first = world.running.viewports.get(0);
    EXPECT_EQ(first->rect.x, -5);
    // y is stored as Sint16, so 70000 is truncated to that width instead of being clamped.
    EXPECT_EQ(first->rect.y, static_cast<Sint16>(70000));
    EXPECT_EQ(first->rect.w, 320);
    EXPECT_EQ(first->rect.h, 240);
    // A zoom operand of 150 gives 1.5.
    EXPECT_FLOAT_EQ(first->zoom, 1.5f);
    ASSERT_NE(first->interface, nullptr);
    EXPECT_EQ(first->interface->definition, world.game.interfaces.get(0));
    // "map" names no interface, so the second viewport is still made, but without an interface.
    EXPECT_EQ(world.running.viewports.get(1)->interface, nullptr);
}

TEST(ValueEvaluate, distance_takes_the_shorter_way_round_wrapping_rooms)
{
    ScriptWorld world;
    // With 20 tiles making 320 pixels, each tile is 16 pixels wide.
    world.room->width_tiles = 20;  // 320 pixels
    world.room->height_tiles = 20;
    ObjectType* type = world.type("thing");
    ObjectInstance* self = world.add_object(type, 5, 10);
    ObjectInstance* other = world.add_object(type, 315, 14);
    ObjectInstance* near = world.add_object(type, 8, 14);
    self->variables.append(new Variable("far", reference_to(other)));
    self->variables.append(new Variable("near", reference_to(near)));
    auto distance = [&](const char* to, const char* word) {
        auto value = tree<Value>(std::string("DISTANCE ( VARIABLE 0 ") + to + " , STRING \"" +
                                 word + "\" )");
        return evaluate(*value, world.object_context(self)).shown();
    };
    // x is target minus self: 315 - 5 = 310. The axis word is not case-sensitive.
    EXPECT_EQ(distance("far", "x"), "INTEGER 310");
    EXPECT_EQ(distance("far", "Y"), "INTEGER 4");
    // Two axes give the Euclidean length, sqrt(3² + 4²) = 5.
    EXPECT_EQ(distance("near", "xy"), "INTEGER 5");
    EXPECT_EQ(distance("near", "YX"), "INTEGER 5");
    EXPECT_EQ(distance("near", "z"), "NONE");
    world.room->h_circular = true;
    // When wrapping horizontally, 310 is more than half of 320, so the shorter way is 310 - 320 =
    // -10.
    EXPECT_EQ(distance("far", "X"), "INTEGER -10");
    // sqrt((-10)² + 4²) is about 10.77, truncated to 10.
    EXPECT_EQ(distance("far", "yx"), "INTEGER 10");

    world.running_room->remove_object(other);
    delete_object(other);
    EXPECT_EQ(distance("far", "x"), "NONE");
    auto not_object = tree<Value>("DISTANCE ( INTEGER 1 , STRING \"x\" )");
    EXPECT_EQ(evaluate(*not_object, world.object_context(self)).shown(), "NONE");
    auto without_self = tree<Value>("DISTANCE ( VARIABLE 0 near , STRING \"x\" )");
    ExecutionContext room_script = world.room_context();
    // A room script has no self to measure from, so the result is NONE.
    EXPECT_EQ(evaluate(*without_self, room_script).shown(), "NONE");
}

TEST(ValueEvaluate, counts_the_objects_of_a_type_for_which_the_condition_holds)
{
    ScriptWorld world;
    ObjectType* coin = world.type("coin");
    ObjectType* box = world.type("box");
    ObjectInstance* self = world.add_object(coin, 0, 0, 2);
    self->variables.append(new Variable("worth", 1));
    // holder is a box on plane 5. Its two coin children carry the worths 1 (glued) and 5 (free).
    ObjectInstance* holder = world.add_object(box, 0, 0, 5);
    for (int worth : {1, 5}) {  // a glued and a free child
        // The child names the room but sits in no plane list; add_child puts it in the holder's
        // glued list when worth is 1, otherwise in its independent list.
        auto* child = new ObjectInstance(0, 0, -1, coin, world.running_room, nullptr);
        child->variables.append(new Variable("worth", worth));
        holder->add_child(child, worth == 1);
    }
    // A second map's room counts for the game only.
    Map* far_map = world.add_map("far");
    Room* far_room = world.add_room(Room::unplaced, Room::unplaced, 4, 4, far_map);
    RoomInstance* far_rooms =
        world.add_running_room(far_room, true, world.add_running_map(far_map));
    // A coin with worth 9 in the far map's room, so it only counts for "game".
    test::join(far_rooms, 0, coin)->variables.append(new Variable("worth", 9));

    // A key held in the script's cycle.
    auto keys = test::quiet_input();
    // Key 5 is held in the script's own input, and the KEYPRESSED row shows it does not reach the
    // candidates.
    keys->set_key(5, 1, 1);
    InputState* held[] = {keys.get()};
    ExecutionContext context = world.object_context(self);
    context.input_states = held;
    context.input_count = 1;
    // "room" counts self and both children, 3. "game" adds the far coin, 4. An unknown scope word
    // counts 0 rather than giving NONE, and type names are case-sensitive. worth > 1 holds for 5
    // and 9, which makes 2. From self, a coin with no children, COUNTCHILDREN of coin gives 1;
    // from holder, a box with two coin children, it gives 2.
    check_cases(
        {
            {"COUNT ( STRING \"coin\" , STRING \"room\" , TRUE )", "INTEGER 3"},
            {"COUNT ( STRING \"coin\" , STRING \"map\" , TRUE )", "INTEGER 3"},
            {"COUNT ( STRING \"coin\" , STRING \"game\" , TRUE )", "INTEGER 4"},
            {"COUNT ( STRING \"coin\" , STRING \"level\" , TRUE )", "INTEGER 0"},
            {"COUNT ( STRING \"box\" , STRING \"room\" , TRUE )", "INTEGER 1"},
            {"COUNT ( STRING \"Coin\" , STRING \"room\" , TRUE )", "INTEGER 0"},
            {"COUNT ( STRING \"coin\" , STRING \"game\" , TEST VARIABLE 4 worth > INTEGER 1 )",
             "INTEGER 2"},
            // The candidates are asked without input: no key test holds.
            {"COUNT ( STRING \"coin\" , STRING \"room\" , KEYPRESSED ( INTEGER -9 ) )",
             "INTEGER 0"},
            {"COUNT ( INTEGER 1 , STRING \"room\" , TRUE )", "NONE"},
            {"COUNTCHILDREN ( STRING \"coin\" , TRUE )", "INTEGER 1"},
            {"COUNTCHILDREN ( STRING \"box\" , TRUE )", "INTEGER 0"},
        },
        context, &world.game);
    ExecutionContext holder_context = world.object_context(holder);
    check_cases({{"COUNTCHILDREN ( STRING \"coin\" , TRUE )", "INTEGER 2"}}, holder_context,
                &world.game);
    check_cases({{"COUNTCHILDREN ( STRING \"coin\" , TRUE )", "INTEGER 0"},
                 {"COUNT ( STRING \"coin\" , STRING \"room\" , TRUE )", "INTEGER 3"}},
                world.room_context(), &world.game);
}

TEST(ValueEvaluate, a_new_player_joins_the_player_plane_of_the_room_under_its_map_position)
{
    ScriptWorld world(true);
    // A player plane of 40 lands on plane 15.
    world.application->player_plane = 40;  // held to the last plane
    // Only registers the type, so that NEW_PLAYER can find "runner" by name.
    world.type("runner");
    // The slot starts on a stale object, so the test can see whether NEW_PLAYER overwrites or
    // clears it.
    ObjectRef slot = reference_to(world.add_object(world.type("stale"), 0, 0));
    ExecutionContext context = world.room_context();
    context.foreign_slot = &slot;

    auto player = tree<Value>("NEW_PLAYER ( STRING \"runner\" , INTEGER 50 , INTEGER 20 , "
                              "STRING \"map\" )");
    EXPECT_EQ(evaluate(*player, context).shown(), "INTEGER 0");
    ASSERT_EQ(world.running.characters.length(), 1);
    ObjectInstance* made = world.running.characters.get(0);
    EXPECT_EQ(slot.get(), made);
    EXPECT_EQ(world.running.player_names.get(0), nullptr);
    EXPECT_EQ(made->room, world.running_room);
    EXPECT_TRUE(world.running_room->objects[15].contains(made));
    EXPECT_TRUE(world.running_room->cycled[15].contains(made));
    // x = 50 - 32 shows the room under map pixel (50, 20) starts at map pixel (32, 16), so map
    // pixel (0, 0) lies outside every room.
    EXPECT_EQ(made->x, 50 - 32);
    EXPECT_EQ(made->y, 20 - 16);
    // previous_x equals x, so the new player shows no movement at the start of the cycle.
    EXPECT_EQ(made->previous_x, made->x);
    EXPECT_EQ(made->input_index, 0);

    // An unknown map word, an unknown type and a position with no room under it each still show
    // INTEGER 0, clear the slot and add no character.
    for (const char* missing :
         {"NEW_PLAYER ( STRING \"runner\" , INTEGER 50 , INTEGER 20 , STRING \"moon\" )",
          "NEW_PLAYER ( STRING \"nobody\" , INTEGER 50 , INTEGER 20 , STRING \"map\" )",
          "NEW_PLAYER ( STRING \"runner\" , INTEGER 0 , INTEGER 0 , STRING \"map\" )"}) {
        SCOPED_TRACE(missing);
        auto none = tree<Value>(missing);
        EXPECT_EQ(evaluate(*none, context).shown(), "INTEGER 0");
        EXPECT_EQ(slot.get(), nullptr);
        // The slot is restored so the next case can show the clearing again.
        slot = reference_to(made);
    }
    EXPECT_EQ(world.running.characters.length(), 1);
}

}  // namespace
}  // namespace qrv2
