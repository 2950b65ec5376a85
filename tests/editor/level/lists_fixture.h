// Test support for the GAME, MAP, GRABBER and OBJECT views' lists: an
// Application whose panes are the shell's and this folder's, stepped through
// its own cycle with the test mouse, on fixture games built in code.
#pragma once

#include "editor/level/BitmapList.h"
#include "editor/level/GrabberCanvas.h"
#include "editor/level/GrabberGridBar.h"
#include "editor/level/MapGrid.h"
#include "editor/level/MapList.h"
#include "editor/level/ObjectList.h"
#include "editor/level/RoomList.h"
#include "editor/shell/view_layout.h"
#include "editor/ui/FileDialog.h"
#include "foundation/drawing.h"
#include "tests/editor/shell/shell_fixture.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <string>

namespace qrv2::test {

struct ScreenPoint {
    int x, y;
};

// The shell's panes and this folder's lists only, so that the lists are
// tested apart from the other panes of their views.
inline PaneMakers list_makers()
{
    using S = PaneSlot;
    PaneMakers makers = default_pane_makers();
    makers[S::map_list] = pane_maker<MapList>();
    makers[S::map_grid] = pane_maker<MapGrid>();
    makers[S::room_list] = pane_maker<RoomList>();
    makers[S::object_list] = pane_maker<ObjectList>();
    makers[S::bitmap_list] = pane_maker<BitmapList>();
    makers[S::grabber_canvas] = pane_maker<GrabberCanvas>();
    makers[S::grabber_grid_bar] = pane_maker<GrabberGridBar>();
    return makers;
}

// The file chooser's answer as its accept button leaves it.
inline DialogAnswer chosen_file(const std::string& path)
{
    return DialogAnswer("Choose a file from where to grab", {}, {}, [path](Dialog& dialog) {
        auto& chooser = static_cast<FileDialog&>(dialog);
        *chooser.path = path;
        chooser.answered = true;
        return false;
    });
}

// A menu answered by the label of its option.
inline DialogAnswer menu(const char* title, const char* option)
{
    return DialogAnswer(title, {}, {option});
}

class ListsTest : public UiTest {
public:
    void SetUp() override
    {
        UiTest::SetUp();
        app = std::make_unique<Application>(font, makers());
    }
    virtual PaneMakers makers() { return list_makers(); }
    void TearDown() override
    {
        app.reset();
        UiTest::TearDown();
    }

    Game& game() { return *app->game; }
    template <class P>
    P& pane(PaneSlot slot)
    {
        return *static_cast<P*>(app->pane(slot));
    }
    // The pane's screen corner in the current view.
    SDL_Rect place_of(PaneSlot slot) const
    {
        for (const PanePlace& place : view_layout(*app, app->view, 800, 600).panes)
            if (place.slot == slot) return place.rect;
        ADD_FAILURE() << "the pane is not in the current view";
        return SDL_Rect{};
    }
    // Paints the current view (on the screen of the current video mode)
    // and answers the screen point of content point (cx, cy) of the pane.
    ScreenPoint screen_point(PaneSlot slot, int cx, int cy)
    {
        app->draw(SDL_GetVideoSurface());
        const SDL_Rect at = place_of(slot);
        const Pane* shown = app->pane(slot);
        // A cycle takes a scroll position of -1 (content that fits) as 0.
        return ScreenPoint{at.x + cx - std::max(shown->scroll_x, 0),
                         at.y + cy - std::max(shown->scroll_y, 0)};
    }
    // Puts the mouse over content point (cx, cy) of the pane and steps the
    // Application once with held.
    void step_at(PaneSlot slot, int cx, int cy, Uint8 held)
    {
        const ScreenPoint p = screen_point(slot, cx, cy);
        step_screen(p, held);
    }
    void step_screen(ScreenPoint p, Uint8 held)
    {
        mouse.x = p.x;
        mouse.y = p.y;
        mouse.buttons = held;
        app->cycle();
    }
    // A press and release of a mouse button at content point (cx, cy); the
    // mouse stays there when the press changes the view.
    void click(PaneSlot slot, int cx, int cy, Uint8 button = SDL_BUTTON_LMASK)
    {
        const ScreenPoint p = screen_point(slot, cx, cy);
        step_screen(p, 0);
        step_screen(p, button);
        app->draw(SDL_GetVideoSurface());
        step_screen(p, 0);
        app->draw(SDL_GetVideoSurface());
    }
    // A press of the pane's button with that label.
    void press(PaneSlot slot, const char* label)
    {
        for (auto* node = app->pane(slot)->buttons.first(); node; node = node->next()) {
            const Button& b = *node->item();
            if (std::string(label) == b.label) {
                click(slot, b.x + b.width / 2, b.y + b.height / 2);
                return;
            }
        }
        ADD_FAILURE() << "no button " << label;
    }
    // The pixel at content point (cx, cy) of the pane's cache, as last
    // painted (content that fits is cached whole).
    Uint32 pixel(PaneSlot slot, int cx, int cy)
    {
        app->draw(SDL_GetVideoSurface());
        const Pane& shown = *app->pane(slot);
        return get_pixel(shown.cache.get(), cx - std::max(shown.scroll_x, 0),
                         cy - std::max(shown.scroll_y, 0)) &
               0xFFFFFF;
    }
    std::string saved() { return saved_text(game(), 1); }

    // Writes a w by h BMP of the colours (0xRRGGBB) into the test's folder,
    // the working directory, and answers its name.
    std::string write_image(const std::string& name, int w, int h,
                            const std::function<Uint32(int x, int y)>& colour)
    {
        SurfacePtr image(SDL_CreateRGBSurface(0, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) put_pixel(image.get(), x, y, colour(x, y));
        EXPECT_EQ(SDL_SaveBMP(image.get(), dir.file(name).c_str()), 0);
        return name;
    }
    // NEW BITMAP of the OBJECT view's bitmap list on that file, or Regrab
    // of the bitmap whose row is at content y.
    void open_grabber(const std::string& name, int regrab_row_y = -1)
    {
        app->view = ViewMode::OBJECT;
        app->object_view.bitmaps_shown = true;
        if (regrab_row_y < 0) {
            ScriptedRunner runner(mouse, {chosen_file(name)});
            press(PaneSlot::bitmap_list, "NEW BITMAP");
        } else {
            ScriptedRunner runner(mouse, {menu("Choose action:", "Regrab"), chosen_file(name)});
            click(PaneSlot::bitmap_list, 3, regrab_row_y + 2, SDL_BUTTON_RMASK);
        }
    }

    std::unique_ptr<Application> app;
};

}  // namespace qrv2::test
