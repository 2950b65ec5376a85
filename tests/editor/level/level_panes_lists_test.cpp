// The editor's own makers put the GAME, MAP, GRABBER and OBJECT views'
// lists where the Application steps them.
#include "editor/app/editor_panes.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "tests/editor/level/lists_fixture.h"

#include <functional>

namespace qrv2::test {
namespace {

using S = PaneSlot;

class EditorListsTest : public ListsTest {
public:
    PaneMakers makers() override { return editor_pane_makers(); }
};

TEST_F(EditorListsTest, each_list_answers_its_own_button_in_its_view)
{
    Map* map = new Map("m", &game());
    game().maps.append(map);
    struct Case {
        ViewMode view;
        PaneSlot slot;
        const char* label;
        std::function<int()> count;  // goes up by one
    };
    const Case cases[] = {
        {ViewMode::GAME, S::map_list, "NEW MAP", [&] { return game().maps.length(); }},
        {ViewMode::MAP, S::room_list, "NEW ROOM", [&] { return map->rooms.length(); }},
        {ViewMode::MAP, S::map_grid, "FRAMES/MINIATURES",
         [&] { return app->selection.show_miniatures ? 0 : 1; }},
        {ViewMode::OBJECT, S::object_list, "NEW OBJECT",
         [&] { return game().object_types.length(); }},
        {ViewMode::OBJECT, S::bitmap_list, "+", [&] { return app->selection.tile_bank; }},
        {ViewMode::GRABBER, S::grabber_grid_bar, "GRID",
         [&] { return app->grabber_view.grab_grid; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        app->view = c.view;
        app->selection.map = map;
        const int before = c.count();
        press(c.slot, c.label);
        EXPECT_EQ(c.count(), before + 1);
    }
    // The canvas takes the first corner of a grab.
    app->view = ViewMode::GRABBER;
    app->grabber_view.grab_image.reset(create_surface(0, 16, 16, true));
    click(S::grabber_canvas, 2, 2);
    EXPECT_EQ(app->grabber_view.grab_step, 1);
}

}  // namespace
}  // namespace qrv2::test
