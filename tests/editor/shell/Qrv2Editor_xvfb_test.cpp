// The editor in a real window on a private X server, driven by xdotool.
// Skipped, saying why, where Xvfb or the X tools are missing.
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/game_file.h"
#include "model/script/Variable.h"
#include "tests/editor/shell/editor_window.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

namespace qrv2 {
namespace {

std::string without_id_low(const std::string& text)
{
    return std::regex_replace(text, std::regex("ID_LOW [0-9]+\n"), "ID_LOW\n");
}

std::string model_save(const Game& game)
{
    std::FILE* file = std::tmpfile();
    game.save(file, 0);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(char(c));
    std::fclose(file);
    return text;
}

class EditorXvfb : public testing::Test {
protected:
    void SetUp() override
    {
        std::string skip = x.start_display();
        if (!skip.empty()) GTEST_SKIP() << skip;
        ASSERT_TRUE(x.start_editor(dir.path()));
        display = x.display.get();
        editor = x.editor.get();
        window = x.window;
    }

    void click(int x_at, int y_at) { x.press(x_at, y_at); }
    void answer_chooser(const std::string& name) { x.answer_chooser(name); }
    bool wait_for_file(const std::string& path) { return x.wait_for_file(path); }

    test::TempDir dir;
    test::EditorWindow x;
    test::XvfbDisplay* display = nullptr;
    test::EngineProcess* editor = nullptr;
    std::string window;
};

bool is(const test::Screenshot& shot, int x, int y, test::Rgba colour)
{
    return x < shot.width && y < shot.height && shot.at(x, y) == colour;
}

TEST_F(EditorXvfb, starts_in_the_game_view_with_its_separators_and_title_bar)
{
    const test::Rgba white{255, 255, 255, 255}, face{0, 0, 207, 255};
    const test::Screenshot shot = test::wait_for_screenshot(
        *display, window, [&](const test::Screenshot& s) { return is(s, 520, 300, white); });
    EXPECT_EQ(display->window_size(window), "800x600");
    EXPECT_TRUE(is(shot, 520, 300, white)) << "no vertical separator";
    EXPECT_TRUE(is(shot, 700, 300, white)) << "no horizontal separator";
    EXPECT_FALSE(is(shot, 700, 200, white));
    EXPECT_TRUE(is(shot, 420, 2, face)) << "no caption at the title bar's right";
    test::EngineResult result = x.end_editor();
    EXPECT_EQ(result.status, 0) << result.errors;
}

// Pixels of the map list's first picture (its frame's inside at 5, 42 ..
// 85, 105) that are neither black nor white: the rooms drawn in it.
int picture_pixels(const test::Screenshot& shot)
{
    int count = 0;
    for (int y = 42; y < 106 && y < shot.height; ++y)
        for (int x = 5; x < 86 && x < shot.width; ++x) {
            const test::Rgba c = shot.at(x, y);
            if (!(c == test::Rgba{0, 0, 0, 255}) && !(c == test::Rgba{255, 255, 255, 255})) ++count;
        }
    return count;
}

// As make editor starts it: in the demo's folder, where default.qv2 is the
// demo. With QRV2_SCREENSHOT set to a path, the screenshot is also written
// there as a PNG (the README's).
TEST(EditorDemo, opens_default_qv2_and_shows_the_demos_map_in_the_game_view)
{
    test::EditorWindow x;
    std::string skip = x.start_display();
    if (!skip.empty()) GTEST_SKIP() << skip;
    test::TempDir dir;
    for (const char* part : {"default.qv2", "gfx", "sfx", "sound"})
        std::filesystem::copy(std::string(QRV2_DEMO_DIR) + "/" + part, dir.file(part),
                              std::filesystem::copy_options::recursive);
    ASSERT_TRUE(x.start_editor(dir.path()));
    const test::Screenshot shot = test::wait_for_screenshot(
        *x.display, x.window, [](const test::Screenshot& s) { return picture_pixels(s) >= 50; });
    EXPECT_GE(picture_pixels(shot), 50) << "no rooms in the map's picture";
    if (const char* path = std::getenv("QRV2_SCREENSHOT"); path && shot.width > 0)
        test::save_png(path, shot.width, shot.height, [&](int px, int py) { return shot.at(px, py); });
    test::EngineResult result = x.end_editor();
    EXPECT_EQ(result.status, 0) << result.errors;
}

TEST_F(EditorXvfb, a_loaded_game_saves_to_a_new_name_as_the_model_saves_it)
{
    Game fixture;
    fixture.maps.append(new Map("from_the_test", &fixture));
    fixture.game_variables.append(new Variable("lives", 3));
    ASSERT_TRUE(save_game_file(fixture, dir.file("fixture.qv2").c_str()));

    click(96, 8);  // LOAD
    answer_chooser("fixture.qv2");
    click(160, 8);  // SAVE
    answer_chooser("copy.qv2");
    ASSERT_TRUE(wait_for_file(dir.file("copy.qv2"))) << editor->wait(1).errors;
    std::unique_ptr<Game> loaded = load_game_file(dir.file("fixture.qv2").c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(without_id_low(test::TempDir::read(dir.file("copy.qv2"))),
              without_id_low(model_save(*loaded)));
    EXPECT_TRUE(editor->running());
}

// Ctrl+J would type a line feed into a name that the game file keeps on a
// line of its own; the entry takes printable characters only, so the game
// saves, loads back and saves the same again.
TEST_F(EditorXvfb, a_name_typed_with_ctrl_j_saves_and_loads_back)
{
    Game fixture;
    fixture.maps.append(new Map("old_name", &fixture));
    ASSERT_TRUE(save_game_file(fixture, dir.file("fixture.qv2").c_str()));
    click(96, 8);  // LOAD
    answer_chooser("fixture.qv2");

    // A right press on the map's name (right of its 64-pixel picture, in
    // the first row of the map list at 0, 20), then "Edit name" of the
    // menu that opens under the mouse.
    x.press(80, 43, 3);
    click(15, 43 + 36);
    const std::string title = x.wait_for_dialog();
    display->run("xdotool key --delay 30 BackSpace BackSpace BackSpace BackSpace BackSpace "
                 "BackSpace BackSpace BackSpace");
    display->run("xdotool type --delay 30 new");
    display->run("xdotool key --delay 30 ctrl+j ctrl+m Tab");
    display->run("xdotool type --delay 30 name");
    display->run("xdotool key Return");
    ASSERT_TRUE(x.wait_for_close(title));

    click(160, 8);  // SAVE
    answer_chooser("saved.qv2");
    ASSERT_TRUE(wait_for_file(dir.file("saved.qv2"))) << editor->wait(1).errors;
    std::unique_ptr<Game> saved = load_game_file(dir.file("saved.qv2").c_str());
    ASSERT_NE(saved, nullptr) << test::TempDir::read(dir.file("saved.qv2"));
    ASSERT_EQ(saved->maps.length(), 1);
    EXPECT_STREQ(saved->maps.get(0)->name, "newname");

    // The editor loads it back: a failed LOAD would leave its message over
    // the title bar and no second file.
    click(96, 8);  // LOAD
    answer_chooser("saved.qv2");
    click(160, 8);  // SAVE
    answer_chooser("again.qv2");
    ASSERT_TRUE(wait_for_file(dir.file("again.qv2"))) << editor->wait(1).errors;
    EXPECT_EQ(without_id_low(test::TempDir::read(dir.file("again.qv2"))),
              without_id_low(test::TempDir::read(dir.file("saved.qv2"))));
    EXPECT_TRUE(editor->running());
}

TEST_F(EditorXvfb, f12_in_the_file_chooser_closes_only_it_and_a_second_ends_the_editor)
{
    click(96, 8);  // LOAD
    const std::string title = x.wait_for_dialog();
    display->run("xdotool key F12");
    ASSERT_TRUE(x.wait_for_close(title));
    EXPECT_TRUE(x.wait_for_step()) << "the editor did not go on";
    EXPECT_TRUE(editor->running());
    test::EngineResult result = x.end_editor();
    EXPECT_EQ(result.status, 0) << result.errors;
}

}  // namespace
}  // namespace qrv2
