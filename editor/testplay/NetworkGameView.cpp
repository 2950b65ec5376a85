/*
 * Runs a network game in a loop of its own: SDL events pass through handle_event, which keeps
 * quit, full-screen and pause keys for itself and queues the rest into the session. Each step that
 * the clock makes due runs a local step, or a paused step while Ctrl+W is held. The network is
 * polled on every pass. A frame is drawn only after a step, an exposed window or a new video mode.
 * The overlay shows the rates and cycles, the lag bar from lag_bar_segments, the game's run
 * statistics and the newest notices.
 */
#include "editor/testplay/NetworkGameView.h"

#include "editor/testplay/lobby_lines.h"
#include "editor/ui/mouse.h"
#include "foundation/clock.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/sdl_start.h"

#include <algorithm>
#include <cstdio>

namespace qrv2 {

namespace {

// The lead at which the lag bar is empty: each cycle of lead removes one segment from the right.
constexpr int throttle_lead = 8;
constexpr int notices_shown = 3;  // the newest; older ones went to the screen before

// The colour formulas run past both ends, from 400 down to below 0.
int clamp_colour(int value) { return std::max(0, std::min(255, value)); }

bool ctrl_w(const SDL_Event& event)
{
    return event.key.keysym.sym == SDLK_w && (event.key.keysym.mod & KMOD_CTRL);
}

}  // namespace

// Example at lead 0: eight segments, 4 pixels apart from width - 37. i = 0 gives red 255, green 0.
// i = 7 gives red 0 and green clamp(336) = 255. At lead 5 only i = 0..2 remain, all with red 255,
// so the green end is gone. Any lead of 8 or more gives an empty vector.
std::vector<LagSegment> lag_bar_segments(int width, int lead)
{
    std::vector<LagSegment> segments;
    for (int i = 0; i < throttle_lead - lead; ++i)
        segments.push_back({width - 37 + 4 * i, clamp_colour(400 - 64 * i),
                            clamp_colour(400 - 64 * (throttle_lead - i))});
    return segments;
}

NetworkGameView::NetworkGameView(int width, int height, ReplayMode replay_mode,
                                 const char* replay_file, Network* network, TTF_Font* font,
                                 RunStatistics& run_statistics, std::unique_ptr<InputDevices> keys)
    : Dialog(0, 0, width, height, font),
      session(std::make_unique<NetworkGameSession>(network, static_cast<int>(replay_mode),
                                                   replay_file, std::move(keys))),
      statistics(run_statistics)
{
}

// A false step from the session ends the loop in run.
bool NetworkGameView::cycle(int, int) { return session->local_step(); }

bool NetworkGameView::event(const SDL_Event& event)
{
    // Only queued while this view holds the focus; always true, so an event never ends the view
    // here.
    if (focused_pane == this) session->queue_event(event);
    return true;
}

bool NetworkGameView::handle_event(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT: return false;
    case SDL_KEYDOWN:
        // F12 and Escape both end the view.
        if (event.key.keysym.sym == SDLK_F12 || event.key.keysym.sym == SDLK_ESCAPE) return false;
        // Flips full screen and sets the video mode again; a failed mode ends the view.
        if (is_full_screen_toggle(event)) {
            DisplayState& display = display_state();
            display.full_screen = !display.full_screen;
            return set_run_video_mode(w, h);
        }
        // Ctrl+W is consumed here and never reaches the session; the matching key-up clears the
        // pause.
        if (ctrl_w(event)) {
            paused = true;
            return true;
        }
        break;
    case SDL_KEYUP:
        if (ctrl_w(event)) {
            paused = false;
            return true;
        }
        break;
    default: break;
    }
    // Every other event goes on to the session by way of event().
    return this->event(event);
}

void NetworkGameView::run()
{
    // A game that cannot start here would run as a black window.
    if (!session->is_started()) {
        message_box(session->error().c_str());
        return;
    }
    // Gives the view the focus, so that event() queues key presses.
    focused_pane = this;
    // A video mode that cannot be set ends the loop before its first pass.
    bool done = !set_run_video_mode(w, h);
    Uint32 last = ui_ticks();
    // The picture changes with a step (the game, the lag bar and the
    // notices move only then), a new video mode or an exposed window; the
    // network's poll is the loop's rest in between.
    bool frame_due = true;
    while (!done) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_VIDEOEXPOSE || is_full_screen_toggle(event)) frame_due = true;
            if (!handle_event(event)) done = true;
        }
        // take_run_step decides from last whether a step is due.
        if (!done && take_run_step(&last, statistics)) {
            poll_mouse();
            mark_dirty();
            if (paused)
                session->paused_step();  // the others wait while it says so
            else if (!cycle(x, y))
                done = true;
            frame_due = true;
        }
        // The network keeps being polled while paused.
        if (!done && !session->network_step()) done = true;
        SDL_Surface* screen = display_state().screen;
        // Leaves without drawing once the view is done or no screen exists.
        if (done || !screen) break;
        if (!frame_due) continue;
        frame_due = false;
        // Counts only the frames actually drawn.
        statistics.count_frame();
        draw_frame(screen);
        SDL_Flip(screen);
    }
    // Puts the editor's screen back, however the loop ended.
    restore_editor_screen();
}

void NetworkGameView::draw_frame(SDL_Surface* screen)
{
    SDL_FillRect(screen, nullptr, 0);
    session->game_instance->draw(screen);
    draw_overlay(screen);
}

void NetworkGameView::draw_overlay(SDL_Surface* screen)
{
    char line[128];
    std::snprintf(line, sizeof line, "FPS: %i/%i    CYCLE: %i/%i", statistics.steps_per_second,
                  statistics.frames_per_second, session->next_cycle, session->last_cycle);
    draw_text(line, font, 255, 255, 255, screen, 0, 0);

    // Cycles compare modulo 256: next 2 and last 254 give a lead of 4.
    int lead = (session->next_cycle - session->last_cycle) & 0xff;
    // The bar's white frame, 34 by 10 pixels at w - 40, encloses the segments from w - 37 to w -
    // 9.
    draw_rect(screen, w - 40, 1, 34, 10, SDL_MapRGB(screen->format, 255, 255, 255));
    for (const LagSegment& segment : lag_bar_segments(w, lead)) {
        Uint32 colour = SDL_MapRGB(screen->format, Uint8(segment.red), Uint8(segment.green), 0);
        draw_line(screen, segment.x, 3, segment.x, 8, colour);
        draw_line(screen, segment.x + 1, 3, segment.x + 1, 8, colour);
    }
    draw_run_statistics(screen, *session->game_instance, font);
    // Only the three newest notices are shown.
    for (const PlacedLine& line : notice_lines(*session, 0, h, w, notices_shown, font))
        draw_text(line.text.c_str(), font, 255, 255, 255, screen, line.x, line.y);
}

}  // namespace qrv2
