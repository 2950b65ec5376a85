// The editor's single application object: the edited game, the current
// selections that the panes of the six views share, and those panes, which
// it steps, hands events and paints for the view shown.
#pragma once

#include "editor/shell/PaneMakers.h"
#include "editor/shell/view_states.h"
#include "editor/ui/mouse.h"
#include "foundation/List.h"
#include "foundation/SurfacePtr.h"
#include "runtime/RunStatistics.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <memory>
#include <string>

namespace qrv2 {

class Game;
class ObjectType;
class Room;
class Sample;
class Tile;

// What a script belongs to, for the script editor's menus.
enum class ScriptContext : int { OBJECT = 0, ROOM = 1, MAP = 2, GAME = 3, INTERFACE = 4, APPLICATION = 5 };

// "FPS: steps/frames (fonts)" of the last full second, as the frame shows it.
std::string frame_rate_line(const RunStatistics& stats, int fonts);

// One instance, made by editor_main (or a test) and living until its loop
// ends. Owns the game, every pane, the tab buttons, the plane clipboards and
// the script clipboard; the font belongs to the caller. Panes read and write
// the fields, grouped by the view they serve, through the pointer they were
// built with.
class Application {
public:
    // Builds every pane through makers (an empty maker gives an empty pane)
    // and reads default.qv2 of the working directory when it reads as a game.
    explicit Application(TTF_Font* font, const PaneMakers& makers = default_pane_makers());
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The main loop's calls
    // One fixed step of the current view; false when the editor is to end
    // (QUIT of the GAME view's title bar).
    bool cycle();
    // Hands one event to the panes of the current view; always true.
    bool event(const SDL_Event& event);
    // Paints the current view, the mouse pointer and the frame-rate line.
    void draw(SDL_Surface* screen);
    // Whether a frame onto screen could differ from the last one drawn: the
    // view, the list the OBJECT view shows, the mouse sample or the
    // frame-rate line changed, or a pane of the view was marked dirty
    // (Pane::mark_dirty, mark_all_dirty). Anything that changes the picture
    // otherwise asks for a frame by marking its pane dirty.
    bool needs_frame(SDL_Surface* screen) const;
    // The panes of the view shown that meet area (screen pixels) repaint at
    // the next draw. Every dialog that closes tells this where it was, so
    // that what it covered is painted again from the panes beneath.
    void repaint_area(const SDL_Rect& area);

    // Editing the game
    // Delete a bitmap or an object type unless the game still uses it (a
    // message then says so). Placements in the plane clipboards and fields
    // that named the deleted record are dropped.
    void delete_tile(Tile* tile);
    void delete_object(ObjectType* type);
    // Every pane of every view repaints at its next draw.
    void mark_all_dirty();
    // Makes game the edited game and resets every selection onto it: the
    // view, the current records, the palettes, the dragged placements, the
    // grabber's bitmap and all clipboards. Used by a successful LOAD.
    void replace_game(std::unique_ptr<Game> loaded);

    // Unsaved work
    // The game as it is now counts as saved, in the file at path (empty for
    // none): at start, after LOAD and after SAVE.
    void mark_game_saved(const std::string& path);
    // The game's saved text differs from the one it had when last marked.
    bool has_unsaved_changes() const;
    // True when the edited game may be dropped: nothing is unsaved, or the
    // designer chose the accept button in the one question asked.
    bool may_drop_changes(const char* accept);
    // F12, closing the window and QUIT: may_drop_changes with "Quit".
    bool may_quit() { return may_drop_changes("Quit"); }

    // The script and animation editors over the request, to run and delete.
    std::unique_ptr<Dialog> make_script_editor(const ScriptEditorRequest& request);
    std::unique_ptr<Dialog> make_animation_editor(const AnimationEditorRequest& request);
    // The test-play launcher for room of the current map, to run and delete.
    std::unique_ptr<Dialog> make_test_play(Room* room);

    // The six views' panes, in the order the Application builds them.
    Pane* pane(PaneSlot slot) const { return panes[int(slot)].get(); }

    // The editor's steps and frames per second: its loop, its test runs and
    // its previews continue the same seconds.
    RunStatistics statistics;
    ViewMode view = ViewMode::GAME;
    std::unique_ptr<Game> game;              // never null
    std::string game_path;                   // last loaded or saved from; empty for none
    TTF_Font* font;                          // not owned
    SharedSelection selection;
    GameViewState game_view;
    MapViewState map_view;
    RoomViewState room_view;
    ObjectViewState object_view;
    GrabberViewState grabber_view;
    InterfaceViewState interface_view;
    ScriptClipboard script_clipboard;
    // Samples taken out of the game: script values and clipboard payloads
    // may still name them, so they are freed only with the Application.
    List<Sample> removed_samples;
    ScriptEditorMaker script_editor;         // from the makers; replaceable
    TestPlayMaker test_play;
    AnimationEditorMaker animation_editor;

private:
    // Drops the clipboards' placements that name the record.
    void drop_clipboard_tile(const Tile* tile);
    void drop_clipboard_type(const ObjectType* type);
    void refuse(const char* text);

    std::unique_ptr<Pane> panes[pane_slot_count];
    PaneHook on_mark_all_dirty;
    PaneHook on_game_replaced;
    // The frame-rate line as last rendered: it changes once a second, and
    // rendering it at every frame cost more than the panes of an idle one.
    std::string rate_line_text;
    SurfacePtr rate_line;
    // What the last frame showed besides the panes, for needs_frame.
    struct DrawnFrame {
        bool any = false;  // a frame was drawn
        ViewMode view = ViewMode::GAME;
        bool bitmaps_shown = true;
        MouseSample mouse;
    } drawn;
    std::string saved_game_text;  // the game's saved text when last marked saved

};

}  // namespace qrv2
