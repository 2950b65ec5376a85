/*
 * Shows the game's samples as blocks of two text lines under a heading, with a NEW SAMPLE button
 * above them. A fresh press on either line opens a Listen, Rename or Delete menu. Delete first
 * asks sample_in_use_message for a holder and shows a refusal when there is one. Samples cleared
 * for deletion are collected during the pass and only then taken out of the game and handed to the
 * Application's removed_samples. The pane reads the game's list afresh at every cycle, size query
 * and draw, so block i is always the i-th sample in list order.
 */
#include "editor/level/SamplesPane.h"

#include "editor/shell/Application.h"
#include "editor/ui/FileDialog.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/MessageDialog.h"
#include "editor/ui/TextDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "model/records/Animation.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Sample.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "runtime/sdl_start.h"

#include <SDL/SDL_mixer.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qrv2 {

namespace {

// The id given to add_button, matched again in button().
enum ButtonId { NEW_SAMPLE = 1 };

// A sample without a name still gets its label, with nothing after it.
std::string sample_line(const Sample& sample)
{
    return std::string("SAMPLE: ") + (sample.name ? sample.name : "");
}

std::string file_line(const Sample& sample)
{
    return std::string("FILE: ") + (sample.path ? sample.path : "");
}

// Pointers in list order, so samples[i] is the sample drawn in block i by both draw_content and
// cycle.
std::vector<Sample*> samples_of(const Game& game)
{
    std::vector<Sample*> samples;
    for (auto* node = game.samples.first(); node; node = node->next())
        samples.push_back(node->item());
    return samples;
}

// A missing script uses nothing.
bool script_uses(const Action* script, const Sample* sample)
{
    return script && script->uses_sample(sample);
}

// Only what the kind shows counts: frames a kind change left behind are
// neither shown nor saved.
bool animation_uses(const Animation* animation, const Sample* sample)
{
    if (!animation) return false;
    switch (animation->kind) {
    case AnimationKind::SINGLE:
        return animation->single.sample == sample;
    case AnimationKind::SEQ:
    case AnimationKind::LOOP:
        for (auto* node = animation->frames.first(); node; node = node->next())
            if (node->item()->sample == sample) return true;
        return false;
    case AnimationKind::GSEQ:
    // Group kinds ask each child animation in turn, so a sample named at any depth of nesting
    // counts.
    case AnimationKind::GLOOP:
        for (auto* node = animation->children.first(); node; node = node->next())
            if (animation_uses(node->item(), sample)) return true;
        return false;
    default:
        return false;
    }
}

// Checks in turn the type's scripts, its special state conditions, its per-state samples and then
// every animation of every part.
bool type_uses(const ObjectType& type, const Sample* sample)
{
    for (const Action* script : type.user_state_scripts)
        if (script_uses(script, sample)) return true;
    for (const Action* script : type.special_state_scripts)
        if (script_uses(script, sample)) return true;
    for (const Condition* condition : type.special_state_conditions)
        if (condition && condition->uses_sample(sample)) return true;
    for (int state = 0; state < ObjectType::STATE_COUNT; ++state)
        if (type.state_sound_modes[state] != StateSoundMode::NO_SAMPLE &&
            type.state_samples[state] == sample)
            return true;
    // Each part has its own state, user state and special state animation lists, and all three are
    // searched.
    for (int part = 0; part < ObjectType::MAX_PARTS; ++part) {
        for (const Animation* animation : type.state_animations[part])
            if (animation_uses(animation, sample)) return true;
        for (const Animation* animation : type.user_state_animations[part])
            if (animation_uses(animation, sample)) return true;
        for (const Animation* animation : type.special_state_animations[part])
            if (animation_uses(animation, sample)) return true;
    }
    return false;
}

// Keeps a null name from reaching std::string.
std::string named(const char* name) { return name ? name : ""; }

}  // namespace

std::string sample_in_use_message(const Game& game, const Sample* sample)
{
    const std::string in_use = "Sample is still in use in ";
    for (auto* node = game.object_types.first(); node; node = node->next())
        if (type_uses(*node->item(), sample)) return in_use + "object: " + named(node->item()->name);
    // A room has no name of its own: its map's, and its place in the map's
    // list counted from 1.
    for (auto* node = game.maps.first(); node; node = node->next()) {
        // The third room in the rooms list of map "cave" is reported as "room: cave 3".
        int number = 1;
        for (auto* room = node->item()->rooms.first(); room; room = room->next(), ++number)
            if (script_uses(room->item()->script.get(), sample))
                return in_use + "room: " + named(node->item()->name) + " " +
                       std::to_string(number);
    }
    for (auto* node = game.maps.first(); node; node = node->next())
        if (script_uses(node->item()->script.get(), sample))
            return in_use + "map: " + named(node->item()->name);
    for (auto* node = game.interfaces.first(); node; node = node->next())
        if (script_uses(node->item()->script.get(), sample))
            return in_use + "interface: " + named(node->item()->name);
    if (script_uses(game.game_script.get(), sample)) return in_use + "game script";
    // Any one of the application scripts is enough, and the message does not say which one.
    for (const auto& script : game.state_scripts)
        if (script_uses(script.get(), sample)) return in_use + "application script";
    // Empty means nothing holds the sample, and cycle takes that as leave to delete it.
    return "";
}

SamplesPane::SamplesPane(int x, int y, int w, int h, Application* application, TTF_Font* font)
    : Pane(x, y, w, h, font), application(application)
{
    // The button sits at the top of the pane, above the heading drawn at y 17.
    add_button(4, 0, 100, 12, "NEW SAMPLE", NEW_SAMPLE);
}

// Each block is three font heights tall: two lines of text and a blank one. With a font height of
// 14, block 0 starts at 39 and block 1 at 81.
int SamplesPane::block_top(int i) const
{
    const int fh = TTF_FontHeight(font);
    return fh + 25 + i * 3 * fh;
}

bool SamplesPane::cycle(int screen_x, int screen_y)
{
    // The base cycle runs first and the pane always reports true, pressed or not.
    Pane::cycle(screen_x, screen_y);
    // Only a press that has just begun and lies inside the view is handled, so holding the button
    // down does not reopen the menu.
    if (!(is_fresh_press(mouse_left) || is_fresh_press(mouse_right)) || !is_mouse_in_view())
        return true;
    const int fh = TTF_FontHeight(font);
    Game& game = *application->game;
    // The sample pointers are taken once, so the block layout used for hit testing stays fixed
    // while menus open during the pass.
    const std::vector<Sample*> samples = samples_of(game);
    std::vector<Sample*> doomed;
    for (size_t i = 0; i < samples.size(); ++i) {
        Sample& sample = *samples[i];
        const int top = block_top(int(i));
        const std::string lines[2] = {sample_line(sample), file_line(sample)};
        bool hit = false;
        for (int line = 0; line < 2; ++line) {
            const int line_top = top + line * fh;
            // The hit area of a line is its text's width from x 0 and one font height tall, so a
            // press to the right of the text misses.
            hit = hit || (mouse_y >= line_top && mouse_y < line_top + fh && mouse_x >= 0 &&
                          mouse_x < text_width(lines[line].c_str(), font));
        }
        if (!hit) continue;
        // Stays 0 unless the menu chooses an item; any answer other than 1 to 3 does nothing.
        int answer = 0;
        {
            // Kept in its own block so that the menu is destroyed before the chosen action runs.
            MenuDialog menu(-1, -1, 0, 0, "Choose action:", "Listen\nRename\nDelete\n", &answer,
                            font);
            menu.run();
        }
        if (answer == 1) {
            listen(sample);
        } else if (answer == 2) {
            rename(sample);
            mark_dirty();
        } else if (answer == 3) {
            // The refusal names the first holder found, and the sample stays in the game.
            const std::string refusal = sample_in_use_message(game, &sample);
            if (refusal.empty())
                doomed.push_back(&sample);
            else
                refuse(refusal);
            mark_dirty();
        }
    }
    // Script values and clipboard payloads may still name a removed sample:
    // the Application keeps it alive until it ends.
    for (Sample* sample : doomed) {
        // Removal waits until every block has been tested, so the list does not change under the
        // loop. Ownership then moves to the Application's removed_samples.
        game.samples.remove_item(sample);
        application->removed_samples.append(sample);
    }
    return true;
}

void SamplesPane::listen(const Sample& sample)
{
    // Plays only when sound is on and the sample loaded. In SDL_mixer, channel -1 takes the first
    // free channel, 0 loops plays the sound once and -1 ticks sets no time limit.
    if (display_state().settings->sound_enabled && sample.sound)
        Mix_PlayChannelTimed(-1, sample.sound, 0, -1);
}

void SamplesPane::rename(Sample& sample)
{
    // The entry starts from the current name, or from nothing if the sample has none.
    std::string buffer = sample.name ? sample.name : "";
    int x = 0, y = 0;
    place_at_mouse(320, 60, &x, &y);
    {
        TextDialog dialog(x, y, 320, 60, "Enter sample name:", &buffer, 40, " ", font);
        dialog.run();
    }
    // The sample takes whatever the buffer holds when the dialog closes.
    sample.rename(buffer.c_str());
}

void SamplesPane::refuse(const std::string& text)
{
    // Drawn with the Application's font rather than the pane's.
    MessageDialog dialog(40, 40, 400, 50, text.c_str(), "Accept", nullptr, application->font);
    dialog.run();
}

void SamplesPane::content_size(int* width, int* height)
{
    // The base size is a floor that the widest text line and the end of the last block can only
    // raise.
    Pane::content_size(width, height);
    const std::vector<Sample*> samples = samples_of(*application->game);
    int widest = text_width("AVAILABLE SAMPLES:", font);
    for (const Sample* sample : samples) {
        widest = std::max(widest, text_width(sample_line(*sample).c_str(), font));
        widest = std::max(widest, text_width(file_line(*sample).c_str(), font));
    }
    *width = std::max(*width, widest);
    *height = std::max(*height, block_top(int(samples.size())));
}

void SamplesPane::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                               int content_height)
{
    // The whole cache is cleared before the base pane and the text are drawn over it.
    SDL_FillRect(cache, nullptr, 0);
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    // Content coordinates are shifted by the origin so that the pane's scrolling moves the text.
    draw_text("AVAILABLE SAMPLES:", font, 255, 255, 255, cache, -origin_x, 17 - origin_y);
    const int fh = TTF_FontHeight(font);
    const std::vector<Sample*> samples = samples_of(*application->game);
    for (size_t i = 0; i < samples.size(); ++i) {
        const int top = block_top(int(i));
        draw_text(sample_line(*samples[i]).c_str(), font, 255, 255, 255, cache, -origin_x,
                  top - origin_y);
        draw_text(file_line(*samples[i]).c_str(), font, 255, 255, 255, cache, -origin_x,
                  top + fh - origin_y);
    }
}

bool SamplesPane::button(int id)
{
    if (id == NEW_SAMPLE) add_sample();
    return true;
}

void SamplesPane::add_sample()
{
    // The file dialog starts from this pattern and leaves the chosen path here; an empty result
    // means no file.
    std::string path = "*.*";
    {
        FileDialog dialog(30, 30, 200, 200, "Choose a sound file", "Select", &path,
                          application->font);
        dialog.run();
    }
    // Marked dirty even when nothing is added, because the dialog drew over the pane.
    mark_dirty();
    if (path.empty()) {
        MessageDialog dialog(40, 40, 200, 50, "Cannot open file", "Accept", nullptr,
                             application->font);
        dialog.run();
        return;
    }
    // Stored as the game's files are, so that its sounds travel with it.
    path = path_below_working_directory(path);
    Game& game = *application->game;
    std::string name = "new_sample";
    // With new_sample and new_sample_1 taken, the new sample is named new_sample_2.
    for (int i = 1; game.find_sample(name.c_str()); ++i) name = "new_sample_" + std::to_string(i);
    // If loading fails, the unique_ptr deletes the sample when this function returns.
    auto sample = std::make_unique<Sample>(name.c_str(), path.c_str());
    // A non-null sound means the file loaded, and only then does the game's list take ownership.
    if (sample->sound) {
        game.samples.append(sample.release());
    } else {
        MessageDialog dialog(40, 40, 200, 50, "Not a valid SOUND file", "Accept", nullptr,
                             application->font);
        dialog.run();
    }
}

}  // namespace qrv2
