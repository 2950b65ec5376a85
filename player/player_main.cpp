#include "player/player_main.h"

#include "foundation/List.h"
#include "foundation/font_text.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/game_file.h"
#include "player/game_list.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/sdl_start.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace qrv2 {
namespace {

const char* const program = "Qrv2 engine";
const char* const menu_font = "fonts/lucon.ttf";
const int menu_margin = 8;  // pixels kept free at either side of a long name

bool is_key_press(const SDL_Event& event, SDLKey key)
{
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == key;
}

void draw_menu(List<char>& games, TTF_Font* font, SDL_Surface* screen)
{
    // Cleared every frame: after a change of mode the surface is new anyway.
    SDL_FillRect(screen, nullptr, 0);
    const int x = screen->w / 2;
    draw_text_centered("Select one game:", font, 255, 255, 255, screen, x, 64);
    const char* selected = games.current();
    int y = 96;
    for (ListNode<char>* node = games.first(); node; node = node->next(), y += 16) {
        int level = std::strcmp(node->item(), selected) == 0 ? 255 : 128;
        // Only what is shown is cut: the list keeps the name to load.
        const std::string shown = cut_to_width(node->item(), font, screen->w - 2 * menu_margin);
        draw_text_centered(shown.c_str(), font, level, level, level, screen, x, y);
    }
}

}  // namespace

// Without its font the menu shows nothing but still works.
bool choose_game(List<char>& games, std::string* chosen)
{
    TtfFontPtr font = open_solid_font(menu_font, 10);
    if (!font)
        std::fprintf(stderr, "%s: no menu font %s (%s); the menu shows no text\n", program,
                     menu_font, TTF_GetError());
    games.rewind();
    // Nothing changes but by a key, so the menu draws when one changed it
    // (or the window needs its picture again) and otherwise waits for events.
    bool redraw = true;
    for (;;) {
        if (redraw) {
            SDL_Surface* screen = display_state().screen;
            if (font) draw_menu(games, font.get(), screen);
            SDL_Flip(screen);
            redraw = false;
        }
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) {
            SDL_Delay(10);
            continue;
        }
        do {
            if (is_key_press(event, SDLK_DOWN)) {
                if (!games.at_last()) games.advance();
                redraw = true;
            } else if (is_key_press(event, SDLK_UP)) {
                if (!games.at_first()) games.step_back();
                redraw = true;
            } else if ((is_key_press(event, SDLK_RETURN) || is_key_press(event, SDLK_SPACE)) &&
                       !(event.key.keysym.mod & KMOD_ALT)) {
                *chosen = games.current();
                return true;
            } else if (is_key_press(event, SDLK_F12) || event.type == SDL_QUIT) {
                return true;
            } else if (is_full_screen_toggle(event)) {
                display_state().full_screen = !display_state().full_screen;
                if (!set_program_video_mode(true)) {
                    std::fprintf(stderr, "%s: unable to set the video mode again: %s\n", program,
                                 SDL_GetError());
                    return false;
                }
                redraw = true;
            } else if (event.type == SDL_VIDEOEXPOSE) {
                redraw = true;
            }
        } while (SDL_PollEvent(&event));
    }
}

namespace {

// Reads and plays one game file; 0 when it ran, 1 after its failure line.
int play(const std::string& name, RunStatistics& statistics)
{
    std::FILE* probe = open_regular_file(name.c_str());
    if (!probe) {
        const int error = errno;
        // The name is the folder's, bytes a terminal would take as controls.
        std::fprintf(stderr, "%s: cannot open the game file %s: %s\n", program,
                     printable_text(name).c_str(),
                     error == EINVAL ? "not a regular file" : std::strerror(error));
        return 1;
    }
    std::fclose(probe);
    GameLoadReport report;
    std::unique_ptr<Game> game = load_game_file(name.c_str(), &report);
    // What the scripts lost is said also when the game reads and runs.
    report_load(program, name.c_str(), report, game != nullptr);
    if (!game) return 1;
    bool ran;
    {
        ApplicationInstance application(game.get());
        ran = application.run(statistics);
    }
    return ran ? 0 : 1;
}

}  // namespace

int player_main()
{
    List<char> games;
    list_game_files(".", &games);
    if (games.is_empty()) {
        std::fprintf(stderr, "%s: no game file (*.qv2) in the working directory\n", program);
        return 1;
    }
    if (!init_sdl(player_settings, display_state().full_screen ? SDL_FULLSCREEN : 0)) return 1;

    std::string chosen;
    int status = 0;
    if (games.length() == 1)
        chosen = games.get(0);
    else if (!choose_game(games, &chosen))
        status = 1;
    RunStatistics statistics;  // the program's steps and frames per second
    if (!chosen.empty()) status = play(chosen, statistics);
    shutdown_sdl();
    return status;
}

}  // namespace qrv2
