/*
 * A modal dialog that shifts whole planes of one room. It lists the room's planes with ticks and
 * shows X and Y readouts; a press on a readout opens a number entry for dx or dy. MOVE adds dx and
 * dy to the x and y of every object and tile placement on each ticked plane. button returns false
 * for MOVE and CANCEL and true for any other id.
 */
#include "editor/level/RoomMoveDialog.h"

#include "editor/ui/NumberDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/Room.h"
#include "model/records/TilePlacement.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace qrv2 {
namespace {

enum ButtonId { MOVE = 1, CANCEL = 2 };

}  // namespace

RoomMoveDialog::RoomMoveDialog(int x, int y, int w, int h, Room* room, TTF_Font* font)
    : Dialog(x, y, w, h, font), room(room)
{
    add_button(10, h - 20, 70, 12, "MOVE", MOVE);
    add_button(90, h - 20, 70, 12, "CANCEL", CANCEL);
    // The names are built once, so the list keeps the plane count the room had when the dialog
    // opened.
    for (int plane = 0; plane < room->plane_count; ++plane)
        plane_names.append(copy_text(("Plane " + std::to_string(plane)).c_str()));
    plane_list = std::make_unique<CheckListBox>(10, 10, 100, h - 40, &plane_names, font);
}

bool RoomMoveDialog::cycle(int screen_x, int screen_y)
{
    // Nothing else runs once the base cycle returns false.
    if (!Dialog::cycle(screen_x, screen_y)) return false;
    plane_list->cycle(screen_x + 10, screen_y + 10);
    if (plane_list->is_dirty()) mark_dirty();
    if (!(is_fresh_press(mouse_left) || is_fresh_press(mouse_right)) || !is_mouse_in_view())
        return true;
    const int tw = text_width("999999999", font), fh = TTF_FontHeight(font);
    // The hit column starts at x = 140, where the readouts are drawn, and is as wide as nine 9s.
    if (mouse_x < 140 || mouse_x >= 140 + tw) return true;
    // A font taller than the rows' pitch makes them overlap: a press there
    // opens both entries in turn.
    if (mouse_y >= 20 && mouse_y < fh + 20) enter_shift("Enter x move:", &dx);
    if (mouse_y >= 40 && mouse_y < fh + 40) enter_shift("Enter y move:", &dy);
    return true;
}

void RoomMoveDialog::enter_shift(const char* title, int* value)
{
    // The entry is set near the mouse but kept inside the dialog's right and bottom edges, and
    // never left of 0. A mouse at x = 50 gives -60, which becomes 0.
    int ex = std::min(current_mouse.x - 110, x + w - 140);
    int ey = std::min(current_mouse.y, y + h - 60);
    // The entry writes straight into dx or dy and allows 6 digits.
    NumberDialog entry(std::max(ex, 0), ey, 140, 60, title, value, 6, font);
    entry.run();
    mark_dirty();
}

bool RoomMoveDialog::button(int id)
{
    if (id == MOVE) {
        for (int p = 0; p < Room::max_planes; ++p) {
            // Lines past the plane count report no tick, so the loop over max_planes touches only
            // planes that are listed.
            if (!plane_list->is_marked_at(p)) continue;
            for (auto* node = room->object_placements[p].first(); node; node = node->next()) {
                node->item()->x += dx;
                node->item()->y += dy;
            }
            for (auto* node = room->tile_placements[p].first(); node; node = node->next()) {
                node->item()->x += dx;
                node->item()->y += dy;
            }
        }
    }
    return id != MOVE && id != CANCEL;
}

void RoomMoveDialog::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                  int content_width, int content_height)
{
    draw_frame_and_buttons(cache, origin_x, origin_y, content_width, content_height, nullptr);
    // The list is drawn at the same (10, 10) offset at which it is cycled.
    plane_list->draw(cache, 10 - origin_x, 10 - origin_y, 100, h - 40);
    char line[32];
    std::snprintf(line, sizeof line, "X: %i", dx);
    draw_text(line, font, 255, 255, 255, cache, 140 - origin_x, 20 - origin_y);
    std::snprintf(line, sizeof line, "Y: %i", dy);
    draw_text(line, font, 255, 255, 255, cache, 140 - origin_x, 40 - origin_y);
}

}  // namespace qrv2
