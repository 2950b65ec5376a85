/*
 * Lists every map of the edited game as one row under another: a framed picture, then the map's
 * name and its room and variable counts. map_rows lays out the rows, and cycle, content_size and
 * draw_content each rebuild that layout from the game, so a row's picture, text and click areas
 * always agree. A right press on a name or a picture opens a menu, and deletions chosen there are
 * done only after the walk over the rows ends. The buttons add a map, switch the picture style
 * shared through the selection, and run the whole game as a preview.
 */
#include "editor/level/MapList.h"

#include "editor/level/level_helpers.h"
#include "editor/shell/Application.h"
#include "editor/ui/MessageDialog.h"
#include "editor/ui/TextDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/clock.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/sdl_start.h"

#include <algorithm>
#include <string>

namespace qrv2 {
namespace {

enum ButtonId { NEW_MAP = 1, FRAMES_MINIATURES = 2, PREVIEW = 3 };

// One tile of 16 pixels becomes one pixel.
constexpr float picture_zoom = 1.0f / 16.0f;

// A map with a null name is shown and measured as empty text.
const char* name_of(const Map& map) { return map.name ? map.name : ""; }

}  // namespace

std::vector<MapRow> map_rows(const Game& game, int fh)
{
    std::vector<MapRow> rows;
    // Rows start fh + 7 pixels down, below the heading, and each row starts 12 pixels after the
    // one before ends; with fh = 12 and two maps 64 high, the tops are 19 and 95.
    int y = fh + 7;
    for (auto* node = game.maps.first(); node; node = node->next()) {
        int x0, y0, x1, y1;
        node->item()->placed_bounds(&x0, &y0, &x1, &y1);
        // A span under 64 still gets a 64-pixel area, so an empty or tiny map keeps a picture that
        // can be clicked; bounds 0..100 by 0..40 give a row 100 wide and 64 high.
        MapRow row{node->item(), y, std::max(x1 - x0, 64), std::max(y1 - y0, 64)};
        rows.push_back(row);
        y += row.height + 12;
    }
    return rows;
}

MapList::MapList(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : Pane(x, y, w, h, font), app(app)
{
    add_button(150, 0, 100, 12, "NEW MAP", NEW_MAP);
    add_button(260, 0, 120, 12, "FRAMES/MINIATURES", FRAMES_MINIATURES);
    add_button(390, 0, 100, 12, "PREVIEW", PREVIEW);
}

bool MapList::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    // Only a fresh right press inside the view does anything here; the Pane handles its own
    // buttons first.
    if (!is_fresh_press(mouse_right) || !is_mouse_in_view()) return true;
    const int fh = TTF_FontHeight(font);
    // Maps chosen for deletion wait here, because deleting inside the loop would free maps that
    // the rest of the rows still point at.
    std::vector<Map*> doomed;
    for (const MapRow& row : map_rows(*app->game, fh)) {
        // The name column starts 12 pixels right of the picture area, the same x that draw_content
        // uses.
        const int name_x = row.width + 12;
        if (mouse_y >= row.y && mouse_y <= row.y + fh && mouse_x >= name_x &&
            mouse_x <= name_x + text_width(name_of(*row.map), font))
            name_menu(*row.map, doomed);
        else if (mouse_y >= row.y && mouse_y <= row.y + row.height && mouse_x >= 0 &&
                 mouse_x <= row.width)
            picture_menu(*row.map, doomed);
    }
    for (Map* map : doomed) delete_map(*app, map);
    return true;
}

void MapList::name_menu(Map& map, std::vector<Map*>& doomed)
{
    int answer = 0;
    {
        int mx = 0, my = 0;
        place_at_mouse(200, 60, &mx, &my);
        MessageDialog menu(mx, my, 200, 50, "Choose action:", "Edit name", "Delete", &answer,
                           font);
        menu.run();
    }
    if (answer == 1) {
        std::string name = name_of(map);
        // The name dialog is four fifths of the screen wide, so long names stay visible.
        const int width = display_state().settings->screen_width * 4 / 5;
        int dx = 0, dy = 0;
        place_at_mouse(width, 60, &dx, &dy);
        TextDialog dialog(dx, dy, width, 60, "Enter map name:", &name, 128, " ", font);
        dialog.run();
        // An empty name would leave no row text to press again: the old
        // name stays.
        if (!name.empty()) replace_text(&map.name, name.c_str());
        // The pane repaints even when the name was left as it was.
        mark_dirty();
    } else if (answer == 2) {
        doomed.push_back(&map);
        mark_dirty();
    }
}

void MapList::picture_menu(Map& map, std::vector<Map*>& doomed)
{
    int answer = 0;
    {
        // The 200-wide menu opens 110 pixels left of the mouse, with its top no lower than 60
        // above the pane's bottom; x is then held between 0 and the pane's right edge minus 220,
        // so a mouse x of 50 gives -60, which becomes 0.
        int mx = current_mouse.x - 110;
        int my = std::min(current_mouse.y, y + h - 60);
        mx = std::max(std::min(mx, x + w - 220), 0);
        MessageDialog menu(mx, my, 200, 50, "Choose action:", "Edit map", "Delete", &answer,
                           font);
        menu.run();
    }
    if (answer == 1) {
        // Edit map makes this the selected map and switches the editor to the MAP view, repainting
        // every pane.
        app->selection.map = &map;
        app->view = ViewMode::MAP;
        app->mark_all_dirty();
    } else if (answer == 2) {
        doomed.push_back(&map);
        mark_dirty();
    }
}

bool MapList::event(const SDL_Event& event)
{
    scroll_by_key(*this, event);
    return true;
}

void MapList::content_size(int* width, int* height)
{
    const int fh = TTF_FontHeight(font);
    // The text column is at least as wide as the wider three-digit count label, so counts up to
    // 999 never widen the content.
    const int counts = std::max(text_width("Rooms: 000", font), text_width("Variables: 000", font));
    // ch starts at the same value as map_rows' y and grows by the same amounts, so the height
    // reaches the last row's end plus its 12-pixel gap.
    int cw = 0, ch = fh + 7;
    for (const MapRow& row : map_rows(*app->game, fh)) {
        const int text = std::max(counts, text_width(name_of(*row.map), font));
        cw = std::max(cw, row.width + 12 + text);
        ch += row.height + 12;
    }
    Pane::content_size(width, height);
    *width = std::max(*width, cw);
    *height = std::max(*height, ch);
}

void MapList::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                           int content_height)
{
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    const int fh = TTF_FontHeight(font);
    draw_text("GAME MAPS:", font, 255, 255, 255, cache, 3 - origin_x, 3 - origin_y);
    for (const MapRow& row : map_rows(*app->game, fh)) {
        const Map& map = *row.map;
        const int top = row.y - origin_y;
        // The frame is 4 pixels larger than the picture area, and the picture is drawn 2 pixels
        // inside it.
        draw_rect(cache, 3 - origin_x, top, row.width + 4, row.height + 4, 0xFFFFFF);
        if (app->selection.show_miniatures)
            map.draw_overview(cache, 5 - origin_x, top + 2, picture_zoom);
        else
            map.draw_room_frames(cache, 5 - origin_x, top + 2, picture_zoom);
        const int text_x = row.width + 12 - origin_x;
        const std::string rooms = "Rooms: " + std::to_string(map.rooms.length());
        const std::string variables = "Variables: " + std::to_string(map.variables.length());
        draw_text(name_of(map), font, 255, 255, 255, cache, text_x, top);
        // The name, the room count and the variable count are stacked fh + 2 pixels apart.
        draw_text(rooms.c_str(), font, 255, 255, 255, cache, text_x, top + fh + 2);
        draw_text(variables.c_str(), font, 255, 255, 255, cache, text_x, top + 2 * fh + 4);
    }
}

bool MapList::button(int id)
{
    switch (id) {
    case NEW_MAP: new_map(); break;
    case FRAMES_MINIATURES:
        // Flips the setting that draw_content reads to choose between miniatures and room frames.
        app->selection.show_miniatures = !app->selection.show_miniatures;
        mark_dirty();
        break;
    case PREVIEW: preview(); break;
    default: break;
    }
    return true;
}

void MapList::new_map()
{
    Game& game = *app->game;
    // The predicate reports whether any map already has a candidate name, so first_free_name
    // returns a name that no map has.
    const std::string name = first_free_name("new_map", [&](const char* candidate) {
        for (auto* node = game.maps.first(); node; node = node->next())
            if (node->item()->has_name(candidate)) return true;
        return false;
    });
    game.maps.append(new Map(name.c_str(), &game));
    mark_dirty();
}

void MapList::preview()
{
    // Runs the edited game in a runtime instance that uses the editor's clock and rest functions;
    // run returns only when the preview ends.
    ApplicationInstance run(app->game.get());
    run.clock = ui_ticks;
    run.rest = ui_rest;
    run.run(app->statistics);
    // The editor's mode is back; the panes paint from their caches.
}

}  // namespace qrv2
