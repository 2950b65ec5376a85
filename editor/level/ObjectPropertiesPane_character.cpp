// The properties pane's rows of a CHARACTER type: its 23 built-in states
// with their animations and sounds, and the controller's settings between
// them.
#include "editor/level/ObjectPropertiesPane.h"

#include "editor/shell/SampleDialog.h"
#include "editor/ui/KeyDialog.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/NumberDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/ObjectType.h"
#include "model/records/Sample.h"

#include <string>

namespace qrv2 {
namespace {

// The ladder states run from 13 to 18 and the jump states from 19 to the last one. is_in_use gives
// each range its flag, and the ladder and jump boxes are placed on each range's first row.
constexpr int first_ladder_state = 13;
constexpr int first_jump_state = 19;

// What the sound line names a mode by; a mode read from a game file outside
// the table shows its number.
std::string sound_mode_name(StateSoundMode mode)
{
    const char* word = state_sound_mode_word(mode);
    return word ? word : std::to_string(int(mode));
}

// Only these two modes show a Step field on the volume line, and only they get a step of 4 when
// chosen.
bool repeats(StateSoundMode mode)
{
    return mode == StateSoundMode::REPEAT_SYNCHRONIZED ||
           mode == StateSoundMode::REPEAT_SYNCHRONIZED_PAN;
}

// The jump range is tested first because it lies above the ladder range. State 20 is in use only
// while jumping is on, whatever the ladder flag says, and states 0 to 12 are always in use.
bool is_in_use(const ObjectType& type, int s)
{
    if (s >= first_jump_state) return type.jump_on;
    if (s >= first_ladder_state) return type.ladder_on;
    return true;
}

}  // namespace

// Each state's rows come before the settings that follow it, so the speed lines land under states
// 12, 18 and 22. The five check boxes are drawn and toggled only after all the rows, once
// place_box has set where each one sits in this same walk.
void ObjectPropertiesPane::character_rows(Walk& walk)
{
    for (int s = 0; s < ObjectType::STATE_COUNT; ++s) {
        character_state(walk, s);
        character_settings(walk, s);
    }
    if (walk.mode == Walk::PAINT) {
        const ObjectType& t = *type();
        const std::pair<const Button*, bool> boxes[] = {
            {ladder_box.get(), t.ladder_on},
            {stop_at_each_floor_box.get(), t.stop_at_each_floor},
            {jump_box.get(), t.jump_on},
            {variable_jump_box.get(), t.variable_jump},
            {controllable_box.get(), t.controllable}};
        for (auto [box, on] : boxes) draw_button(walk.cache, *box, walk.origin_x, walk.origin_y, on);
    }
    // The boxes act only if no row area took this click. Each box the mouse is over flips its
    // flag.
    if (walk.mode == Walk::CLICK && !walk.acted) {
        ObjectType& t = *type();
        const std::pair<const Button*, bool*> boxes[] = {
            {ladder_box.get(), &t.ladder_on},
            {stop_at_each_floor_box.get(), &t.stop_at_each_floor},
            {jump_box.get(), &t.jump_on},
            {variable_jump_box.get(), &t.variable_jump},
            {controllable_box.get(), &t.controllable}};
        for (auto [box, flag] : boxes)
            if (is_over(*box)) {
                *flag = !*flag;
                mark_dirty();
            }
    }
}

// A state takes one row, or 30 pixels when it has a sound mode other than no sample: the label
// row, then a sound line and a volume line beneath it.
void ObjectPropertiesPane::character_state(Walk& walk, int s)
{
    ObjectType& t = *type();
    const int r = walk.row_y;
    const bool in_use = is_in_use(t, s);
    // Ladder and jump labels are indented to 24, which leaves room for the boxes placed at 4 on
    // their first rows.
    text(walk, s < first_ladder_state ? 4 : 24, r, character_state_label(CharacterState(s)));
    if (in_use) {
        // A state out of use keeps its label and its sound lines but loses the mode menu and its
        // animation cells.
        if (hit(walk, 15, 130, r)) sample_parameter_menu(s);
        animation_cells(walk, r, [&t, s](int p) { return t.state_animations[p][s]; });
    }
    const StateSoundMode mode = t.state_sound_modes[s];
    if (mode != StateSoundMode::NO_SAMPLE) {
        const Sample* sample = t.state_samples[s];
        const std::string line = sound_mode_name(mode) + ": " +
                                 (sample && sample->name ? sample->name : "-");
        text(walk, 24, r + 10, line.c_str(), true);
        // The sample area is as wide as the shown line, so a long sample name widens it.
        if (hit(walk, 24, 24 + text_width(line.c_str(), font), r + 10)) choose_sample(s);
        text(walk, 24, r + 20, ("Volume: " + std::to_string(t.state_sound_volumes[s])).c_str(),
             true);
        // The volume area is as wide as "Volume: 999" whatever the value. The step field, when
        // shown, starts 20 pixels past that width.
        if (hit(walk, 24, 24 + text_width("Volume: 999", font), r + 20))
            edit_number("Enter Volume:", 140, &t.state_sound_volumes[s], 3);
        if (repeats(mode)) {
            const int a = 44 + text_width("Volume: 999", font);
            text(walk, a, r + 20, ("Step: " + std::to_string(t.state_sound_steps[s])).c_str(),
                 true);
            if (hit(walk, a, a + text_width("Step: 999", font), r + 20))
                edit_number("Enter Step:", 140, &t.state_sound_steps[s], 3);
        }
    }
    if (s == first_ladder_state) place_box(*ladder_box, 4, r);
    if (s == first_jump_state) place_box(*jump_box, 4, r);
    // The mode may have changed by a click on this row: the rows below
    // follow the type as it is now.
    walk.row_y = r + (t.state_sound_modes[s] != StateSoundMode::NO_SAMPLE ? 30 : 10);
}

// Only states 12 (walking), 18 (ladder) and 22 (jump) add lines here. The advance counts one spare
// 10-pixel row: 20 for one line, 40 for three, 50 for four.
void ObjectPropertiesPane::character_settings(Walk& walk, int s)
{
    ObjectType& t = *type();
    const int y = walk.row_y;
    // Each number's clickable area spans a fixed sample text such as "WALKING SPEED: 9999", so its
    // width does not change with the value.
    auto number_line = [&](const char* label, int value, int ly, const char* sample_text,
                           const char* title, int entry_w, int* field, int digits) {
        text(walk, 44, ly, (label + std::to_string(value)).c_str());
        if (hit(walk, 44, 44 + text_width(sample_text, font), ly))
            edit_number(title, entry_w, field, digits);
    };
    if (s == 12) {
        number_line("WALKING SPEED: ", t.walking_speed, y, "WALKING SPEED: 9999",
                    "Enter walking speed:", 140, &t.walking_speed, 4);
        walk.row_y += 20;
    } else if (s == 18) {
        number_line("LADDER UP SPEED: ", t.ladder_up_speed, y, "LADDER UP SPEED: 9999",
                    "Enter up ladder speed:", 140, &t.ladder_up_speed, 4);
        number_line("LADDER DOWN SPEED: ", t.ladder_down_speed, y + 10, "LADDER DOWN SPEED: 9999",
                    "Enter down ladder speed:", 160, &t.ladder_down_speed, 4);
        text(walk, 44, y + 20, "Stop at each floor");
        place_box(*stop_at_each_floor_box, 20, y + 20);
        walk.row_y += 40;
    } else if (s == 22) {
        text(walk, 44, y, t.variable_jump ? "Variable jump" : "Fixed jump");
        place_box(*variable_jump_box, 20, y);
        text(walk, 44, y + 10, t.controllable ? "Controllable" : "Non Controllable");
        place_box(*controllable_box, 20, y + 10);
        // The jump constant takes at most 2 digits, while the speeds take 4.
        number_line("JUMP CTNT: ", t.jumping_ctnt, y + 20, "JUMP CTNT: 9999", "Enter jump ctnt:",
                    140, &t.jumping_ctnt, 2);
        text(walk, 44, y + 30, (std::string("JUMP KEY: ") + key_name(t.jump_key)).c_str());
        // The key dialog writes straight into jump_key, and the pane is marked dirty whether or
        // not a key was entered.
        if (hit(walk, 44, 44 + text_width("JUMP KEY: XXXXXXX", font), y + 30)) {
            int kx = 0, ky = 0;
            place_at_mouse(250, 100, &kx, &ky);
            KeyDialog dialog(kx, ky, 250, 100, "Enter key:", &t.jump_key, font);
            dialog.run();
            mark_dirty();
        }
        walk.row_y += 50;
    }
}

// The seven menu lines map to choices 1 to 7, and each choice to mode choice - 1. Any other answer
// leaves the type unchanged, though the pane is still marked dirty.
void ObjectPropertiesPane::sample_parameter_menu(int s)
{
    int choice = 0;
    {
        MenuDialog menu(-1, -1, 0, 0, "Choose sample parameter:",
                        "no sample\nplay once\nrepeat synchronized\nplay once at exit\n"
                        "play once (pan)\nrepeat synchronized (pan)\nplay once at exit(pan)\n",
                        &choice, font);
        menu.run();
    }
    mark_dirty();
    if (choice < 1 || choice > 7) return;
    ObjectType& t = *type();
    // Choosing a mode keeps the sample and only "no sample" removes it; the
    // repeating modes start over at a step of 4.
    const StateSoundMode mode = StateSoundMode(choice - 1);
    if (mode == StateSoundMode::NO_SAMPLE) t.state_samples[s] = nullptr;
    if (repeats(mode)) t.state_sound_steps[s] = 4;
    t.state_sound_modes[s] = mode;
    // Every accepted choice resets the volume to 100, even when the current mode is picked again.
    t.state_sound_volumes[s] = 100;
}

void ObjectPropertiesPane::choose_sample(int s)
{
    Sample* chosen = nullptr;
    {
        int sx = 0, sy = 0;
        place_at_mouse(200, 200, &sx, &sy);
        SampleDialog dialog(sx, sy, 200, 200, app, &chosen, font);
        dialog.run();
    }
    // A dialog closed without a choice leaves chosen null and keeps the old sample.
    if (chosen) type()->state_samples[s] = chosen;
    mark_dirty();
}

// Opens a 60-pixel-high entry near the mouse, entry_w wide, which writes straight into *value with
// the digit limit passed on.
void ObjectPropertiesPane::edit_number(const char* title, int entry_w, int* value, int digits)
{
    int ex = 0, ey = 0;
    place_at_mouse(entry_w, 60, &ex, &ey);
    NumberDialog dialog(ex, ey, entry_w, 60, title, value, digits, font);
    dialog.run();
    mark_dirty();
}

}  // namespace qrv2
