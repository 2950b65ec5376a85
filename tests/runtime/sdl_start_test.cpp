/*
 * Checks that init_sdl brings up SDL for each program's settings: a 32-bit window of that
 * program's size and caption, only the subsystems it asks for, a hidden cursor, Unicode key
 * translation and an open sound device, all recorded in display_state(). shutdown_sdl must undo
 * all of it, since the cases run one after another in one process. A start that fails must write
 * one line and leave nothing initialised.
 */
#include "runtime/sdl_start.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qrv2 {
namespace {

TEST(init_sdl, opens_each_programs_own_window_subsystems_and_sound)
{
    struct Case {
        const ProgramSettings* settings;
        Uint32 extra_flags;
        int width, height;
        Uint32 subsystems;
        bool full_screen;
    };
    const Case cases[] = {
        {&player_settings, 0, 640, 480, SDL_INIT_VIDEO | SDL_INIT_AUDIO, false},
        {&editor_settings, 0, 800, 600, SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK, false},
        {&player_settings, SDL_FULLSCREEN, 640, 480, SDL_INIT_VIDEO | SDL_INIT_AUDIO, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings->caption);
        testing::internal::CaptureStderr();
        SDL_Surface* screen = init_sdl(*c.settings, c.extra_flags);
        std::string report = testing::internal::GetCapturedStderr();
        ASSERT_NE(screen, nullptr) << report;
        EXPECT_EQ(display_state().screen, screen);
        EXPECT_EQ(screen->w, c.width);
        EXPECT_EQ(screen->h, c.height);
        EXPECT_EQ(screen->format->BitsPerPixel, 32);
        EXPECT_EQ((screen->flags & SDL_FULLSCREEN) != 0, c.full_screen);
        // The no-parachute flag is masked out because it is not a subsystem; of these cases only
        // the editor also expects the joystick.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING) & ~SDL_INIT_NOPARACHUTE, c.subsystems);
        char* caption = nullptr;
        SDL_WM_GetCaption(&caption, nullptr);
        EXPECT_STREQ(caption, c.settings->caption);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
        // Passing -1 queries Unicode translation without changing it; 1 means it is on.
        EXPECT_EQ(SDL_EnableUNICODE(-1), 1);
        EXPECT_TRUE(display_state().sound_open);
        // rfind from position 0 only matches at the start, so the mixer message must be the first
        // thing written.
        EXPECT_EQ(report.rfind("Initializing SDL_mixer.\n", 0), 0u) << report;

        shutdown_sdl();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
        EXPECT_EQ(display_state().screen, nullptr);
        EXPECT_FALSE(display_state().sound_open);
    }
}

TEST(init_sdl, sets_the_programs_own_mode_again_with_the_full_screen_flag)
{
    ASSERT_NE(init_sdl(player_settings, 0), nullptr);
    set_video_mode(320, 200, 0);
    // After a 320x200 mode, the shared full-screen flag makes set_program_video_mode restore the
    // player's 640x480 in full screen.
    display_state().full_screen = true;
    SDL_Surface* screen = set_program_video_mode(false);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, 640);
    EXPECT_EQ(screen->h, 480);
    EXPECT_NE(screen->flags & SDL_FULLSCREEN, 0u);
    // display_state() outlives the test, so the flag is cleared before shutting down.
    display_state().full_screen = false;
    shutdown_sdl();
}

// SDL that cannot start leaves one line and nothing open.
TEST(init_sdl, says_so_in_one_line_when_sdl_cannot_start)
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::string kept = driver ? driver : "";
    // An unknown video driver makes SDL fail to start; the earlier value goes back right after the
    // capture.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    SDL_Surface* screen = init_sdl(player_settings, 0);
    std::string message = testing::internal::GetCapturedStderr();
    setenv("SDL_VIDEODRIVER", kept.c_str(), 1);

    EXPECT_EQ(screen, nullptr);
    EXPECT_EQ(message.rfind("Unable to start SDL: ", 0), 0u) << message;
    // The only newline must be the last character, so the message is exactly one line.
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

}  // namespace
}  // namespace qrv2
