// The player's selection menu on SDL's dummy video, driven by events queued
// before it reads them.
#include "player/player_main.h"

#include "foundation/text.h"
#include "runtime/sdl_start.h"
#include "tests/support/TempDir.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

SDL_Event key(Uint8 type, SDLKey sym, SDLMod mod)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0); }

// A working folder (for the menu's font) and the player's window.
class GameMenu : public testing::Test {
protected:
    void SetUp() override
    {
        testing::internal::CaptureStderr();
        screen_ok = init_sdl(player_settings, 0) != nullptr;
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(screen_ok);
    }
    void TearDown() override
    {
        display_state().full_screen = false;
        SDL_SetModState(KMOD_NONE);
        shutdown_sdl();
    }

    // Runs the menu over names; what it said on stderr is kept in said.
    bool choose(const std::vector<std::string>& names, std::string* chosen)
    {
        List<char> games;
        for (const std::string& name : names) games.append(copy_text(name.c_str()));
        testing::internal::CaptureStderr();
        const bool ok = choose_game(games, chosen);
        said = testing::internal::GetCapturedStderr();
        return ok;
    }

    // The menu's font, from the free font.
    void give_font()
    {
        std::filesystem::create_directories(dir.file("fonts"));
        std::filesystem::copy_file(QRV2_FREE_FONT, dir.file("fonts/lucon.ttf"));
    }

    test::TempDir dir;
    test::WorkingDir work{dir.path()};
    bool screen_ok = false;
    std::string said;
};

// Alt is up again by the time the menu reads the queued press of a quick
// tap: the press's own modifiers count.
TEST_F(GameMenu, a_quick_alt_return_tap_toggles_full_screen_and_chooses_nothing)
{
    push(key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
    push(key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT));
    push(key(SDL_KEYUP, SDLK_LALT, KMOD_NONE));
    SDL_SetModState(KMOD_NONE);
    push(key(SDL_KEYDOWN, SDLK_F12, KMOD_NONE));
    std::string chosen;
    EXPECT_TRUE(choose({"a.qv2", "b.qv2"}, &chosen));
    EXPECT_EQ(chosen, "");
    EXPECT_TRUE(display_state().full_screen);
    ASSERT_NE(display_state().screen, nullptr);
    EXPECT_NE(display_state().screen->flags & SDL_FULLSCREEN, 0u);

    // Return without Alt chooses, even with Alt still held in SDL's state.
    SDL_SetModState(KMOD_LALT);
    push(key(SDL_KEYDOWN, SDLK_DOWN, KMOD_NONE));
    push(key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE));
    EXPECT_TRUE(choose({"a.qv2", "b.qv2"}, &chosen));
    EXPECT_EQ(chosen, "b.qv2");
}

// A name wider than the window is cut with "..." to fit it, and choosing
// it still answers the whole name.
TEST_F(GameMenu, a_long_name_is_cut_to_the_window_and_still_chosen_whole)
{
    give_font();
    const std::string long_name = std::string(300, 'W') + ".qv2";
    push(key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE));
    std::string chosen;
    ASSERT_TRUE(choose({long_name, "b.qv2"}, &chosen));
    EXPECT_EQ(said, "");
    EXPECT_EQ(chosen, long_name);

    // The picture the menu left: the long name, white, on the first line.
    SDL_Surface* screen = display_state().screen;
    ASSERT_EQ(screen->w, 640);
    ASSERT_EQ(SDL_LockSurface(screen), 0);
    int left = screen->w, right = -1;
    for (int y = 96; y < 112; ++y)
        for (int x = 0; x < screen->w; ++x)
            if (static_cast<Uint32*>(screen->pixels)[y * screen->pitch / 4 + x] ==
                SDL_MapRGB(screen->format, 255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    SDL_UnlockSurface(screen);
    EXPECT_GE(left, 8);
    EXPECT_LT(right, screen->w - 8);
    EXPECT_GT(right - left, screen->w / 2) << "most of the width is used";
}

}  // namespace
}  // namespace qrv2
