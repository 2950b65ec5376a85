// The object type record of the game file: writer and reader.
#include "model/records/ObjectType.h"

#include "foundation/text.h"
#include "model/records/Animation.h"
#include "model/records/Game.h"
#include "model/records/Sample.h"
#include "model/records/record_lists.h"
#include "model/records/Tile.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Variable.h"

#include <string>

namespace qrv2 {

namespace {

// A null sample writes -1, and load maps -1 back to no sample.
int sample_index(const Game* game, const Sample* sample)
{
    return sample ? game->samples.index_of(sample) : -1;
}

int as_int(bool flag) { return flag ? 1 : 0; }

// The text is written quoted after keyword; without text, only none_word is written. optional_text
// reads either form back.
void save_text_field(std::FILE* file, const char* keyword, const char* none_word,
                     const char* text)
{
    if (text)
        std::fprintf(file, "%s %s\n", keyword, quoted(text).c_str());
    else
        std::fprintf(file, "%s\n", none_word);
}

void save_script(std::FILE* file, const Action* script)
{
    // Only a partly read type has an empty slot; it writes as a new script.
    if (script)
        script->save(file);
    else
        Action().save(file);
}

// Token readers over the record: each answers false when its token does not
// read, and the record reader stops there.
struct RecordReader {
    // The stream is shared with the free readers that load calls between these helpers, so all of
    // them advance the same position.
    std::FILE* file;

    bool number(int* out) { return read_int(file, out); }
    // Reading stops at the first number that fails; the targets before it have already been
    // written.
    bool numbers(std::initializer_list<int*> outs)
    {
        for (int* out : outs)
            if (!read_int(file, out)) return false;
        return true;
    }
    // Flags are true only when written as exactly 1.
    bool flag(bool* out)
    {
        int value;
        if (!read_int(file, &value)) return false;
        *out = value == 1;
        return true;
    }
    // A negative count fails, where number would accept it.
    bool count(int* out) { return read_int(file, out) && *out >= 0; }
    bool word(std::string* out) { return read_word(file, *out); }
    // A keyword, then a quoted text when the keyword is the given one; any
    // other word leaves no text.
    bool optional_text(const char* keyword, char** field)
    {
        std::string w;
        if (!read_word(file, w)) return false;
        free_text(*field);
        *field = nullptr;
        if (w != keyword) return true;
        return read_quoted(file, field);
    }
};

// A user or special state's animations: new ones in all 16 part slots, of
// which the record holds the first part_count.
bool load_animations(std::FILE* file, Game* game,
                     std::vector<Animation*> (&per_part)[ObjectType::MAX_PARTS], int state,
                     int part_count)
{
    for (int p = 0; p < ObjectType::MAX_PARTS; ++p) per_part[p][state] = new Animation();
    // Only the first part_count animations are read from the file, matching what save writes per
    // part.
    for (int p = 0; p < part_count; ++p)
        if (!per_part[p][state]->load(file, game)) return false;
    return true;
}

}  // namespace

// The fields are written in the order load reads them back, so a change to one side must be made
// on the other.
bool ObjectType::save(std::FILE* file, const Game* game) const
{
    std::fprintf(file, "NAME %s\n", quoted(name).c_str());
    std::fprintf(file, "%i\n", frame_count);
    for (int f = 0; f < frame_count; ++f) {
        int bank, index;
        game->locate_tile(frame_tiles[f], &bank, &index);
        std::fprintf(file, "%i %i ", bank, index);
        std::fprintf(file, "%i\n", hot_spot_count[f]);
        // At most MAX_HOT_SPOTS pairs are written even if the count says more, which load would
        // then reject.
        for (int k = 0; k < hot_spot_count[f] && k < MAX_HOT_SPOTS; ++k)
            std::fprintf(file, "%i %i\n", hot_spot_x[f][k], hot_spot_y[f][k]);
    }
    std::fprintf(file, "%i\n", part_count);
    for (int p = 0; p < part_count; ++p)
        std::fprintf(file, "%i %i %i %i %i\n", parents[p], parent_hot_spots[p], own_hot_spots[p],
                     initial_frames[p], precedences[p]);
    std::fprintf(file, "%i\n", static_cast<int>(collision_kind));
    std::fprintf(file, "%i\n", static_cast<int>(kind));
    std::fprintf(file, "%i %i\n", as_int(ladder_on), as_int(jump_on));
    for (int s = 0; s < STATE_COUNT; ++s) {
        // Each state writes one animation per part, then its sound settings.
        for (int p = 0; p < part_count; ++p) state_animations[p][s]->save(file);
        std::fprintf(file, "%i %i %i %i\n", static_cast<int>(state_sound_modes[s]),
                     sample_index(game, state_samples[s]), state_sound_steps[s],
                     state_sound_volumes[s]);
    }
    std::fprintf(file, "%i %i %i %i %i %i %i %i %i\n", walking_speed, ladder_up_speed,
                 ladder_down_speed, jumping_ctnt, gravity_ctnt, jump_key, as_int(variable_jump),
                 as_int(controllable), as_int(stop_at_each_floor));
    std::fprintf(file, "%i %i %i %i\n", as_int(active), as_int(pushable), as_int(multiroom),
                 as_int(test_collision));

    std::fprintf(file, "%i\n", user_state_count);
    // The loop runs over the script slots, not user_state_count, so a negative count written back
    // still writes no states.
    for (std::size_t i = 0; i < user_state_scripts.size(); ++i) {
        for (int p = 0; p < part_count; ++p) user_state_animations[p][i]->save(file);
        save_script(file, user_state_scripts[i]);
        std::fprintf(file, "%s\n", quoted(user_state_names[i]).c_str());
    }
    std::fprintf(file, "%i\n", special_state_count);
    for (std::size_t i = 0; i < special_state_scripts.size(); ++i) {
        for (int p = 0; p < part_count; ++p) special_state_animations[p][i]->save(file);
        save_script(file, special_state_scripts[i]);
        // A missing condition writes as a new Condition, keeping the record's layout intact.
        if (special_state_conditions[i])
            special_state_conditions[i]->save(file);
        else
            Condition().save(file);
        std::fprintf(file, "%i\n", as_int(special_state_exclusive[i]));
        std::fprintf(file, "%i\n", special_state_priorities[i]);
        std::fprintf(file, "%s\n", quoted(special_state_names[i]).c_str());
    }

    std::fprintf(file, "%i %i %i %i\n", state, energy, experience, damage);
    save_text_field(file, "DAMAGE", "NODAMAGE", damage_type);
    save_text_field(file, "TEXT", "NOTEXT", text_text);
    save_text_field(file, "FONT", "NOFONT", text_font);
    std::fprintf(file, "%i\n", text_size);
    std::fprintf(file, "%i\n", text_spacing);
    std::fprintf(file, "%i %i %i %i\n", text_r, text_g, text_b, text_a);
    std::fprintf(file, "%i %i\n", text_frame, text_frame_width);
    std::fprintf(file, "%i %i %i %i\n", text_frame_r1, text_frame_g1, text_frame_b1,
                 text_frame_a1);
    std::fprintf(file, "%i %i %i %i\n", text_frame_r2, text_frame_g2, text_frame_b2,
                 text_frame_a2);
    std::fprintf(file, "%i\n", text_frame_radius);
    std::fprintf(file, "%i %i\n", text_frame_point_x, text_frame_point_y);
    std::fprintf(file, "%i\n", text_h_align);
    std::fprintf(file, "%i\n", text_max_w);
    std::fprintf(file, "%i %i %i %i %i %i %i\n", gw_dx, gw_dy, gw_scale, gw_min_hs_x,
                 gw_min_hs_y, gw_max_hs_x, gw_max_hs_y);
    std::fprintf(file, "%i %i %i %i %i %i %i %i %i %i %i\n", menu_dx, menu_dy,
                 menu_appearance_flags, menu_entry_effect_flags, menu_blink_timmer,
                 menu_zoom_factor, menu_appear_factor, menu_text_r2, menu_text_g2, menu_text_b2,
                 menu_text_a2);
    save_text_field(file, "TITLE", "NOTITLE", menu_title);
    // The variables' result is kept while the remaining fields are still written, so that the
    // record is complete whatever the answer.
    const bool readable = save_variables(file, "VARIABLES", variables);
    std::fprintf(file, "%i %i %i %i %i %i %i %i %i %i\n", dm_drawing_mode, dm_factor,
                 dm_color1_r, dm_color1_g, dm_color1_b, dm_color1_a, dm_color2_r, dm_color2_g,
                 dm_color2_b, dm_color2_a);
    std::fprintf(file, "%i %i\n", scale, angle);
    return readable;
}

bool ObjectType::load_frames(std::FILE* file, Game* game)
{
    // count rejects a negative frame count.
    RecordReader in{file};
    int count;
    if (!in.count(&count)) return false;
    // The arrays grow frame by frame, so that a count the file cannot back
    // costs nothing and frame_count always matches them.
    for (int f = 0; f < count; ++f) {
        int bank, index, hot_spots;
        if (!in.numbers({&bank, &index})) return false;
        // The bank is checked against Game::bank_count before find_tile is asked for it.
        if (bank < 0 || bank >= Game::bank_count) return false;
        // The writer's marker of a tile in no bank (255, -1) reads back as no tile.
        frame_tiles.push_back(game->find_tile(bank, index));
        hot_spot_x.push_back({});
        hot_spot_y.push_back({});
        hot_spot_count.push_back(0);
        ++frame_count;
        // The frame is pushed before its hot spot count is read, so a failure leaves frame_count
        // matching the arrays.
        if (!in.count(&hot_spots) || hot_spots > MAX_HOT_SPOTS) return false;
        for (int k = 0; k < hot_spots; ++k) {
            if (!in.numbers({&hot_spot_x[f][k], &hot_spot_y[f][k]})) return false;
            // The count grows pair by pair, so it covers only the pairs actually read.
            hot_spot_count[f] = k + 1;
        }
    }
    return true;
}

bool ObjectType::load_parts(std::FILE* file)
{
    RecordReader in{file};
    int count;
    // A type needs at least one part, the root, and at most MAX_PARTS.
    if (!in.number(&count) || count < 1 || count > MAX_PARTS) return false;
    for (int p = 0; p < count; ++p) {
        int parent, parent_hot_spot, own_hot_spot;
        // initial_frames and precedences are written in place, while the other three fields are
        // pushed only after the whole line reads.
        if (!in.numbers({&parent, &parent_hot_spot, &own_hot_spot, &initial_frames[p],
                         &precedences[p]}))
            return false;
        parents.push_back(parent);
        parent_hot_spots.push_back(parent_hot_spot);
        own_hot_spots.push_back(own_hot_spot);
        // A line that fails keeps part_count below the index whose fields may already be written.
        ++part_count;
    }
    return true;
}

bool ObjectType::load_user_states(std::FILE* file, Game* game)
{
    RecordReader in{file};
    int count;
    if (!in.number(&count)) return false;
    // A negative count means no states; it is kept so that it saves again
    // as read.
    if (count < 0) user_state_count = count;
    for (int i = 0; i < count; ++i) {
        // The slots are added and counted before anything is read, so the count matches the slots
        // even when reading stops partway.
        add_user_state_slots();
        ++user_state_count;
        if (!load_animations(file, game, user_state_animations, i, part_count)) return false;
        // Each script is stored before it loads, so a failed load leaves it in its slot.
        user_state_scripts[i] = new Action();
        if (!user_state_scripts[i]->load(file, game)) return false;
        if (!read_quoted(file, &user_state_names[i])) return false;
    }
    return true;
}

bool ObjectType::load_special_states(std::FILE* file, Game* game)
{
    RecordReader in{file};
    int count;
    if (!in.number(&count)) return false;
    // A negative count is kept and skips the loop, as for the user states.
    if (count < 0) special_state_count = count;  // as for the user states
    for (int i = 0; i < count; ++i) {
        add_special_state_slots();
        ++special_state_count;
        if (!load_animations(file, game, special_state_animations, i, part_count)) return false;
        special_state_scripts[i] = new Action();
        if (!special_state_scripts[i]->load(file, game)) return false;
        // The condition is stored in its slot before it reads, like the script.
        special_state_conditions[i] = new Condition();
        if (!special_state_conditions[i]->load(file, game)) return false;
        bool exclusive;
        if (!in.flag(&exclusive)) return false;
        // The flag reads only 1 as exclusive.
        special_state_exclusive[i] = exclusive;
        if (!in.number(&special_state_priorities[i])) return false;
        if (!read_quoted(file, &special_state_names[i])) return false;
    }
    return true;
}

bool ObjectType::load(std::FILE* file, Game* game)
{
    RecordReader in{file};
    std::string word;
    // Earlier contents are freed first, so a second load does not mix with the first.
    free_frames_and_parts();
    free_user_states();
    free_special_states();

    // The word before the name is not compared.
    if (!in.word(&word) || !read_quoted(file, &name)) return false;
    // Parts are read after frames because they refer to frame numbers.
    if (!load_frames(file, game) || !load_parts(file)) return false;

    int collision, object_kind;
    if (!in.numbers({&collision, &object_kind})) return false;
    collision_kind = static_cast<CollisionKind>(collision);
    kind = static_cast<ObjectKind>(object_kind);
    if (!in.flag(&ladder_on) || !in.flag(&jump_on)) return false;

    for (int s = 0; s < STATE_COUNT; ++s) {
        // The state animations are used as they already stand; unlike the user and special states,
        // none are allocated here.
        for (int p = 0; p < part_count; ++p)
            if (!state_animations[p][s]->load(file, game)) return false;
        int mode, sample;
        if (!in.numbers({&mode, &sample, &state_sound_steps[s], &state_sound_volumes[s]}))
            return false;
        state_sound_modes[s] = static_cast<StateSoundMode>(mode);
        // -1 reads as no sample; any other index goes to game->samples.get.
        state_samples[s] = sample == -1 ? nullptr : game->samples.get(sample);
    }

    if (!in.numbers({&walking_speed, &ladder_up_speed, &ladder_down_speed, &jumping_ctnt,
                     &gravity_ctnt, &jump_key}))
        return false;
    if (!in.flag(&variable_jump) || !in.flag(&controllable) || !in.flag(&stop_at_each_floor))
        return false;
    if (!in.flag(&active) || !in.flag(&pushable) || !in.flag(&multiroom) ||
        !in.flag(&test_collision))
        return false;

    // The user and special state readers use the part_count just read.
    if (!load_user_states(file, game) || !load_special_states(file, game)) return false;

    if (!in.numbers({&state, &energy, &experience, &damage})) return false;
    // The three texts are read in the order save writes them: DAMAGE, TEXT, then FONT.
    if (!in.optional_text("DAMAGE", &damage_type) || !in.optional_text("TEXT", &text_text) ||
        !in.optional_text("FONT", &text_font))
        return false;
    // text_v_align is not stored: it keeps its value.
    if (!in.numbers({&text_size, &text_spacing, &text_r, &text_g, &text_b, &text_a, &text_frame,
                     &text_frame_width, &text_frame_r1, &text_frame_g1, &text_frame_b1,
                     &text_frame_a1, &text_frame_r2, &text_frame_g2, &text_frame_b2,
                     &text_frame_a2, &text_frame_radius, &text_frame_point_x,
                     &text_frame_point_y, &text_h_align, &text_max_w}))
        return false;
    if (!in.numbers({&gw_dx, &gw_dy, &gw_scale, &gw_min_hs_x, &gw_min_hs_y, &gw_max_hs_x,
                     &gw_max_hs_y}))
        return false;
    if (!in.numbers({&menu_dx, &menu_dy, &menu_appearance_flags, &menu_entry_effect_flags,
                     &menu_blink_timmer, &menu_zoom_factor, &menu_appear_factor, &menu_text_r2,
                     &menu_text_g2, &menu_text_b2, &menu_text_a2}))
        return false;
    if (!in.optional_text("TITLE", &menu_title)) return false;

    // The word before the count is not compared; a negative count reads no
    // variables.
    int count;
    // The word is the one save_variables writes first.
    if (!in.word(&word) || !in.number(&count)) return false;
    for (int i = 0; i < count; ++i) {
        // A variable that does not read is kept all the same and the reading
        // goes on; at the end of the file nothing more can read, so a count
        // the file cannot back ends the record there.
        Variable* variable = new Variable();
        // Each variable is appended whether or not it read, so the list holds count entries when
        // the loop finishes.
        bool read = variable->load(file);
        variables.append(variable);
        if (!read && read_to_end(file)) return false;
    }

    // The record ends with the drawing mode, its colours, scale and angle, as save writes them;
    // the result is whether these last numbers read.
    return in.numbers({&dm_drawing_mode, &dm_factor, &dm_color1_r, &dm_color1_g, &dm_color1_b,
                       &dm_color1_a, &dm_color2_r, &dm_color2_g, &dm_color2_b, &dm_color2_a,
                       &scale, &angle});
}

}  // namespace qrv2
