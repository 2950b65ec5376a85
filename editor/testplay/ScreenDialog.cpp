/*
 * Edits the run's screen settings through pointers into the caller's state, so every button takes
 * effect at once. The constructor builds one "%i - %s" line per player into a check list, marks
 * the players whose width is nonzero, and lays the viewports out. layout_viewports rebuilds every
 * player's rectangle from the marks, the resolution, the MSG band and the debug flag, and resets
 * each zoom to 1. cycle lays out again when the list's marks or scroll change, and turns a click
 * on a scaled preview rectangle into a zoom step. draw_content paints those rectangles through
 * preview_rect.
 */
#include "editor/testplay/ScreenDialog.h"

#include "editor/testplay/protocol/Network.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace qrv2 {

namespace {

// Top-left corner of the preview area in content pixels; preview_rect and draw_content both size
// that area as w - 150 by h - 70.
constexpr int preview_x = 140;
constexpr int preview_y = 50;

// A new[] copy of the text, of the kind player_lines holds.
char* new_text(const char* text)
{
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

}  // namespace

// Steps stay exact in float, so 1.875 goes to 2.0, 2.0 to 2.5, 7.5 to 8.0, and 8.0 stays put.
float zoom_in(float zoom)
{
    if (zoom < 2.0f) return zoom + 0.125f;
    if (zoom < 8.0f) return zoom + 0.5f;
    return zoom;
}

// Mirrors zoom_in, so in and out retrace the same steps: 2.5 goes to 2.0, 2.0 to 1.875, 0.25 to
// 0.125, and 0.125 stays put.
float zoom_out(float zoom)
{
    if (zoom > 2.0f) return zoom - 0.5f;
    if (zoom > 0.125f) return zoom - 0.125f;
    return zoom;
}

ScreenDialog::ScreenDialog(int x, int y, int w, int h, List<Player>* player_list_in,
                           int* width_in, int* height_in, int* hardware_in, bool* msg_in,
                           bool* fps_in, bool debug_in, TTF_Font* font)
    : Dialog(x, y, w, h, font),
      players(player_list_in),
      run_width(width_in),
      run_height(height_in),
      hardware(hardware_in),
      msg(msg_in),
      fps(fps_in),
      debug(debug_in)
{
    add_button(10, 10, 100, 12, "RESOLUTION", resolution_id);
    add_button(10, 30, 60, 12, "RENDER", render_id);
    add_button(170, 10, 60, 12, "MSG", msg_id);
    add_button(170, 30, 60, 12, "FPS", fps_id);
    add_button(20, h - 18, 80, 12, "ACCEPT", accept_id);
    add_button(120, h - 18, 80, 12, "CANCEL", cancel_id);
    // This runs in the constructor, so merely building the dialog widens the caller's screen. It
    // comes before the layout, so the cells use the new width.
    if (debug && *run_width < 640) {
        *run_width = 640;
        *run_height = 480;
    }
    // Line i belongs to player i, so the list's mark indices are player indices.
    for (int i = 0; i < players->length(); i++) {
        char line[128];
        std::snprintf(line, sizeof line, "%i - %s", i, players->at(i)->name);
        player_lines.append(new_text(line));
    }
    player_list.reset(new CheckListBox(10, 50, 120, h - 70, &player_lines, font));
    for (int i = 0; i < players->length(); i++)
        if (players->at(i)->w != 0) player_list->mark_at(i);
    layout_viewports();
}

ScreenDialog::~ScreenDialog()
{
    // The list box was given player_lines and is released first.
    player_list.reset();
}

void ScreenDialog::layout_viewports()
{
    // Every player is cleared first, so unmarked ones end with width 0, which cycle and
    // draw_content skip.
    for (int i = 0; i < players->length(); i++) {
        Player* player = players->at(i);
        player->x = player->y = 0;
        player->w = player->h = 0;
        player->zoom = 1.0f;
    }
    List<int> chosen = player_list->marked_indices();
    int n = chosen.length();
    if (n == 0) return;
    // In a normal run with MSG on, a 64-pixel band at the top is kept free; a debugging run
    // ignores it.
    int top = *msg ? 64 : 0;
    // For example, n of 1 or 2 gives 1 row, n of 3 to 8 gives 2 rows, and n of 9 gives 3 rows.
    int rows = static_cast<int>(std::ceil(std::sqrt(n / 2.0)));
    // For example, 480 high with MSG on and 2 rows gives (480 - 64) / 2 = 208.
    int row_height = debug ? 320 / rows : (*run_height - top) / rows;
    int placed = 0;
    for (int row = 0; row < rows; row++) {
        // The remainder goes one each to the last rows.
        int in_row = n / rows + (row >= rows - n % rows ? 1 : 0);
        // A debugging run keeps the left 100 pixels free, hence the + 100 on x below.
        int cell = debug ? (*run_width - 100) / in_row : *run_width / in_row;
        for (int column = 0; column < in_row; column++, placed++) {
            Player* player = players->at(*chosen.at(placed));
            if (!player) continue;
            player->x = static_cast<std::int16_t>(debug ? cell * column + 100 : cell * column);
            player->y = static_cast<std::int16_t>(debug ? row_height * row
                                                        : row_height * row + top);
            // The - 1 leaves a one-pixel gap between neighbouring viewports.
            player->w = static_cast<std::uint16_t>(cell - 1);
            player->h = static_cast<std::uint16_t>(row_height - 1);
        }
    }
}

SDL_Rect ScreenDialog::preview_rect(const Player& player) const
{
    // For example, a 320 x 220 dialog gives a 170 x 150 area. On a 640 x 480 run, a viewport at x
    // 320 lands at 140 + 320 * 170 / 640 = 225. A zero run size is treated as 1.
    int pw = w - 150, ph = h - 70;
    int rw = *run_width > 0 ? *run_width : 1;
    int rh = *run_height > 0 ? *run_height : 1;
    SDL_Rect rect;
    rect.x = Sint16(preview_x + player.x * pw / rw);
    rect.y = Sint16(preview_y + player.y * ph / rh);
    rect.w = Uint16(player.w * pw / rw);
    rect.h = Uint16(player.h * ph / rh);
    return rect;
}

bool ScreenDialog::cycle(int screen_x, int screen_y)
{
    if (!Pane::cycle(screen_x, screen_y)) return false;
    // Snapshot so that a change made by the list box's own cycle can be detected; the box sits at
    // 10, 50 within the dialog.
    std::vector<Uint8> marks_before = player_list->marks;
    int scroll_before = player_list->scroll_y;
    player_list->cycle(screen_x + 10, screen_y + 50);
    // Laying out again also resets every zoom to 1.
    if (player_list->marks != marks_before || player_list->scroll_y != scroll_before) {
        layout_viewports();
        mark_dirty();
    }
    bool left = is_fresh_press(mouse_left);
    bool right = is_fresh_press(mouse_right);
    // A left press zooms in and a right press zooms out, on each shown viewport whose preview
    // rectangle holds the mouse.
    if ((left || right) && mouse_x >= 0 && mouse_y >= 0 && mouse_x < w && mouse_y < h) {
        for (int i = 0; i < players->length(); i++) {
            Player* player = players->at(i);
            if (player->w == 0) continue;
            SDL_Rect r = preview_rect(*player);
            if (mouse_x >= r.x && mouse_x < r.x + r.w && mouse_y >= r.y && mouse_y < r.y + r.h)
                player->zoom = left ? zoom_in(player->zoom) : zoom_out(player->zoom);
        }
        mark_dirty();
    }
    return true;
}

void ScreenDialog::content_size(int* width, int* height)
{
    // Never smaller than the dialog itself.
    int own_w = *width, own_h = *height;
    Pane::content_size(&own_w, &own_h);
    *width = own_w > w ? own_w : w;
    *height = own_h > h ? own_h : h;
}

void ScreenDialog::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                int content_width, int content_height)
{
    draw_frame_and_buttons(cache, origin_x, origin_y, content_width, content_height, "");
    char text[64];
    std::snprintf(text, sizeof text, "%ix%i", *run_width, *run_height);
    draw_text(text, font, 255, 255, 255, cache, 120 - origin_x, 12 - origin_y);
    draw_text(*hardware ? "HW" : "SW", font, 255, 255, 255, cache, 80 - origin_x, 32 - origin_y);
    draw_text(*msg ? "ON" : "OFF", font, 255, 255, 255, cache, 250 - origin_x, 12 - origin_y);
    draw_text(*fps ? "ON" : "OFF", font, 255, 255, 255, cache, 250 - origin_x, 32 - origin_y);
    player_list->draw(cache, 10 - origin_x, 50 - origin_y, 120, h - 70);
    SDL_Rect area{Sint16(preview_x - origin_x), Sint16(preview_y - origin_y), Uint16(w - 150),
                  Uint16(h - 70)};
    // The area is blanked before the rectangles are drawn over it.
    SDL_FillRect(cache, &area, 0);
    for (int i = 0; i < players->length(); i++) {
        const Player* player = players->at(i);
        if (player->w == 0) continue;
        SDL_Rect r = preview_rect(*player);
        r.x = Sint16(r.x - origin_x);
        r.y = Sint16(r.y - origin_y);
        // The lighter fill followed by the darker inner fill leaves a one-pixel border; a
        // rectangle too small for an inner part stays solid.
        SDL_FillRect(cache, &r, 0x3F3FFF);
        if (r.w > 2 && r.h > 2) {
            SDL_Rect inner{Sint16(r.x + 1), Sint16(r.y + 1), Uint16(r.w - 2), Uint16(r.h - 2)};
            SDL_FillRect(cache, &inner, 0x3F3F7F);
        }
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(player->zoom));
        draw_text_centered(text, font, 255, 255, 255, cache, r.x + r.w / 2,
                           r.y + r.h / 2 - 5);
    }
}

bool ScreenDialog::button(int id)
{
    switch (id) {
    // Both only close the dialog; the settings were already written.
    case accept_id:
    case cancel_id:
        return false;
    case resolution_id: {
        int width = 640, height = 480;
        // Cycles 320, 512, 640, 800, 1024 and back to 320; any other width goes to 640 x 480. In a
        // debugging run, 1024 leads to 640, so 320 and 512 are skipped.
        switch (*run_width) {
        case 320: width = 512, height = 384; break;
        case 512: width = 640, height = 480; break;
        case 640: width = 800, height = 600; break;
        case 800: width = 1024, height = 768; break;
        case 1024: width = 320, height = 240; break;
        default: break;
        }
        if (debug && width < 640) width = 640, height = 480;
        *run_width = width;
        *run_height = height;
        layout_viewports();
        break;
    }
    case render_id:
        *hardware = *hardware ? 0 : 1;
        break;
    case msg_id:
        *msg = !*msg;
        // MSG changes the top band, so the viewports are laid out again; FPS does not affect the
        // layout.
        layout_viewports();
        break;
    case fps_id:
        *fps = !*fps;
        break;
    // Unknown ids leave the dialog open without a redraw.
    default:
        return true;
    }
    mark_dirty();
    return true;
}

}  // namespace qrv2
