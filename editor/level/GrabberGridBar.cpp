/*
 * Shows and changes the Application's grab grid. GRID steps through the six power-of-two sizes,
 * and CUSTOM asks for a width and height and switches to the custom grid (index -1). draw_content
 * reads the grid through grab_grid_label and the snapped cursor from the GrabberCanvas in the
 * grabber_canvas slot, so both read-outs follow what the canvas last computed.
 */
#include "editor/level/GrabberGridBar.h"

#include "editor/level/GrabberCanvas.h"
#include "editor/shell/Application.h"
#include "editor/ui/NumberDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"

#include <algorithm>
#include <cstdio>

namespace qrv2 {
namespace {

enum ButtonId { GRID = 1, CUSTOM = 2 };

// One size of the custom grid: what was typed when it is at least 1, else
// the size it had (at least 1), so that snapping never divides by zero.
int ask_grid_side(const char* title, int previous, TTF_Font* font)
{
    // typed starts at 0, so if the entry writes nothing, the previous size is kept.
    int typed = 0;
    int x = 0, y = 0;
    place_at_mouse(140, 60, &x, &y);
    NumberDialog dialog(x, y, 140, 60, title, &typed, 3, font);
    dialog.run();
    if (typed >= 1) return typed;
    return previous >= 1 ? previous : 1;
}

}  // namespace

const char* grab_grid_label(const Application& app, char* buffer, int size)
{
    int width = 1, height = 1;
    grab_grid_size(app, &width, &height);
    // snprintf cuts the label to fit size, terminator included.
    std::snprintf(buffer, size_t(size), "%ix%i", width, height);
    return buffer;
}

GrabberGridBar::GrabberGridBar(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : Pane(x, y, w, h, font), app(app)
{
    add_button(160, 0, 100, 12, "GRID", GRID);
    add_button(360, 0, 100, 12, "CUSTOM", CUSTOM);
}

const GrabberCanvas& GrabberGridBar::canvas() const
{
    return *static_cast<const GrabberCanvas*>(app->pane(PaneSlot::grabber_canvas));
}

bool GrabberGridBar::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    return true;
}

void GrabberGridBar::content_size(int* width, int* height)
{
    Pane::content_size(width, height);
    *height = std::max(*height, 4 + TTF_FontHeight(font));
}

bool GrabberGridBar::button(int id)
{
    if (id == GRID) {
        // GRID steps 0 to 5 and back to 0; from the custom grid (-1) it goes to 0, which is 1
        // pixel.
        app->grabber_view.grab_grid =
            app->grabber_view.grab_grid < 0 || app->grabber_view.grab_grid >= 5
                ? 0
                : app->grabber_view.grab_grid + 1;
        mark_dirty();
    } else if (id == CUSTOM) {
        custom_grid();
    }
    return false;
}

void GrabberGridBar::custom_grid()
{
    app->grabber_view.grab_grid_w = ask_grid_side("X grid:", app->grabber_view.grab_grid_w, font);
    app->grabber_view.grab_grid_h = ask_grid_side("Y grid:", app->grabber_view.grab_grid_h, font);
    // Both sides are at least 1, from ask_grid_side, before the grid switches to custom.
    app->grabber_view.grab_grid = -1;
    mark_dirty();
}

void GrabberGridBar::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                  int content_width, int content_height)
{
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    // Without a grab image, the bar draws only its buttons, with no read-outs.
    if (!app->grabber_view.grab_image) return;
    char text[64];
    draw_text(grab_grid_label(*app, text, sizeof text), font, 255, 255, 255, cache,
              270 - origin_x, 4 - origin_y);
    const GrabberCanvas& grab = canvas();
    if (!grab.is_cursor_on_image()) return;
    // %.4i pads to four digits: a cursor at 8, 16 shows "X: 0008 Y:0016".
    std::snprintf(text, sizeof text, "X: %.4i Y:%.4i", grab.cursor_x, grab.cursor_y);
    draw_text(text, font, 255, 255, 255, cache, 4 - origin_x, 4 - origin_y);
}

}  // namespace qrv2
