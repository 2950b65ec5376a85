/*
 * Shows the selected map's unplaced rooms as a strip of columns. room_columns gives the one layout
 * shared by the right-click test, the measuring and the drawing, so all three agree. A right click
 * over a room opens a menu to place it, edit it, copy it or delete it. Deletions wait until the
 * loop over the columns ends. NEW ROOM appends a new room to the map.
 */
#include "editor/level/RoomList.h"

#include "editor/level/level_helpers.h"
#include "editor/shell/Application.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "model/records/Map.h"
#include "model/records/Room.h"

#include <algorithm>

namespace qrv2 {
namespace {

// The id handed to add_button and tested in button().
enum ButtonId { NEW_ROOM = 1 };

// Two pixels per tile of 16.
constexpr float list_zoom = 1.0f / 8.0f;

}  // namespace

// Columns run left to right from x = 4, each 2 * width + 8 wide. A room 10 tiles wide at x = 4
// puts the next column at 4 + 20 + 8 = 32.
std::vector<RoomColumn> room_columns(const Map& map)
{
    std::vector<RoomColumn> columns;
    int x = 4;
    for (auto* node = map.rooms.first(); node; node = node->next()) {
        Room* room = node->item();
        // Rooms already placed on the map are left out.
        if (room->is_placed()) continue;
        columns.push_back({room, x});
        x += 2 * room->width() + 8;
    }
    return columns;
}

RoomList::RoomList(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : Pane(x, y, w, h, font), app(app)
{
    add_button(160, 0, 90, 12, "NEW ROOM", NEW_ROOM);
}

bool RoomList::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    // Acts only on the frame the right button goes down, and only inside the view.
    if (!app->selection.map || !is_fresh_press(mouse_right) || !is_mouse_in_view()) return true;
    const int fh = TTF_FontHeight(font);
    std::vector<Room*> doomed;
    for (const RoomColumn& column : room_columns(*app->selection.map)) {
        Room* room = column.room;
        // The hit box spans from fh + 6 down to fh + 2 * height + 10, and from column.x across 2 *
        // width + 4, covering the drawn frame and its border.
        if (mouse_y < fh + 6 || mouse_y > fh + 2 * room->height() + 10 || mouse_x < column.x ||
            mouse_x > column.x + 2 * room->width() + 4)
            continue;
        // answer stays 0 when no item is chosen, which falls to the default below and changes
        // nothing. The menu's block closes it before its choice is acted on.
        int answer = 0;
        {
            MenuDialog menu(-1, -1, 0, 0, "Choose action:",
                            "Place in map\nEdit room\nCopy\nDelete\n", &answer, font);
            menu.run();
        }
        // Every choice ends a placement under way.
        app->map_view.room_to_place = nullptr;
        mark_dirty();
        switch (answer) {
        case 1: app->map_view.room_to_place = room; break;
        case 2: open_room(*app, room); break;
        case 3: copy_room(*room); break;
        // Deleting is put off, so no room is removed from the map while later columns are still
        // being visited.
        case 4: doomed.push_back(room); break;
        default: break;
        }
    }
    for (Room* room : doomed) delete_room(*app, room);
    if (!doomed.empty()) app->mark_all_dirty();
    return true;
}

void RoomList::content_size(int* width, int* height)
{
    // The unplaced rooms change only where the list is marked dirty (or all
    // panes are).
    measure_when_dirty(width, height, [this](int* cw, int* ch) {
        Pane::content_size(cw, ch);
        if (!app->selection.map) return;
        const int fh = TTF_FontHeight(font);
        int columns_width = 4;
        for (const RoomColumn& column : room_columns(*app->selection.map)) {
            // This uses the same width step as room_columns; the height leaves room for the title
            // line and a 12 pixel margin.
            columns_width += 2 * column.room->width() + 8;
            *ch = std::max(*ch, fh + 2 * column.room->height() + 12);
        }
        *cw = std::max(*cw, columns_width);
    });
}

void RoomList::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                            int content_height)
{
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    const int fh = TTF_FontHeight(font);
    if (app->selection.map) {
        for (const RoomColumn& column : room_columns(*app->selection.map)) {
            Room& room = *column.room;
            const int left = column.x - origin_x;
            // At 1/8 zoom, the room's contents are drawn as a miniature, or only its frame,
            // depending on show_miniatures.
            if (app->selection.show_miniatures)
                room.draw(cache, left + 2, fh + 8 - origin_y, list_zoom, nullptr);
            else
                room.draw_frame(cache, left + 2, fh + 8 - origin_y, list_zoom);
            // The room now being placed is framed in red, the others in white.
            draw_rect(cache, left, fh + 6 - origin_y, 2 * room.width() + 3, 2 * room.height() + 3,
                      &room == app->map_view.room_to_place ? 0xFF0000 : 0xFFFFFF);
        }
    }
    draw_text("UNPLACED ROOMS:", font, 255, 255, 255, cache, 3 - origin_x, -origin_y);
}

bool RoomList::button(int id)
{
    if (id == NEW_ROOM && app->selection.map) {
        // The new room has no placement yet, so it appears in this list.
        app->selection.map->rooms.append(new Room(app->selection.map, 32, 20));
        // Any placement under way is dropped.
        app->map_view.room_to_place = nullptr;
        app->mark_all_dirty();
    }
    return true;
}

}  // namespace qrv2
