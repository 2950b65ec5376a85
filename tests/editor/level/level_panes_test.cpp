// The editor's full set of panes, as Qrv2Editor builds them, on the shell's
// small game and on an empty one.
#include "editor/app/editor_panes.h"
#include "editor/shell/view_layout.h"
#include "tests/editor/shell/shell_fixture.h"

#include <gtest/gtest.h>

namespace qrv2::test {
namespace {

class EditorPanesTest : public ShellTest {};

TEST_F(EditorPanesTest, every_view_steps_and_draws_with_its_records_chosen_or_not)
{
    start(editor_pane_makers());
    ScriptedRunner runner(mouse, {});  // no pane may open a dialog unasked
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        app->map = chosen ? map : nullptr;
        app->room = chosen ? room : nullptr;
        app->interface = chosen ? ui : nullptr;
        app->object_type = chosen ? type : nullptr;
        for (ViewMode view : {ViewMode::GAME, ViewMode::MAP, ViewMode::ROOM, ViewMode::OBJECT,
                              ViewMode::GRABBER, ViewMode::INTERFACE}) {
            SCOPED_TRACE(int(view));
            app->view = view;
            mouse.x = 400, mouse.y = 300, mouse.buttons = 0;
            EXPECT_TRUE(app->cycle());
            app->draw(screen);
            EXPECT_EQ(app->view, view);
        }
    }
}

}  // namespace
}  // namespace qrv2::test
