/*
 * Edits a room's per-plane speeds and alignments, together with its room-wide drawing order,
 * circularity and collision grid. The constructor takes copies of all of these, and ACCEPT writes
 * them all back. A ListBox on the left holds one "Plane n" name per plane and is kept in step with
 * room->plane_count at each cycle. The selected plane picks which per-plane entries the rows on
 * the right show and edit. A left or right press on a row's text cycles a choice, flips a flag or
 * opens a NumberDialog; with no plane selected, the per-plane rows are neither shown nor react.
 */
#include "editor/level/PlaneSettingsDialog.h"

#include "editor/ui/NumberDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "foundation/text.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace qrv2 {
namespace {

// The ids that add_button registers and that button answers.
enum ButtonId { ACCEPT = 1, CANCEL = 2 };

// The rows on the right, in the order the rows table lists them.
enum class Row {
    H_SPEED,
    V_SPEED,
    H_ALIGN,
    V_ALIGN,
    DRAW_ORDER,
    H_CIRCULAR,
    V_CIRCULAR,
    GRID_COLUMNS,
    GRID_ROWS,
    GRID_TOLERANCE,
};

// Where a row sits and how far it reacts. per_plane rows read the selected plane's entries.
struct RowPlace {
    Row row;
    int y;
    const char* measure;  // the text whose width the row reacts over
    bool per_plane;
};

// Each y matches the one draw_content shows that row at; the measure text gives the width of the
// row's box that reacts to presses.
const RowPlace rows[] = {
    {Row::H_SPEED, 30, "H. Speed: 99999", true},
    {Row::V_SPEED, 40, "V. Speed: 99999", true},
    {Row::H_ALIGN, 60, "H. Align: CENTER", true},
    {Row::V_ALIGN, 70, "V. Align: CENTER", true},
    {Row::DRAW_ORDER, 90, "D. Order: LEFTRIGHT", false},
    {Row::H_CIRCULAR, 100, "H. Circularity: FALSE", false},
    {Row::V_CIRCULAR, 110, "V. Circularity: FALSE", false},
    {Row::GRID_COLUMNS, 130, "C.Grid DX: 999", false},
    {Row::GRID_ROWS, 140, "C.Grid DY: 999", false},
    {Row::GRID_TOLERANCE, 150, "C.Grid Tolerance: 999", false},
};

// Each word table is indexed by the stored value: align values 0 to 2, order values 0 to 4.
const char* const h_align_words[] = {"LEFT", "CENTER", "RIGHT"};
const char* const v_align_words[] = {"TOP", "CENTER", "BOTTOM"};
const char* const order_words[] = {"NONE", "TOPDOWN", "BOTTOMUP", "LEFTRIGHT", "RIGHTLEFT"};

// A word of a table, "?" for a value a game file brought from outside it.
template <size_t N>
const char* word(const char* const (&words)[N], int value)
{
    // An index outside the table shows "?" instead of reading past its end.
    return value >= 0 && value < int(N) ? words[value] : "?";
}

// The next value of a cycle of n, starting over from any value outside it.
int next_in_cycle(int value, int n) { return value >= 0 && value < n - 1 ? value + 1 : 0; }

}  // namespace

PlaneSettingsDialog::PlaneSettingsDialog(int x, int y, int w, int h, Room* room, TTF_Font* font)
    : Dialog(x, y, w, h, font), room(room)
{
    const int accept_w = text_width("ACCEPT", font);
    add_button(10, 4, accept_w + 10, 12, "ACCEPT", ACCEPT);
    // CANCEL is placed to the right of ACCEPT's width, leaving a 20-pixel gap.
    add_button(accept_w + 30, 4, text_width("CANCEL", font) + 10, 12, "CANCEL", CANCEL);
    // The list's rows are the plane_names that follow_plane_count keeps.
    plane_list = std::make_unique<ListBox>(10, 30, 100, 100, &plane_names, font);
    // All max_planes entries are copied, not only plane_count, so planes past the count come back
    // unchanged on ACCEPT.
    std::copy(room->h_speed, room->h_speed + Room::max_planes, h_speed);
    std::copy(room->v_speed, room->v_speed + Room::max_planes, v_speed);
    std::copy(room->h_align, room->h_align + Room::max_planes, h_align);
    std::copy(room->v_align, room->v_align + Room::max_planes, v_align);
    draw_order = room->draw_order;
    h_circular = room->h_circular;
    v_circular = room->v_circular;
    grid_columns = room->collision_columns;
    grid_rows = room->collision_rows;
    grid_tolerance = room->collision_tolerance;
}

void PlaneSettingsDialog::follow_plane_count()
{
    // The count is clamped into 0 to max_planes.
    const int planes = std::clamp(room->plane_count, 0, int(Room::max_planes));
    // Names are removed from the end and freed. Names are added numbered from their index, so a
    // count going from 2 to 4 adds "Plane 2" and "Plane 3".
    while (plane_names.length() > planes) {
        free_text(plane_names.pop_back());
        plane_list->mark_dirty();
    }
    while (plane_names.length() < planes) {
        plane_names.append(copy_text(("Plane " + std::to_string(plane_names.length())).c_str()));
        plane_list->mark_dirty();
    }
}

bool PlaneSettingsDialog::cycle(int screen_x, int screen_y)
{
    if (!Dialog::cycle(screen_x, screen_y)) return false;
    // This runs before the list's own step, so that step sees the current plane count.
    follow_plane_count();
    // The list's screen place is offset by its content place (10, 30).
    plane_list->cycle(screen_x + 10, screen_y + 30);
    if (plane_list->is_dirty()) mark_dirty();
    // Left and right presses act the same; the row under the press decides what changes.
    if ((is_fresh_press(mouse_left) || is_fresh_press(mouse_right)) && is_mouse_in_view())
        click_row(plane_list->selected_index());
    return true;
}

void PlaneSettingsDialog::click_row(int plane)
{
    const int fh = TTF_FontHeight(font);
    for (const RowPlace& place : rows) {
        // Without a selected plane, the per-plane rows are skipped, which keeps the index -1 out
        // of the arrays.
        if (place.per_plane && plane < 0) continue;
        // A row's box runs from x 120 across its measure text's width, and from its y down one
        // font height.
        if (mouse_x < 120 || mouse_x > 120 + text_width(place.measure, font) ||
            mouse_y < place.y || mouse_y > place.y + fh)
            continue;
        switch (place.row) {
        case Row::H_SPEED:
            // Speeds take up to 5 digits.
            enter_number("Enter H. Speed:", &h_speed[plane], 5);
            break;
        case Row::V_SPEED:
            enter_number("Enter V. Speed:", &v_speed[plane], 5);
            break;
        case Row::H_ALIGN:
            // Alignment cycles 0, 1, 2 and back to 0; a value brought in outside that range starts
            // over at 0.
            h_align[plane] = next_in_cycle(h_align[plane], 3);
            break;
        case Row::V_ALIGN:
            v_align[plane] = next_in_cycle(v_align[plane], 3);
            break;
        case Row::DRAW_ORDER:
            // Drawing order cycles through its 5 values.
            draw_order = next_in_cycle(draw_order, 5);
            break;
        case Row::H_CIRCULAR:
            h_circular = !h_circular;
            break;
        case Row::V_CIRCULAR:
            v_circular = !v_circular;
            break;
        case Row::GRID_COLUMNS:
        case Row::GRID_ROWS: {
            // The running room divides its size by these counts.
            int* count = place.row == Row::GRID_COLUMNS ? &grid_columns : &grid_rows;
            // The entry works on a copy so that a value below 1 can be turned down: entering 0
            // leaves the count as it was.
            int entered = *count;
            enter_number(place.row == Row::GRID_COLUMNS ? "Enter grid DX:" : "Enter grid DY:",
                         &entered, 4);
            if (entered >= 1) *count = entered;
            break;
        }
        case Row::GRID_TOLERANCE:
            // The tolerance takes whatever is entered, with no lower bound.
            enter_number("Enter grid Tolerance:", &grid_tolerance, 4);
            break;
        }
        // Where the font is taller than the rows' pitch, the next row may
        // hold the press too: it acts as well.
        mark_dirty();
    }
}

void PlaneSettingsDialog::enter_number(const char* title, int* value, int digits)
{
    int ex = 0, ey = 0;
    place_at_mouse(140, 60, &ex, &ey);
    NumberDialog entry(ex, ey, 140, 60, title, value, digits, font);
    // run returns once the entry closes, with the number written through value.
    entry.run();
}

bool PlaneSettingsDialog::button(int id)
{
    // Only ACCEPT copies back; CANCEL and any other id leave the room as it was.
    if (id == ACCEPT) {
        std::copy(h_speed, h_speed + Room::max_planes, room->h_speed);
        std::copy(v_speed, v_speed + Room::max_planes, room->v_speed);
        std::copy(h_align, h_align + Room::max_planes, room->h_align);
        std::copy(v_align, v_align + Room::max_planes, room->v_align);
        room->draw_order = draw_order;
        room->h_circular = h_circular;
        room->v_circular = v_circular;
        room->collision_columns = grid_columns;
        room->collision_rows = grid_rows;
        room->collision_tolerance = grid_tolerance;
    }
    // Both buttons answer false.
    return false;
}

void PlaneSettingsDialog::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                       int content_width, int content_height)
{
    draw_frame_and_buttons(cache, origin_x, origin_y, content_width, content_height, nullptr);
    // The list is drawn at the same content place that cycle steps it at.
    plane_list->draw(cache, 10 - origin_x, 30 - origin_y, 100, 100);
    const int plane = plane_list->selected_index();
    char line[64];
    auto show = [&](int row_y) {
        draw_text(line, font, 255, 255, 255, cache, 120 - origin_x, row_y - origin_y);
    };
    // The per-plane lines are drawn only with a plane selected, matching the rows click_row skips.
    if (plane >= 0) {
        // snprintf cuts each line off at 63 characters.
        std::snprintf(line, sizeof line, "H. Speed: %i", h_speed[plane]);
        show(30);
        std::snprintf(line, sizeof line, "V. Speed: %i", v_speed[plane]);
        show(40);
        std::snprintf(line, sizeof line, "H. Align: %s", word(h_align_words, h_align[plane]));
        show(60);
        std::snprintf(line, sizeof line, "V. Align: %s", word(v_align_words, v_align[plane]));
        show(70);
    }
    std::snprintf(line, sizeof line, "D. Order: %s", word(order_words, draw_order));
    show(90);
    std::snprintf(line, sizeof line, "H. Circularity: %s", h_circular ? "TRUE" : "FALSE");
    show(100);
    std::snprintf(line, sizeof line, "V. Circularity: %s", v_circular ? "TRUE" : "FALSE");
    show(110);
    std::snprintf(line, sizeof line, "C.Grid DX: %i", grid_columns);
    show(130);
    std::snprintf(line, sizeof line, "C.Grid DY: %i", grid_rows);
    show(140);
    std::snprintf(line, sizeof line, "C.Grid Tolerance: %i", grid_tolerance);
    show(150);
}

}  // namespace qrv2
