// The editor's full set of panes, as Qrv2Editor builds them, on the shell's
// small game and on an empty one.
#include "editor/app/editor_panes.h"
#include "editor/shell/view_layout.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "runtime/ApplicationInstance.h"
#include "tests/editor/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace qrv2::test {
namespace {

class EditorPanesTest : public ShellTest {};

constexpr ViewMode all_views[] = {ViewMode::GAME,   ViewMode::MAP,     ViewMode::ROOM,
                                  ViewMode::OBJECT, ViewMode::GRABBER, ViewMode::INTERFACE};

TEST_F(EditorPanesTest, every_view_steps_and_draws_with_its_records_chosen_or_not)
{
    start(editor_pane_makers());
    ScriptedRunner runner(mouse, {});  // no pane may open a dialog unasked
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        app->selection.map = chosen ? map : nullptr;
        app->selection.room = chosen ? room : nullptr;
        app->interface_view.interface = chosen ? ui : nullptr;
        app->object_view.object_type = chosen ? type : nullptr;
        for (ViewMode view : all_views) {
            SCOPED_TRACE(int(view));
            app->view = view;
            mouse.x = 400, mouse.y = 300, mouse.buttons = 0;
            EXPECT_TRUE(app->cycle());
            app->draw(screen);
            EXPECT_EQ(app->view, view);
        }
    }
}

// The frame as the editor drew it while it cleared the whole screen first:
// black, then the view's lines, panes and tabs in their order, the pointer
// and the frame-rate line.
void draw_after_clearing(Application& app, SDL_Surface* screen)
{
    SDL_FillRect(screen, nullptr, 0);
    const ViewLayout layout = view_layout(app, app.view, screen->w, screen->h);
    // Lines point by point, as they were drawn then.
    auto lines = [&] {
        for (const SeparatorLine& line : layout.lines)
            draw_thick_line(screen, line.x1, line.y1, line.x2, line.y2, 0xFFFFFF, 1);
    };
    if (layout.lines_first) lines();
    for (const PanePlace& place : layout.panes)
        app.pane(place.slot)->draw(screen, place.rect.x, place.rect.y, place.rect.w, place.rect.h);
    if (layout.has_tabs) {
        SDL_SetClipRect(screen, nullptr);
        draw_button(screen, *app.object_view.bitmaps_tab, app.font, app.object_view.bitmaps_shown);
        draw_button(screen, *app.object_view.samples_tab, app.font, !app.object_view.bitmaps_shown);
    }
    if (!layout.lines_first) lines();
    SDL_SetClipRect(screen, nullptr);
    draw_mouse_cursor(screen);
    draw_text(frame_rate_line(app.statistics, app.game->font_cache.length()).c_str(), app.font,
              255, 255, 255, screen, screen->w - 100, screen->h - 10);
}

// A frame no longer clears the screen before the panes paint over it: every
// pixel of every view, at its first frame and when idle, is what the frame
// that cleared first gave, whatever the screen held before.
TEST_F(EditorPanesTest, every_view_repaints_each_pixel_as_a_frame_that_cleared_the_screen)
{
    start(editor_pane_makers());
    app->selection.map = map;
    app->selection.room = room;
    app->interface_view.interface = ui;
    app->object_view.object_type = type;
    for (ViewMode view : all_views) {
        SCOPED_TRACE(int(view));
        app->view = view;
        mouse.x = 400, mouse.y = 300, mouse.buttons = 0;
        EXPECT_TRUE(app->cycle());
        for (Uint32 stale : {0x00FF00FFu, 0x00123456u}) {  // first frame, then idle
            SCOPED_TRACE(stale);
            draw_after_clearing(*app, screen);
            const std::vector<Uint32> expected = surface_pixels(screen);
            SDL_FillRect(screen, nullptr, stale);
            app->draw(screen);
            const std::vector<Uint32> drawn = surface_pixels(screen);
            EXPECT_EQ(std::mismatch(drawn.begin(), drawn.end(), expected.begin()).first - drawn.begin(),
                      static_cast<long>(drawn.size()));
        }
    }
}

}  // namespace
}  // namespace qrv2::test
