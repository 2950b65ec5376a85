// How the Application gets the panes of its six views: one maker per pane,
// filled by the program, so that the shell never includes the editing panes
// of the level, script and test-play folders.
#pragma once

#include "editor/ui/Pane.h"

#include <SDL/SDL_ttf.h>

#include <functional>
#include <memory>

namespace qrv2 {

class Application;

// Every pane of every view, in the order the Application builds them.
enum class PaneSlot : int {
    game_variables_pane,
    application_variables_pane,
    map_list,
    game_title_bar,
    map_title_bar,
    map_variables_pane,
    room_list,
    map_grid,
    room_title_bar,
    room_variables_pane,
    room_palette,
    room_canvas,
    room_edit_panel,
    object_title_bar,
    bitmap_list,
    samples_pane,
    object_list,
    object_parts_pane,
    object_properties_pane,
    grabber_title_bar,
    grabber_canvas,
    grabber_grid_bar,
    interface_title_bar,
    interface_variables_pane,
    interface_palette,
    interface_canvas,
    interface_list_panel,
};
constexpr int pane_slot_count = int(PaneSlot::interface_list_panel) + 1;

// Builds one pane with the rectangle (0, 0, 0, 0), the Application and the
// interface font.
using PaneMaker = std::function<std::unique_ptr<Pane>(Application* app, TTF_Font* font)>;
// Run with the Application by mark_all_dirty and after a game is replaced,
// for state that panes keep inside themselves (list boxes of panels).
using PaneHook = std::function<void(Application& app)>;

struct PaneMakers {
    PaneMaker makers[pane_slot_count];  // an empty one gives an empty pane
    PaneHook on_mark_all_dirty;
    PaneHook on_game_replaced;

    PaneMaker& operator[](PaneSlot slot) { return makers[int(slot)]; }
    const PaneMaker& operator[](PaneSlot slot) const { return makers[int(slot)]; }
};

// The shell's own panes (title bars, variables panes); empty makers for the
// rest.
PaneMakers default_pane_makers();

}  // namespace qrv2
