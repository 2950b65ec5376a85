/*
 * Tests the game view's map list pane: its row layout from map_rows, the hit testing of right
 * clicks on a row's picture and name, the NEW MAP, FRAMES/MINIATURES and PREVIEW buttons, the name
 * entry, deleting maps, and key scrolling. The free helpers append maps and rooms straight into
 * the game's lists, and map_names reads the names back in list order. Expected positions come from
 * MapRow values that row() recomputes from the game on each call. The saved text of the game,
 * compared before and after a click, shows when a click changed nothing.
 */
#include "editor/level/MapList.h"

#include "foundation/font_text.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/Room.h"
#include "model/script/Variable.h"
#include "tests/editor/level/lists_fixture.h"

#include <algorithm>
#include <vector>

namespace qrv2::test {
namespace {

using S = PaneSlot;

Map* add_map(Game& game, const char* name)
{
    Map* map = new Map(name, &game);
    game.maps.append(map);
    return map;
}

Room* add_room(Map& map, int gx, int gy, int w, int h)
{
    Room* room = new Room(&map, w, h);
    room->grid_x = gx;
    room->grid_y = gy;
    map.rooms.append(room);
    return room;
}

std::vector<std::string> map_names(const Game& game)
{
    std::vector<std::string> names;
    for (auto* node = game.maps.first(); node; node = node->next())
        names.push_back(node->item()->name ? node->item()->name : "");
    return names;
}

class MapListTest : public ListsTest {
public:
    int fh() const { return font_height(); }
    // Recomputed on every call, so it reflects maps added or removed since.
    MapRow row(int i) { return map_rows(game(), fh())[size_t(i)]; }
};

TEST_F(MapListTest, rows_have_picture_areas_of_at_least_64_tiles)
{
    struct RoomAt {
        int x, y, w, h;
    };
    struct Case {
        const char* name;
        std::vector<RoomAt> rooms;
        int width, height;
    };
    // "150 by 40" spans x -50 to 100, which is 150 wide, and y 5 to 45, which is 40 high and
    // raised to 64. The unplaced 100 by 100 room adds nothing.
    const Case cases[] = {
        {"no room", {}, 64, 64},
        {"only an unplaced room", {{Room::unplaced, Room::unplaced, 100, 100}}, 64, 64},
        {"small placed rooms", {{0, 0, 10, 10}, {30, 40, 20, 10}}, 64, 64},
        {"150 by 40", {{-50, 5, 100, 40}, {50, 5, 50, 20}}, 150, 64},
        {"tall", {{0, -10, 4, 90}}, 64, 90},
    };
    // The first row starts at font height plus 7; each later row starts the previous height plus
    // 12 below.
    int y = fh() + 7;
    int i = 0;
    // All maps are added before any row is read, since the rows depend on every map before them.
    for (const Case& c : cases) {
        Map* map = add_map(game(), c.name);
        for (const RoomAt& r : c.rooms) add_room(*map, r.x, r.y, r.w, r.h);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MapRow r = row(i++);
        EXPECT_EQ(r.y, y);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        y += c.height + 12;
    }
    int cw = 0, ch = 0;
    pane<MapList>(S::map_list).content_size(&cw, &ch);
    // The content height equals the y just past the last row.
    EXPECT_EQ(ch, y);
}

TEST_F(MapListTest, a_right_click_opens_the_menu_of_the_box_it_hits_and_no_other)
{
    Map* map = add_map(game(), "first");
    add_room(*map, 0, 0, 150, 40);
    add_map(game(), "second");
    const MapRow first = row(0);
    const int name_w = text_width("first", font);
    const std::vector<std::string> name_menu = {"Edit name", "Delete", "Cancel"};
    const std::vector<std::string> picture_menu = {"Edit map", "Delete", "Cancel"};
    struct Case {
        const char* name;
        int mx, my;
        std::vector<std::string> labels;  // empty: no menu
    };
    // The picture box spans x 0 to width and y to y + height, both ends included. The name box
    // starts at width + 12 and spans the text width and one font height, also inclusive. x width +
    // 1 to width + 11 hits nothing.
    const Case cases[] = {
        {"picture's left edge", 0, first.y, picture_menu},
        {"picture's right and bottom edges", first.width, first.y + first.height, picture_menu},
        {"one pixel right of the picture", first.width + 1, first.y + 5, {}},
        {"in the gap before the name", first.width + 11, first.y + 2, {}},
        {"name's first column", first.width + 12, first.y, name_menu},
        {"name's last column", first.width + 12 + name_w, first.y + fh(), name_menu},
        {"past the name", first.width + 13 + name_w, first.y + 2, {}},
        {"below the name, beside the picture", first.width + 14, first.y + fh() + 1, {}},
        {"between the rows", 10, first.y + first.height + 6, {}},
        {"second row's picture", 10, row(1).y + 3, picture_menu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DialogAnswer> answers;
        // A hit is answered with Cancel; a miss gets no answers, since no menu should open.
        if (!c.labels.empty()) answers.push_back(menu("Choose action:", "Cancel"));
        const std::string before = saved();
        ScriptedRunner runner(mouse, answers);
        click(S::map_list, c.mx, c.my, SDL_BUTTON_RMASK);
        if (!c.labels.empty() && runner.seen.size() == 1) {
            EXPECT_EQ(runner.seen[0].labels, c.labels);
            // The action menu is 200 by 50.
            EXPECT_EQ(runner.seen[0].rect.w, 200);
            EXPECT_EQ(runner.seen[0].rect.h, 50);
        }
        // Neither a hit followed by Cancel nor a miss changes the game or leaves the GAME view.
        EXPECT_EQ(saved(), before);
        EXPECT_EQ(app->view, ViewMode::GAME);
    }
}

TEST_F(MapListTest, new_map_takes_the_first_free_name_at_the_end)
{
    struct Case {
        std::vector<const char*> before;
        const char* added;
    };
    // The new map is appended after the existing ones with the first free name: new_map, else
    // new_map_1 when new_map is taken, else new_map_2.
    const Case cases[] = {
        {{}, "new_map"},
        {{"new_map", "new_map_2"}, "new_map_1"},
        {{"new_map_1", "NEW_MAP", "new_map"}, "new_map_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        game().maps.clear();
        for (const char* name : c.before) add_map(game(), name);
        press(S::map_list, "NEW MAP");
        std::vector<std::string> expected(c.before.begin(), c.before.end());
        expected.push_back(c.added);
        EXPECT_EQ(map_names(game()), expected);
    }
}

TEST_F(MapListTest, edit_name_replaces_the_name_with_what_the_entry_allows)
{
    const std::string long_name(140, 'n');
    struct Case {
        const char* name;
        std::string keys;
        std::string expected;
    };
    // The entry starts with the old name. Blanks are dropped, so "a b c" becomes "abc". Input
    // stops at 128 characters, so "old" plus 125 of the 140 typed characters is kept. An empty
    // entry or no key keeps "old".
    const Case cases[] = {
        {"typed after the old name", "_2\n", "old_2"},
        {"blanks are not taken", "\b\b\ba b c\n", "abc"},
        {"at most 128 characters", long_name + "\n", "old" + std::string(125, 'n')},
        {"emptied, the old name stays", "\b\b\b\n", "old"},
        {"closed without a key", "", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game().maps.clear();
        add_map(game(), "old");
        {
            ScriptedRunner runner(mouse, {menu("Choose action:", "Edit name"),
                                          DialogAnswer("Enter map name:", typed(c.keys))});
            // x width + 13 lies inside the name's box.
            click(S::map_list, row(0).width + 13, row(0).y + 2, SDL_BUTTON_RMASK);
            ASSERT_EQ(runner.seen.size(), 2u);
            EXPECT_EQ(runner.seen[1].rect.w, 640);
        }
        EXPECT_EQ(map_names(game()), std::vector<std::string>{c.expected});
    }
}

TEST_F(MapListTest, edit_map_opens_the_map_view_on_it)
{
    add_map(game(), "first");
    Map* second = add_map(game(), "second");
    ScriptedRunner runner(mouse, {menu("Choose action:", "Edit map")});
    // Row 1's picture is at least 64 pixels tall, so y + 20 hits it.
    click(S::map_list, 20, row(1).y + 20, SDL_BUTTON_RMASK);
    EXPECT_EQ(app->selection.map, second);
    EXPECT_EQ(app->view, ViewMode::MAP);
}

TEST_F(MapListTest, delete_from_either_menu_removes_the_map_and_what_pointed_into_it)
{
    struct Case {
        const char* name;
        bool on_name;
        const char* choice;
        bool current;  // the doomed map is the current one
    };
    const Case cases[] = {
        {"picture menu, current map", false, "Delete", true},
        {"name menu, current map", true, "Delete", true},
        {"another map", false, "Delete", false},
        {"Cancel", true, "Cancel", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->selection.map = nullptr;
        app->selection.room = nullptr;
        game().maps.clear();
        Map* kept = add_map(game(), "kept");
        Room* kept_room = add_room(*kept, 0, 0, 8, 8);
        Map* doomed = add_map(game(), "doomed");
        // A variable, a placed room and an unplaced room, so the saved-text comparison shows that
        // each leaves with the map.
        doomed->variables.append(new Variable("v", 1));
        Room* placed = add_room(*doomed, 0, 0, 8, 8);
        Room* unplaced = add_room(*doomed, Room::unplaced, Room::unplaced, 4, 4);
        // In the current cases, the selection and the room being placed all point into the doomed
        // map.
        app->selection.map = c.current ? doomed : kept;
        app->selection.room = c.current ? placed : kept_room;
        app->map_view.room_to_place = c.current ? unplaced : nullptr;
        const std::string before = saved();
        {
            ScriptedRunner runner(mouse, {menu("Choose action:", c.choice)});
            const MapRow r = row(1);
            // The name is hit at width + 14 and the picture at x 30.
            click(S::map_list, c.on_name ? r.width + 14 : 30, r.y + 4, SDL_BUTTON_RMASK);
        }
        if (std::string(c.choice) == "Cancel") {
            EXPECT_EQ(saved(), before);
            EXPECT_EQ(app->selection.map, doomed);
            continue;
        }
        // The same game without the doomed map, saved alike.
        Game expected;
        Map* copy = new Map("kept", &expected);
        expected.maps.append(copy);
        add_room(*copy, 0, 0, 8, 8);
        EXPECT_EQ(saved(), saved_text(expected, 1));
        // The selection is cleared only when it pointed into the deleted map.
        EXPECT_EQ(app->selection.map, c.current ? nullptr : kept);
        EXPECT_EQ(app->selection.room, c.current ? nullptr : kept_room);
        EXPECT_EQ(app->map_view.room_to_place, nullptr);
    }
}

TEST_F(MapListTest, frames_and_miniatures_switch_the_pictures_style)
{
    Map* map = add_map(game(), "m");
    add_room(*map, 0, 0, 64, 64);
    // A flat frame fills the room's box with its light border colour.
    const MapRow r = row(0);
    // One pixel inside the room's box, which starts at x 5 and row y + 2.
    const int px = 5 + 1, py = r.y + 2 + 1;
    EXPECT_TRUE(app->selection.show_miniatures);
    const Uint32 miniature = pixel(S::map_list, px, py);
    press(S::map_list, "FRAMES/MINIATURES");
    EXPECT_FALSE(app->selection.show_miniatures);
    const Uint32 frame = pixel(S::map_list, px, py);
    EXPECT_NE(frame, miniature);
    EXPECT_EQ(pixel(S::map_list, 3, r.y), 0xFFFFFFu);  // the white outline
    press(S::map_list, "FRAMES/MINIATURES");
    EXPECT_TRUE(app->selection.show_miniatures);
    EXPECT_EQ(pixel(S::map_list, px, py), miniature);
}

TEST_F(MapListTest, keys_scroll_the_list_only_while_it_holds_the_focus)
{
    // Twelve maps are more than the pane shows at once, so it can scroll.
    for (int i = 0; i < 12; ++i) add_map(game(), ("map" + std::to_string(i)).c_str());
    MapList& list = pane<MapList>(S::map_list);
    app->draw(screen);
    ASSERT_EQ(list.scroll_y, 0);  // the rows do not fit: scroll bars
    struct Case {
        SDLKey key;
        bool focused;
        int scroll_y;
    };
    // Down scrolls 16; Page Down then adds 256 to reach 272; Up goes back to 256; Page Up stops at
    // 0, as does Up at the top. Without focus, Down does nothing.
    const Case cases[] = {
        {SDLK_DOWN, true, 16},     {SDLK_PAGEDOWN, true, 272}, {SDLK_UP, true, 256},
        {SDLK_PAGEUP, true, 0},    {SDLK_UP, true, 0},         {SDLK_DOWN, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        focused_pane = c.focused ? &list : nullptr;
        app->event(key_event(c.key));
        mouse.x = mouse.y = 0;  // away from the list
        app->cycle();
        app->draw(screen);
        EXPECT_EQ(list.scroll_y, c.scroll_y);
    }
}

TEST_F(MapListTest, preview_runs_the_game_in_its_own_mode_and_the_editor_gets_its_own_back)
{
    Game& g = game();
    // The game's screen_x and screen_y variables ask for a 320 by 240 mode.
    for (auto* node = g.application_variables.first(); node; node = node->next()) {
        Variable& v = *node->item();
        if (v.has_name("screen_x")) v.int_value = 320;
        if (v.has_name("screen_y")) v.int_value = 240;
    }
    std::vector<std::pair<int, int>> modes;
    // Each clock read records the video mode then in use and returns 20 times the read count, so
    // preview time moves forward.
    clock.script = [&modes](int read) {
        if (SDL_Surface* s = SDL_GetVideoSurface()) modes.emplace_back(s->w, s->h);
        return Uint32(20 * read);
    };
    press(S::map_list, "PREVIEW");
    EXPECT_NE(std::find(modes.begin(), modes.end(), std::make_pair(320, 240)), modes.end());
    SDL_Surface* after = SDL_GetVideoSurface();
    ASSERT_NE(after, nullptr);
    // After the preview, the editor's 800 by 600 mode is back and the display state holds the same
    // surface.
    EXPECT_EQ(after->w, 800);
    EXPECT_EQ(after->h, 600);
    EXPECT_EQ(display_state().screen, after);
}

}  // namespace
}  // namespace qrv2::test
