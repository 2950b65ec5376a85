// The ROOM view in the real editor on a private X server, driven by xdotool:
// a room opened from the MAP view gets one object by REGION and is saved,
// and its PREVIEW runs the game through the test-play launcher.
// Skipped, saying why, where Xvfb or the X tools are missing. Screen places
// come from the editor's own layout and dialogs, measured in this process.
#include "editor/shell/Application.h"
#include "editor/shell/view_layout.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/Font.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/records/TileSource.h"
#include "model/records/game_file.h"
#include "runtime/sdl_start.h"
#include "tests/model/records/test_media.h"
#include "tests/editor/shell/editor_window.h"
#include "tests/support/TempDir.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace qrv2 {
namespace {

struct Point {
    int x, y;
};

class RoomViewXvfb : public testing::Test {
protected:
    void SetUp() override
    {
        std::string skip = x.start_display();
        if (!skip.empty()) GTEST_SKIP() << skip;
        std::filesystem::create_directories(dir.file("measure"));
        // The editor's screen and interface font in this process too (on the
        // dummy driver), to measure where its panes and dialogs lie.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        ASSERT_EQ(TTF_Init(), 0);
        saved_display = display_state();
        display_state().settings = &editor_settings;
        ASSERT_NE(set_program_video_mode(false), nullptr);
        {
            test::WorkingDir in(dir.file("measure"));
            std::filesystem::create_directories(dir.file("measure/fonts"));
            std::filesystem::copy_file(QRV2_FREE_FONT, dir.file("measure/fonts/lucon.ttf"));
            font = std::make_unique<Font>("lucon.ttf", 10);
        }
        ASSERT_NE(font->ttf(), nullptr);
        {
            test::WorkingDir empty(dir.file("measure"));  // no default.qv2 here
            layout_app = std::make_unique<Application>(font->ttf(), PaneMakers{});
        }
    }
    void TearDown() override
    {
        layout_app.reset();
        font.reset();
        if (TTF_WasInit()) TTF_Quit();
        SDL_Quit();
        display_state() = saved_display;
    }

    // default.qv2: one map with one unplaced room, and the type "crate"
    // whose one bitmap is cut from a picture the test makes.
    void write_fixture()
    {
        test::WorkingDir in(dir.path());
        SDL_Surface* picture = test::make_surface(16, 16, 200, 40, 40);
        test::save_bmp(picture, dir.file("crate.bmp"));
        SDL_FreeSurface(picture);
        Game game;
        auto* source = new TileSource("crate.bmp");
        ASSERT_NE(source->image, nullptr);
        game.tile_sources.append(source);
        auto* tile = new Tile(0, 0, 16, 16, source->image.get(), source->path);
        game.tile_banks[0].append(tile);
        auto* crate = new ObjectType("crate");
        crate->frame_count = 1;
        crate->frame_tiles.push_back(tile);
        crate->hot_spot_x.push_back({});
        crate->hot_spot_y.push_back({});
        crate->hot_spot_count.push_back(1);
        game.object_types.append(crate);
        auto* map = new Map("level", &game);
        game.maps.append(map);
        map->rooms.append(new Room(map, 6, 5));
        ASSERT_TRUE(save_game_file(game, dir.file("default.qv2").c_str()));
    }
    // A press that the editor sees (1 left, 3 right).
    void press(Point at, int button = 1) { x.press(at.x, at.y, button); }
    // The screen point of content point (cx, cy) of a pane whose content
    // fits it.
    Point in_pane(ViewMode view, PaneSlot slot, int cx, int cy)
    {
        for (const PanePlace& place : view_layout(*layout_app, view, 800, 600).panes)
            if (place.slot == slot) return {place.rect.x + cx, place.rect.y + cy};
        ADD_FAILURE() << "no such pane";
        return {0, 0};
    }
    // The middle of an option of a menu opened at the mouse at.
    Point menu_option(Point at, const char* options, const char* label)
    {
        current_mouse = MouseSample{0, at.x, at.y};
        int answer = 0;
        MenuDialog menu(-1, -1, 0, 0, "Choose action:", options, &answer, font->ttf());
        current_mouse = MouseSample{};
        for (auto* node = menu.buttons.first(); node; node = node->next())
            if (std::string(node->item()->label) == label)
                return {menu.x + node->item()->x + node->item()->width / 2,
                        menu.y + node->item()->y + node->item()->height / 2};
        ADD_FAILURE() << "no option " << label;
        return {0, 0};
    }
    // From the GAME view to the ROOM view of the fixture's room.
    void open_room()
    {
        const int fh = TTF_FontHeight(font->ttf());
        // GAME view: the map's picture, "Edit map" (the menu's first button,
        // its left edge held at the screen's).
        const Point map_picture = in_pane(ViewMode::GAME, PaneSlot::map_list, 30, fh + 37);
        press(map_picture, 3);
        press({14, map_picture.y + 36});
        // MAP view: the unplaced room's picture, "Edit room".
        const Point room_picture = in_pane(ViewMode::MAP, PaneSlot::room_list, 8, fh + 9);
        press(room_picture, 3);
        press(menu_option(room_picture, "Place in map\nEdit room\nCopy\nDelete\n", "Edit room"));
    }
    // Waits for the editor's window, or its test run's, to show at a size
    // (a window of its own each time the video starts anew).
    bool wait_for_size(const std::string& size) { return x.follow_window(size); }

    test::TempDir dir;
    test::EditorWindow x;
    DisplayState saved_display;
    std::unique_ptr<Font> font;
    std::unique_ptr<Application> layout_app;
};

TEST_F(RoomViewXvfb, a_region_press_in_an_opened_room_saves_one_placement_at_the_snapped_point)
{
    write_fixture();
    ASSERT_TRUE(x.start_editor(dir.path()));
    const int fh = TTF_FontHeight(font->ttf());
    open_room();
    // ROOM view: the palette lists the object types; the first row is the crate.
    press(in_pane(ViewMode::ROOM, PaneSlot::room_palette, 10, 5));
    press(in_pane(ViewMode::ROOM, PaneSlot::room_palette, 3, fh + 27));
    // REGION on grid 1x1 at room point (40, 41): the 16 x 16 box centred there.
    press(in_pane(ViewMode::ROOM, PaneSlot::room_canvas, 42, 43));
    press({160, 8});  // SAVE
    x.answer_chooser("room.qv2");
    ASSERT_TRUE(x.wait_for_file(dir.file("room.qv2"))) << x.editor->wait(1).errors;

    std::unique_ptr<Game> saved;
    {
        test::WorkingDir in(dir.path());
        saved = load_game_file("room.qv2");
    }
    ASSERT_NE(saved, nullptr);
    Room* room = saved->maps.get(0)->rooms.get(0);
    int placements = 0;
    for (int p = 0; p < Room::max_planes; ++p)
        placements += room->object_placements[p].length() + room->tile_placements[p].length();
    EXPECT_EQ(placements, 1);
    ObjectPlacement* placed = room->object_placements[0].get(0);
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed->type, nullptr);
    EXPECT_TRUE(placed->type->has_name("crate"));
    EXPECT_EQ(placed->x, 32);
    EXPECT_EQ(placed->y, 33);
    EXPECT_TRUE(x.editor->running());
}

TEST_F(RoomViewXvfb, preview_runs_the_game_and_f12_comes_back_to_the_launcher)
{
    write_fixture();
    ASSERT_TRUE(x.start_editor(dir.path()));
    open_room();
    // The edit panel's PREVIEW opens the launcher at (40, 40), 300 x 300;
    // its PREVIEW and BACK lie 34 and 14 pixels above its bottom.
    press(in_pane(ViewMode::ROOM, PaneSlot::room_edit_panel, 174, 111));
    press({100, 306});
    ASSERT_TRUE(wait_for_size("640x480")) << x.editor->wait(1).errors;
    x.display->run("xdotool key F12");
    ASSERT_TRUE(wait_for_size("800x600")) << x.editor->wait(1).errors;
    EXPECT_TRUE(x.editor->running());
    press({100, 326});  // BACK
    test::EngineResult result = x.end_editor();
    EXPECT_EQ(result.status, 0) << result.errors;
}

// Where keyboard focus follows the pointer (this display has no window
// manager), the debug run's window lost every key once the pointer, which
// the debugger is driven with, left it: Escape must still end the run.
TEST_F(RoomViewXvfb, a_debug_run_keeps_the_keys_when_the_pointer_leaves_its_window)
{
    write_fixture();
    ASSERT_TRUE(x.start_editor(dir.path()));
    open_room();
    press(in_pane(ViewMode::ROOM, PaneSlot::room_edit_panel, 174, 111));
    press({65, 285});  // the launcher's DEBUG box
    press({100, 306});
    ASSERT_TRUE(wait_for_size("640x480")) << x.display->window_size(x.window);
    // RUN, pressed once the run has seen the pointer on it; then the pointer
    // goes away past the window's bottom right corner, and Escape once the
    // run has seen it go (its window, holding the pointer, stops it at the
    // edge; a window that did not would never see it move).
    ASSERT_TRUE(x.press(20, 110));
    ASSERT_TRUE(x.move_toward(700, 550));
    x.display->run("xdotool key Escape");
    ASSERT_TRUE(wait_for_size("800x600")) << x.display->window_size(x.window);
    press({100, 326});  // the launcher's BACK
    test::EngineResult result = x.end_editor();
    EXPECT_EQ(result.status, 0) << result.errors;
}

}  // namespace
}  // namespace qrv2
