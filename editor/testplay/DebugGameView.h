// The test run under the debugger: the game view's run, advanced only by
// STEP and RUN, with a cycle counter, object picking, an inspector of the
// picked object and tabs that show the running state of every script.
#pragma once

#include "editor/testplay/GameView.h"
#include "editor/testplay/ScriptStatePane.h"
#include "foundation/Button.h"
#include "model/script/ObjectRef.h"

#include <memory>
#include <string>
#include <vector>

namespace qrv2 {

class Action;
class GameInstance;
class ObjectInstance;

enum class RunState : int { STOP = 0, STEP = 1, RUN = 2 };

// One script tab: its label and the running script it shows (the running
// game's, not owned; null where the scope has no script left).
struct ScriptTab {
    std::string label;
    Action* script;
};

// The object under screen point (mx, my): in every viewport holding the
// point, the objects of the rooms its game windows show, the last hit of
// the later planes winning, refined to its deepest child hit. Null when
// nothing is hit.
ObjectInstance* pick_object(GameInstance& game, int mx, int my);

// The tabs of a running game: "G", then per running map m "M<m>" and its
// active rooms "R<m+1>-<r>", then for a selected STANDARD object "O<state>"
// and for every active special state c of a selected object "OC<c>".
// selected is null or an object the game contains.
std::vector<ScriptTab> script_tabs(const GameInstance& game, const ObjectInstance* selected);

// The inspector's lines for the selected object (null for none).
std::vector<std::string> inspector_lines(const ObjectInstance* selected);

// Built, run and deleted by the test-play launcher in place of the plain
// game view. Owns its buttons and the state pane besides what the game
// view owns; the selection and the tabs point into the running game.
class DebugGameView : public GameView {
public:
    static constexpr int pick_left = 100;    // picking only right of this ...
    static constexpr int pick_bottom = 320;  // ... and above this, screen pixels
    static constexpr int tabs_y = 330;
    static constexpr int tabs_x = 300;
    static constexpr int state_pane_y = 350;

    DebugGameView(int width, int height, TTF_Font* font, RunStatistics& statistics,
                  Game* definition, ReplayMode replay_mode,
                  bool show_fps, const char* replay_file_name, const List<Player>& players,
                  std::unique_ptr<InputDevices> devices = nullptr);
    ~DebugGameView() override;

    // One step: a cycle of the game while not stopped, then the buttons and
    // picking on a fresh press. False at the end of a play-back.
    bool cycle(int screen_x, int screen_y) override;
    // The tabs anew, a click on a tab, and the state pane fed.
    void after_step() override;
    void draw_run_frame(SDL_Surface* screen) override;

    RunState run_state = RunState::STOP;
    Button stop_button{0, 40, 40, 20, "STOP", 1};
    Button step_button{0, 70, 40, 20, "STEP", 2};
    Button run_button{0, 100, 40, 20, "RUN", 3};
    ObjectRef selected_object;                  // not owned; dropped once the game lets it go
    Action* selected_script = nullptr;          // not owned; one of tabs' scripts or null
    std::vector<ScriptTab> tabs;                // rebuilt after every step
    std::unique_ptr<ScriptStatePane> state_pane;

private:
    // Drops the selection when the running game no longer holds it.
    void drop_lost_selection();
};

}  // namespace qrv2
