#include "editor/shell/editor_main.h"

#include "editor/shell/Application.h"
#include "editor/ui/interface_font.h"
#include "editor/ui/video_restart.h"
#include "foundation/clock.h"
#include "foundation/file_saving.h"
#include "model/records/Game.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/sdl_start.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace qrv2 {
namespace {

const char* const program = "Qrv2Editor";
const char* const interface_font = "fonts/lucon.ttf";

bool is_key_press(const SDL_Event& event, SDLKey key)
{
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == key;
}

// The end after the screen was lost for good: the work goes to a file of
// its own before the program ends.
int lost_screen(const Application& app)
{
    std::fprintf(stderr, "%s: no screen to draw on: %s\n", program, SDL_GetError());
    if (!app.has_unsaved_changes()) {
        std::fprintf(stderr, "%s: the game had no unsaved changes\n", program);
        return 1;
    }
    const std::string path = save_recovered_game(app);
    if (path.empty())
        std::fprintf(stderr, "%s: the unsaved game could not be saved\n", program);
    else
        std::fprintf(stderr, "%s: the unsaved game was saved as %s\n", program, path.c_str());
    return 1;
}

// A new file at path, never over one that exists (errno EEXIST, a link
// counting as a file); written under a name of its own first, so that a
// write cut short leaves no part of a game at path.
bool write_new_game_file(const Game& game, const std::string& path)
{
    struct stat taken;
    if (lstat(path.c_str(), &taken) == 0) {
        errno = EEXIST;
        return false;
    }
    std::string temp;
    std::FILE* file = open_replacement(path, &temp);
    if (!file) return false;
    return finish_replacement(file, temp, path, game.save(file), ExistingTarget::keep);
}

}  // namespace

std::string recovered_game_path(const std::string& game_path, int n)
{
    std::string stem = game_path.empty() ? "untitled" : game_path;
    const size_t slash = stem.rfind('/');
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1))
        stem.erase(dot);
    return stem + ".recovered" + (n > 1 ? "-" + std::to_string(n) : "") + ".qv2";
}

std::string save_recovered_game(const Application& app)
{
    for (int n = 1; n <= 100; ++n) {
        const std::string path = recovered_game_path(app.game_path, n);
        if (write_new_game_file(*app.game, path)) return path;
        if (errno != EEXIST) return {};
    }
    return {};
}

int run_editor_loop(Application& app)
{
    const int step = display_state().settings->loop_step;
    RunStatistics& stats = app.statistics;
    Uint32 last = ui_ticks();
    bool quit = false;
    // Events handed on since the last frame (and none drawn yet): a pane
    // may have changed what it shows.
    bool events_since_frame = true;
    while (!quit) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            events_since_frame = true;
            if (is_key_press(event, SDLK_F12)) {
                if (!quit) quit = app.may_quit();
            } else if (is_key_press(event, SDLK_RETURN)) {
                // Return is the loop's own: panes see it only inside dialogs.
                if (is_full_screen_toggle(event) && !switch_editor_full_screen())
                    return lost_screen(app);
            } else {
                if (event.type == SDL_QUIT && !quit) quit = app.may_quit();
                if (!app.event(event)) quit = true;
            }
        }
        const Uint32 now = ui_ticks();
        const bool stepped = now - last >= Uint32(step);
        if (stepped) {
            stats.count_step(now);
            last += step;
            if (now - last > Uint32(8 * step)) last = now;
            // An end asked for twice in one step is asked about once.
            if (!app.cycle() && !quit) quit = app.may_quit();
        }
        if (quit) break;
        // A run or dialog inside the step may have lost the mode.
        SDL_Surface* screen = display_state().screen;
        if (!screen) return lost_screen(app);
        // The picture changes only with a step; after one, it is drawn when
        // something may have changed it. Until the next step the loop rests.
        if (!stepped) {
            ui_rest(Uint32(step) - (now - last));
        } else if (events_since_frame || app.needs_frame(screen)) {
            events_since_frame = false;
            stats.count_frame();
            app.draw(screen);
            SDL_Flip(screen);
        }
    }
    return 0;
}

int editor_main(const PaneMakers& makers)
{
    if (!init_sdl(editor_settings, display_state().full_screen ? SDL_FULLSCREEN : 0)) return 1;
    const Uint32 started = ui_ticks();
    TtfFontPtr font = open_interface_font(interface_font);
    if (!font) {
        std::fprintf(stderr, "%s: cannot open the interface font %s: %s\n", program,
                     interface_font, TTF_GetError());
        shutdown_sdl();
        return 1;
    }
    int status;
    {
        Application app(font.get(), makers);
        app.statistics.second_start = started;
        status = run_editor_loop(app);
    }
    font.reset();
    shutdown_sdl();
    return status;
}

}  // namespace qrv2
