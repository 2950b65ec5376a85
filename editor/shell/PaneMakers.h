// How the Application gets the panes of its six views: one maker per pane,
// filled by the program, so that the shell never includes the editing panes
// of the level, script and test-play folders.
#pragma once

#include "editor/ui/Dialog.h"
#include "editor/ui/Pane.h"

#include <SDL/SDL_ttf.h>

#include <functional>
#include <memory>

namespace qrv2 {

class Action;
class Animation;
class Application;
class Condition;
class ObjectType;
class Room;
class Value;
enum class ScriptContext : int;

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

// What the script editor is opened on: its rectangle, the caller's slots
// (each may be null) and what the script belongs to.
struct ScriptEditorRequest {
    int x, y, w, h;
    std::unique_ptr<Action>* action;
    std::unique_ptr<Condition>* condition;
    std::unique_ptr<Value>* value;
    ScriptContext context;
};
// What the animation editor is opened on: the caller's animation (changed
// in place on ACCEPT) and the type whose bitmap slots the frames name.
struct AnimationEditorRequest {
    int x, y, w, h;
    Animation* animation;
    ObjectType* type;
};
// The script and animation editors live above the shell; whoever opens one
// builds it through these, runs it and deletes it.
using ScriptEditorMaker = std::function<std::unique_ptr<Dialog>(
    Application* app, const ScriptEditorRequest& request, TTF_Font* font)>;
using AnimationEditorMaker = std::function<std::unique_ptr<Dialog>(
    Application* app, const AnimationEditorRequest& request, TTF_Font* font)>;
// Test play lives above the shell too: the launcher over the current map and
// the room the players start in.
using TestPlayMaker = std::function<std::unique_ptr<Dialog>(Application* app, Room* room,
                                                            TTF_Font* font)>;

struct PaneMakers {
    PaneMaker makers[pane_slot_count];  // an empty one gives an empty pane
    PaneHook on_mark_all_dirty;
    PaneHook on_game_replaced;
    ScriptEditorMaker script_editor;       // empty: the editor closes at once
    AnimationEditorMaker animation_editor;
    TestPlayMaker test_play;               // empty: the launcher closes at once

    PaneMaker& operator[](PaneSlot slot) { return makers[int(slot)]; }
    const PaneMaker& operator[](PaneSlot slot) const { return makers[int(slot)]; }
};

// The maker of a pane class with the constructor (x, y, w, h, app, font).
template <class P>
PaneMaker pane_maker()
{
    return [](Application* app, TTF_Font* font) {
        return std::unique_ptr<Pane>(new P(0, 0, 0, 0, app, font));
    };
}

// The shell's own panes (title bars, variables panes); empty makers for the
// rest.
PaneMakers default_pane_makers();

}  // namespace qrv2
