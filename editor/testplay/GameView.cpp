/*
 * Runs a test play in its own video mode: a loop that reads events, advances the game in fixed 40
 * ms steps and draws a frame only when the picture changed. Each pass first takes all pending
 * events, then at most one step (cycle, then after_step if cycle succeeded), then either a frame
 * or a rest until the next step is due. The video mode and the input grab are set at the start and
 * on a full-screen toggle, and given back to the editor at the end. The file also paints the
 * frame-rate line and the run-statistics overlay.
 */
#include "editor/testplay/GameView.h"

#include "editor/testplay/protocol/Network.h"
#include "editor/testplay/protocol/replay_file.h"
#include "editor/ui/mouse.h"
#include "editor/ui/video_restart.h"
#include "foundation/clock.h"
#include "foundation/font_text.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/Viewport.h"
#include "runtime/sdl_start.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace qrv2 {

namespace {

constexpr Uint32 step_ms = 40;
// When the game lags by more than 8 steps (320 ms), the step clock jumps to now and that backlog
// is dropped.
constexpr Uint32 max_backlog_ms = 8 * step_ms;

int room_cycled_count(const RoomInstance* room, int plane)
{
    return room->cycled[plane].length();
}

}  // namespace

GameView::GameView(int width, int height, TTF_Font* view_font, RunStatistics& run_statistics,
                   Game* definition, ReplayMode mode, bool messages, bool fps,
                   const char* replay_file_name, const List<Player>& players, std::unique_ptr<InputDevices> devices)
    : Dialog(0, 0, width, height, view_font),
      TestRun(definition, mode, replay_file_name, players, std::move(devices)),
      statistics(run_statistics),
      show_messages(messages),
      show_fps(fps)
{
}

void GameView::queue_key_event(const SDL_Event& event)
{
    // Only key downs reach the game, and only while this view holds the focus.
    if (focused_pane != this || event.type != SDL_KEYDOWN) return;
    take_key_down(event.key.keysym);
}

bool GameView::cycle(int, int)
{
    return test_step();
}

bool GameView::event(const SDL_Event& event)
{
    queue_key_event(event);
    // Always true, so an event never ends the run by itself.
    return true;
}

bool take_run_step(Uint32* last, RunStatistics& statistics, Uint32* until_due)
{
    Uint32 now = ui_ticks();
    // Unsigned subtraction keeps the difference right across a tick wraparound. With last 1000 and
    // now 1030, no step is due and until_due is 10.
    if (now - *last < step_ms) {
        if (until_due) *until_due = step_ms - (now - *last);
        return false;
    }
    statistics.count_step(now);
    *last += step_ms;
    // With last 1000 and now 1045, last becomes 1040. With now 1500, last would become 1040, which
    // lags by 460 ms, more than 320 ms, so it becomes 1500. Smaller lags are caught up by one step
    // per pass.
    if (now - *last > max_backlog_ms) *last = now;
    return true;
}

bool set_run_video_mode(int width, int height)
{
    DisplayState& display = display_state();
    // The user's full-screen choice is added to the display's base flags.
    Uint32 flags = (display.full_screen ? SDL_FULLSCREEN : 0) | display.base_video_flags;
    return restart_video_mode(width, height, flags) != nullptr;
}

void restore_editor_screen() { restart_editor_video_mode(); }

void hold_run_input()
{
    // Where keyboard focus follows the pointer (no window manager, or
    // focus-follows-mouse), the run's window, often smaller than the
    // editor's, lost every key as soon as the pointer left it: held arrows,
    // even Escape. The window holds keyboard and pointer while the run is
    // shown; the pointer keeps its absolute position (SDL's relative mode,
    // which a grab with a hidden cursor would start, is kept off).
    setenv("SDL_MOUSE_RELATIVE", "0", 1);
    SDL_WM_GrabInput(SDL_GRAB_ON);
}

bool GameView::set_test_video_mode()
{
    if (!set_run_video_mode(w, h)) return false;
    hold_run_input();
    return true;
}

void GameView::restore_editor_video_mode()
{
    // The grab is released only while a screen exists.
    if (display_state().screen) SDL_WM_GrabInput(SDL_GRAB_OFF);
    restore_editor_screen();
}

void GameView::run()
{
    // The run is refused when the replay file could not be opened for saving.
    if (save_failed) {
        message_box("Cannot open file for saving");
        return;
    }
    // Taking the focus lets queue_key_event pass key downs to the game.
    focused_pane = this;
    // If the video mode fails, the loop never runs, but the editor's mode is still restored below.
    bool ended = !set_test_video_mode();
    Uint32 last = ui_ticks();
    // The picture changes with a step, a new video mode or an exposed
    // window; until the next step the loop rests instead of drawing it again.
    bool frame_due = true;
    while (!ended) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                ended = true;
            } else if (event.type == SDL_KEYDOWN && (event.key.keysym.sym == SDLK_F12 ||
                                                     event.key.keysym.sym == SDLK_ESCAPE)) {
                ended = true;
            } else if (is_full_screen_toggle(event)) {
                DisplayState& display = display_state();
                display.full_screen = !display.full_screen;
                if (!set_test_video_mode()) ended = true;
                frame_due = true;
            } else {
                if (event.type == SDL_VIDEOEXPOSE) frame_due = true;
                if (!this->event(event)) ended = true;
            }
        }
        Uint32 until_due = 0;
        // poll_mouse comes before cycle so the step sees the current pointer.
        if (!ended && take_run_step(&last, statistics, &until_due)) {
            poll_mouse();
            if (!cycle(x, y))
                ended = true;
            else
                after_step();
            frame_due = true;
        }
        if (ended) break;
        SDL_Surface* screen = display_state().screen;
        // With no screen left there is nothing to draw on, so the loop ends.
        if (!screen) break;
        if (!frame_due) {
            // until_due holds the time left to the next step, so the loop does not spin.
            ui_rest(until_due);
            continue;
        }
        frame_due = false;
        statistics.count_frame();
        draw_run_frame(screen);
        SDL_Flip(screen);
    }
    restore_editor_video_mode();
}

void GameView::draw_run_frame(SDL_Surface* screen)
{
    SDL_FillRect(screen, nullptr, 0);
    // Without a game the frame stays black.
    if (!game) return;
    game->draw(screen);
    draw_overlays(screen);
}

void GameView::draw_fps_line(SDL_Surface* screen)
{
    char line[64];
    std::snprintf(line, sizeof line, "FPS: %i/%i", statistics.steps_per_second,
                  statistics.frames_per_second);
    draw_text(line, font, 255, 255, 255, screen, 0, 0);
}

void GameView::draw_overlays(SDL_Surface* screen)
{
    if (!game) return;
    if (show_fps) draw_fps_line(screen);
    if (show_messages) draw_run_statistics(screen, *game, font);
}

// Paints the active map names at y 10, then one line per active map from y 20 on, then one line
// per character, 10 pixels apart.
void draw_run_statistics(SDL_Surface* screen, const GameInstance& game, TTF_Font* font)
{
    char line[256];
    std::string text = "ACTIVE MAPS: [ ";
    for (int i = 0; i < game.maps.length(); i++) {
        const Map* map = game.maps.at(i)->definition;
        text += std::string(map && map->name ? map->name : "") + " ";
    }
    text += "]";
    draw_text(text.c_str(), font, 255, 255, 255, screen, 0, 10);

    int y = 20;
    for (int i = 0; i < game.maps.length(); i++) {
        const MapInstance* map = game.maps.at(i);
        std::snprintf(line, sizeof line, "MAP R.: %i  -  INACT R.: %i  -  ACT R.: %i ",
                      map->definition ? map->definition->rooms.length() : 0,
                      map->inactive_rooms.length(), map->active_rooms.length());
        text = line;
        for (int r = 0; r < map->active_rooms.length(); r++) {
            const RoomInstance* room = map->active_rooms.at(r);
            int index = map->definition ? map->definition->rooms.index_of(room->definition) : -1;
            // For example, "3[ 5,2 ]{4,1}" is the map's third room, holding 5 and 2 objects on
            // planes 0 and 1, with cycled lists of 4 and 1; -1 marks a room not in the map's
            // definition.
            std::snprintf(line, sizeof line, "%i[ %i,%i ]{%i,%i} ", index >= 0 ? index + 1 : -1,
                          room->objects[0].length(), room->objects[1].length(),
                          room_cycled_count(room, 0), room_cycled_count(room, 1));
            text += line;
        }
        draw_text(text.c_str(), font, 255, 255, 255, screen, 0, y);
        y += 10;
    }
    for (int i = 0; i < game.characters.length(); i++) {
        const ObjectInstance* character = game.characters.at(i);
        if (!character) continue;
        int left = 0, top = 0, right = 0, bottom = 0;
        character->bounding_box(&left, &top, &right, &bottom);
        std::snprintf(line, sizeof line,
                      "CHARACTER, X,Y: %i,%i,%i,%i  -  ENERGY: %i  -  STATE: %i (%i)  -  "
                      "INSTANCES:  %i ",
                      left, top, right, bottom, character->energy, character->state,
                      character->state_timer, character->copies.length() + 1);
        text = line;
        int mx = 0, my = 0;
        character->map_position(&mx, &my);
        std::snprintf(line, sizeof line, "[%i,%i] ", mx, my);
        text += line;
        for (int c = 0; c < character->copies.length(); c++) {
            character->copies.at(c)->map_position(&mx, &my);
            std::snprintf(line, sizeof line, "[%i,%i] ", mx, my);
            text += line;
        }
        draw_text(text.c_str(), font, 255, 255, 255, screen, 0, y);
        y += 10;
    }
}

}  // namespace qrv2
