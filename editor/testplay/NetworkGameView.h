// The window of a network game: the edited game run in lock step with the
// other computers, a step every 40 ms, with the statistics overlay and the
// lag bar that shows how far this computer runs ahead of the agreed cycle.
#pragma once

#include "editor/testplay/GameView.h"
#include "editor/testplay/protocol/NetworkGameSession.h"
#include "editor/ui/Dialog.h"
#include "runtime/InputState.h"

#include <SDL/SDL.h>

#include <memory>
#include <vector>

namespace qrv2 {

class Network;

// One segment of the lag bar: two one-pixel lines at x and x + 1 from y 3
// to y 8, of the colour red, green, blue 0.
struct LagSegment {
    int x = 0;
    int red = 0;
    int green = 0;
};
// The segments for a view width and a lead ((next - last) mod 256): one per
// cycle short of the throttle limit of 8, from red on the left through
// yellow to green; none at a lead of 8 or more.
std::vector<LagSegment> lag_bar_segments(int width, int lead);

// Built, run and deleted by the lobby dialog; owns its session (and with it
// the running game and a recording).
class NetworkGameView : public Dialog {
public:
    // A dialog at 0, 0 of the run's size. keys: where the local computer's
    // samples read the keyboard; null: SDL's. statistics, the program's,
    // outlives the view.
    NetworkGameView(int width, int height, ReplayMode replay_mode, const char* replay_file,
                    Network* network, TTF_Font* font, RunStatistics& statistics,
                    std::unique_ptr<InputDevices> keys = nullptr);

    // The view's own loop at the run's video mode, on the toolkit's clock;
    // returns when the session ends here or at the server, with the
    // editor's video mode back. A session whose game could not start shows
    // why in a message box instead.
    void run() override;
    bool cycle(int screen_x, int screen_y) override;  // one local step of the session
    bool event(const SDL_Event& event) override;      // key presses join the next sample
    void content_size(int*, int*) override {}
    void draw_content(SDL_Surface*, int, int, int, int) override {}

    // One event of the loop: false when it ends the view. Ctrl+W pauses
    // the sampling while w is down.
    bool handle_event(const SDL_Event& event);
    // A frame: black, the game, the overlay.
    void draw_frame(SDL_Surface* screen);
    void draw_overlay(SDL_Surface* screen);

    std::unique_ptr<NetworkGameSession> session;
    RunStatistics& statistics;  // the program's; its seconds go on in the run
    bool paused = false;  // no samples while set
};

}  // namespace qrv2
