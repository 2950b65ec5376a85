// The player in a real window on a private X server, played by synthetic
// keys. Skipped, saying why, where Xvfb or the X tools are missing.
#include "model/records/Game.h"
#include "model/records/game_file.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "tests/model/script/script_fixture.h"
#include "tests/player/engine_process.h"
#include "tests/player/xvfb_display.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace qrv2 {
namespace {

class Xvfb : public testing::Test {
protected:
    void SetUp() override
    {
        std::string skip = test::start_x_display(&display);
        if (!skip.empty()) GTEST_SKIP() << skip;
    }

    test::Environment x_environment() const
    {
        return {{"DISPLAY", display->display()}, {"SDL_VIDEODRIVER", "x11"}};
    }

    std::unique_ptr<test::XvfbDisplay> display;
};

// A game that runs until the user ends it, in a window of its own size.
void write_lasting_game(const std::string& path, int screen_x, int screen_y)
{
    Game game;
    first_variable(game.application_variables, "screen_x")->set_int(screen_x);
    first_variable(game.application_variables, "screen_y")->set_int(screen_y);
    game.state_scripts[0] = test::tree<Action>("PAUSE ( INTEGER 1000000 )");
    ASSERT_TRUE(save_game_file(game, path.c_str()));
}

bool has_colour_in_rows(const test::Screenshot& shot, int y0, int y1, int level)
{
    for (int y = y0; y < y1 && y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.at(x, y) == test::Rgba{level, level, level, 255}) return true;
    return false;
}

TEST_F(Xvfb, the_menu_lists_two_games_and_down_return_starts_the_second_until_f12)
{
    test::TempDir dir;
    write_lasting_game(dir.file("first.qv2"), 640, 480);
    write_lasting_game(dir.file("second.qv2"), 400, 300);
    std::filesystem::create_directories(dir.file("fonts"));
    std::filesystem::copy_file(QRV2_FREE_FONT, dir.file("fonts/lucon.ttf"));

    test::EngineProcess engine(dir.path(), x_environment());
    std::string window = display->wait_for_window("Qrv2 engine");
    ASSERT_FALSE(window.empty()) << engine.wait(1).errors;
    EXPECT_EQ(display->window_size(window), "640x480");
    // The title, the selected first name in white, the second in grey.
    const test::Screenshot menu = test::wait_for_screenshot(
        *display, window, [](const test::Screenshot& s) { return has_colour_in_rows(s, 112, 128, 128); });
    EXPECT_TRUE(has_colour_in_rows(menu, 64, 80, 255));
    EXPECT_TRUE(has_colour_in_rows(menu, 96, 112, 255));
    EXPECT_FALSE(has_colour_in_rows(menu, 96, 112, 128));
    EXPECT_TRUE(has_colour_in_rows(menu, 112, 128, 128));
    EXPECT_FALSE(has_colour_in_rows(menu, 128, 480, 128));  // two names only

    display->run("xdotool windowfocus --sync " + window);
    display->run("xdotool key Down Return");
    const std::string game = display->wait_for_window("Qrv2 engine", "400x300");
    ASSERT_FALSE(game.empty()) << display->window_size(window);
    EXPECT_TRUE(engine.running());

    display->run("xdotool windowfocus --sync " + game);
    display->run("xdotool key F12");
    test::EngineResult result = engine.wait(20);
    EXPECT_EQ(result.status, 0) << result.errors;
}

// Without fonts/lucon.ttf the menu says so once and draws no text, but keys
// still work.
TEST_F(Xvfb, the_menu_without_its_font_shows_no_text_and_still_ends_on_f12)
{
    test::TempDir dir;
    write_lasting_game(dir.file("first.qv2"), 640, 480);
    write_lasting_game(dir.file("second.qv2"), 400, 300);

    test::EngineProcess engine(dir.path(), x_environment());
    std::string window = display->wait_for_window("Qrv2 engine");
    ASSERT_FALSE(window.empty()) << engine.wait(1).errors;
    // The menu has begun once it has said that it has no font; only then
    // can the absence of its texts show anything.
    const std::string said = "Qrv2 engine: no menu font fonts/lucon.ttf";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (engine.errors_so_far().find(said) == std::string::npos && engine.running() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(engine.errors_so_far().find(said), std::string::npos) << engine.errors_so_far();
    // Its loop flips the screen at once and keeps flipping it: a few frames
    // later every shot shows what it draws.
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        test::Screenshot menu = test::take_screenshot(*display, window);
        ASSERT_EQ(menu.width, 640);
        ASSERT_EQ(menu.height, 480);
        EXPECT_FALSE(has_colour_in_rows(menu, 0, menu.height, 255));
        EXPECT_FALSE(has_colour_in_rows(menu, 0, menu.height, 128));
    }

    display->run("xdotool windowfocus --sync " + window);
    display->run("xdotool key F12");
    test::EngineResult result = engine.wait(20);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.errors.find("Qrv2 engine: no menu font fonts/lucon.ttf"), std::string::npos)
        << result.errors;
}

bool has_colour(const test::Screenshot& shot, test::Rgba colour)
{
    for (const test::Rgba& pixel : shot.pixels)
        if (pixel == colour) return true;
    return false;
}

// The demo's first room with the hero in it. With QRV2_SCREENSHOT set to a
// path, the screenshot is also written there as a PNG (the README's).
TEST_F(Xvfb, the_demo_shows_its_first_room_with_the_hero_after_return)
{
    test::EngineProcess engine(QRV2_DEMO_DIR, x_environment());
    std::string window = display->wait_for_window("Qrv2 engine");
    ASSERT_FALSE(window.empty()) << engine.wait(1).errors;
    display->run("xdotool windowfocus --sync " + window);
    // The title waits for Return to go down while it runs, read from the
    // keyboard at its steps: pressed once the title shows its menu (PLAY in
    // yellow), and held until the room shows, however slow the steps come.
    // The zoomed yellow line is smoothed: its brightest pixels are a darker yellow.
    const auto shows_yellow = [](const test::Screenshot& s) {
        for (const test::Rgba& pixel : s.pixels)
            if (pixel.r >= 150 && pixel.g >= 130 && pixel.b <= 70) return true;
        return false;
    };
    const test::Screenshot title = test::wait_for_screenshot(*display, window, shows_yellow);
    ASSERT_TRUE(shows_yellow(title)) << "no title menu: " << engine.errors_so_far();
    const test::Rgba shirt{0x2A, 0x6A, 0xD8, 255}, grass{0x3A, 0xB8, 0x3A, 255};
    display->run("xdotool keydown Return");
    const test::Screenshot shot = test::wait_for_screenshot(*display, window, [&](const test::Screenshot& s) {
        return has_colour(s, shirt) && has_colour(s, grass);
    });
    display->run("xdotool keyup Return");
    EXPECT_TRUE(has_colour(shot, grass)) << "no ground on the screen";
    EXPECT_TRUE(has_colour(shot, shirt)) << "no hero on the screen";
    if (const char* path = std::getenv("QRV2_SCREENSHOT"); path && shot.width > 0)
        test::save_png(path, shot.width, shot.height, [&](int x, int y) { return shot.at(x, y); });

    display->run("xdotool key F12");
    test::EngineResult result = engine.wait(20);
    EXPECT_EQ(result.status, 0) << result.errors;
}

}  // namespace
}  // namespace qrv2
