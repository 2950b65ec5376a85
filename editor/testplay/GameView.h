// The modal window in which the editor test-runs the game being edited: a
// running application whose game alone is stepped every 40 ms, with input
// from the keyboard (optionally recorded) or from a replay file, and the
// frame-rate and statistics overlays. The steps here are shared with the
// debugging view.
#pragma once

#include "editor/testplay/protocol/TestRun.h"
#include "editor/ui/Dialog.h"
#include "foundation/List.h"
#include "runtime/InputState.h"
#include "runtime/RunStatistics.h"

#include <SDL/SDL.h>

#include <memory>

namespace qrv2 {

class Game;
class GameInstance;
struct Player;

// Built, run and deleted by the test-play launcher. The run it shows (the
// application, the input records, the replay file and the generated game
// windows) is its own.
class GameView : public Dialog, public TestRun {
public:
    // players is only read. replay_file_name is the file to read in LOAD
    // REPLAY and to write in SAVE REPLAY. devices, when given, is where
    // input record 0 reads the keys (the SDL keyboard and joysticks
    // otherwise). statistics, the program's, outlives the view.
    GameView(int width, int height, TTF_Font* font, RunStatistics& statistics,
             Game* definition, ReplayMode replay_mode,
             bool show_messages, bool show_fps, const char* replay_file_name,
             const List<Player>& players, std::unique_ptr<InputDevices> devices = nullptr);

    // The modal loop at the run's own video mode, on the toolkit's clock: a
    // frame after every step (and at the start, after a new video mode or an
    // exposed window), the toolkit's rest until the next step is due;
    // returns with the editor's video mode back. A recording that could not
    // be created says so and runs nothing.
    void run() override;
    bool cycle(int screen_x, int screen_y) override;  // test_step; false ends the run
    bool event(const SDL_Event& event) override;      // queue_key_event; always true
    void content_size(int*, int*) override {}
    void draw_content(SDL_Surface*, int, int, int, int) override {}

    // Steps shared with the debugging view, beside TestRun's
    // A key press while the view has the focus joins the next cycle.
    void queue_key_event(const SDL_Event& event);
    // False when no video mode could be had; else the run's window holds
    // the input (hold_run_input) until restore_editor_video_mode.
    bool set_test_video_mode();
    void restore_editor_video_mode();
    // Run by the loop after every step that did not end the run.
    virtual void after_step() {}

    // A frame: black, the game, the overlays
    virtual void draw_run_frame(SDL_Surface* screen);
    void draw_overlays(SDL_Surface* screen);
    void draw_fps_line(SDL_Surface* screen);  // "FPS: steps/frames" at the top left

    RunStatistics& statistics;  // the program's; its seconds go on in the run
    bool show_messages;
    bool show_fps;
};

// Shared with the network views
// The fixed 40 ms step of the test-run loops on the toolkit's clock: true
// when one is due since *last; it is then counted in statistics and *last
// moves on by 40 ms, or to now when more than 8 steps behind. Otherwise
// *until_due, when given, is the time in ms until the step is due.
bool take_run_step(Uint32* last, RunStatistics& statistics, Uint32* until_due = nullptr);
// The run's video mode after a restart of the video subsystem: width by
// height with the extra video-mode flags, full screen while the editor's
// flag says so. False when no mode could be had (no screen is left then).
bool set_run_video_mode(int width, int height);
// The editor's own mode again after a run.
void restore_editor_screen();
// The run's window takes the keyboard and the pointer (released with the
// video mode), so that keys reach the run wherever the pointer goes.
void hold_run_input();
// The statistics overlay from y 10 down: the active maps, a line per
// running map with its rooms, a line per character.
void draw_run_statistics(SDL_Surface* screen, const GameInstance& game, TTF_Font* font);

}  // namespace qrv2
