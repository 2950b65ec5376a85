/*
 * Each frame, cycle checks that the mouse lies inside the view over the selected room and hands
 * room points (content less 2, 2) to the handler of the current edit mode, on the plane that
 * editing_plane picks. The handlers share the highlighted box (box_x, box_y, far cell box_x2,
 * box_y2, cell size box_w, box_h) and the status text. draw_content then passes that state to
 * draw_plane_mark, drawn over the room with the planes ticked in the edit panel. region_started
 * lasts across frames, so a REGION rectangle keeps its anchor until every button is up.
 */
#include "editor/level/RoomCanvas.h"

#include "editor/level/RoomEditPanel.h"
#include "editor/level/plane_views.h"
#include "editor/level/room_editing.h"
#include "editor/shell/Application.h"
#include "editor/ui/mouse.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"

#include <algorithm>
#include <cstdio>

namespace qrv2 {
namespace {

// A mask over the low eight bits of the button state, so a test against it is true while any of
// those buttons is held.
constexpr Uint32 any_button = 0xFF;

// snprintf cuts the text at 79 characters, so a long result is truncated but still ends in a
// terminator.
std::string point_text(const char* format, int a, int b)
{
    char text[80];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// True only on the frame where the button goes from held (previous frame) to up (this frame).
bool is_release(Uint32 button)
{
    return !(current_mouse.buttons & button) && (previous_mouse.buttons & button);
}

}  // namespace

RoomCanvas::RoomCanvas(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : Pane(x, y, w, h, font), app(app)
{
}

// The base cycle runs first, and mouse_x and mouse_y are read only after it.
bool RoomCanvas::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    Room* room = app->selection.room;
    // The test uses strict bounds, so the view's edge pixels count as outside and none of the
    // handlers runs there.
    const bool inside = mouse_x > scroll_x && mouse_y > scroll_y && mouse_x < view_right &&
                        mouse_y < view_bottom;
    if (room && inside) {
        // Once the left button has been up on both this frame and the last, any highlight is
        // cleared; the pane is marked dirty only if a box was shown, so that its stale image is
        // redrawn away.
        if (!(current_mouse.buttons & mouse_left) && !(previous_mouse.buttons & mouse_left)) {
            if (box_x != -1) mark_dirty();
            box_x = box_y = -1;
            box_w = box_h = 0;
            box_x2 = box_y2 = 0;
            status.clear();
        }
        // In a room without planes nothing is edited: no plane is shown or
        // saved to take it.
        const int plane = editing_plane(*app);
        const int px = mouse_x - 2, py = mouse_y - 2;
        // A negative plane means no plane is edited, so no handler runs.
        if (plane >= 0) switch (app->room_view.room_editing.edit_mode) {
            case EditMode::ERASE:
                erase(*room, plane, px, py);
                break;
            case EditMode::REGION:
                region(*room, plane, px, py);
                break;
            case EditMode::MODIFY:
                modify(*room, plane, px, py);
                break;
            case EditMode::ABSCOORD:
                abscoord(*room, px, py);
                break;
            case EditMode::DRAG:
                drag(*room, plane, px, py);
                break;
            }
    }
    // This runs even when the mouse is outside the view, so releasing every button anywhere drops
    // the REGION anchor.
    if (!(current_mouse.buttons & any_button)) region_started = false;
    return true;
}

void RoomCanvas::show_box(int bx, int by, int bw, int bh)
{
    box_x = box_x2 = bx;
    box_y = box_y2 = by;
    box_w = bw;
    box_h = bh;
    mark_dirty();
}

// Objects are tested before tiles, so where both lie under the cursor the object is the one
// highlighted and removed.
void RoomCanvas::erase(Room& room, int plane, int px, int py)
{
    // Records whether a box was up before this frame, since the lines below overwrite box_x.
    const bool shown = box_x != -1;
    box_x = box_x2 = px;
    box_y = box_y2 = py;
    PixelBox box;
    bool matched = false;
    if (ObjectPlacement* object = object_at(room.object_placements[plane], px, py, &box)) {
        matched = true;
        show_box(box.x, box.y, box.w, box.h);
        if (is_fresh_press(mouse_left)) {
            room.object_placements[plane].remove_item(object);
            delete object;
        }
    } else if (TilePlacement* tile = tile_at(room.tile_placements[plane], px, py, &box)) {
        matched = true;
        show_box(box.x, box.y, box.w, box.h);
        if (is_fresh_press(mouse_left)) {
            room.tile_placements[plane].remove_item(tile);
            delete tile;
        }
    }
    if (matched) {
        // Shows the top left of the matched item's box, because show_box has just set box_x and
        // box_y to it.
        status = point_text("%i,%i", box_x, box_y);
    } else {
        // The box of what was just removed still stands in the cache.
        if (shown) mark_dirty();
        box_x = box_y = -1;
    }
}

// One cell's size comes from the palette: the first frame of an object type, or else a TEXT type's
// text bounds, or the tile when the palette holds tiles. For a 16 by 16 tile, w = h = 16.
void RoomCanvas::region(Room& room, int plane, int px, int py)
{
    const bool objects = app->room_view.room_editing.palette_objects;
    ObjectType* type = app->room_view.room_editing.palette_type;
    Tile* tile = app->room_view.room_editing.palette_tile;
    int w = 0, h = 0;
    int text_x = 0, text_y = 0;  // top left of a TEXT type's box at (0, 0)
    const Tile* frame = objects ? first_frame(type) : nullptr;
    if (frame) {
        w = frame->width();
        h = frame->height();
    } else if (objects && type && type->kind == ObjectKind::TEXT) {
        int x2 = 0, y2 = 0;
        type->text_bounds(0, 0, &text_x, &text_y, &x2, &y2, app->game.get());
        w = x2 - text_x;
        h = y2 - text_y;
    }
    if (!objects && tile) {
        w = tile->width();
        h = tile->height();
    }
    box_w = w;
    box_h = h;
    // Without a cell size there is nothing to place; box_w and box_h are left at 0, which draws no
    // box.
    if (w == 0 || h == 0) return;

    int sx = 0, sy = 0;
    grid_snap(px, py, w, h, app->room_view.room_editing.grid, &sx, &sy);
    // The anchor is set once per drag, because region_started stays true until every button is up.
    if (is_fresh_press(mouse_left) && !region_started) {
        box_x = sx;
        box_y = sy;
        region_started = true;
    }
    // While the left button is held, region_cells turns the anchor and the snapped cursor into the
    // rectangle's far cell.
    if ((current_mouse.buttons & mouse_left) && region_started) {
        RegionCells cells = region_cells(box_x, box_y, sx, sy, w, h);
        box_x2 = cells.x2;
        box_y2 = cells.y2;
    } else if (!(previous_mouse.buttons & any_button)) {
        box_x = box_x2 = sx;
        box_y = box_y2 = sy;
        status = point_text("%i,%i", sx, sy);
    }

    const int right = room.width() * Room::tile_size, bottom = room.height() * Room::tile_size;
    const PlaneMark filled{box_x, box_y, box_x2, box_y2, w, h};
    // Nothing is shown or filled unless a rectangle has been started, the cursor is not left of or
    // above the room, and the whole rectangle fits inside the room's pixel extent.
    if (mouse_x < 2 || mouse_y < 2 || !region_started || !is_region_inside(filled, right, bottom))
        return;
    mark_dirty();
    status = region_readout(filled);
    // The fill happens only on the frame the left button is released; until then the rectangle is
    // only previewed.
    if (!is_release(mouse_left)) return;

    // The anchor moves to the cursor's cell before filling, so the next preview starts from where
    // the mouse is.
    box_x = sx;
    box_y = sy;
    const PlaneTarget target{room.tile_placements[plane], room.object_placements[plane],
                             app->game.get(), &room, nullptr};
    // text_x and text_y are passed on so that TEXT objects are offset by their bounds' top left.
    fill_region(app->room_view.room_editing, target, filled, text_x, text_y);
}

// Only objects are picked here; tiles under the cursor are ignored.
void RoomCanvas::modify(Room& room, int plane, int px, int py)
{
    box_x = box_x2 = px;
    box_y = box_y2 = py;
    PixelBox box;
    ObjectPlacement* object = object_at(room.object_placements[plane], px, py, &box);
    if (!object) {
        box_x = box_y = -1;
        return;
    }
    show_box(box.x, box.y, box.w, box.h);
    status = point_text("%i,%i", box_x, box_y);
    if (is_fresh_press(mouse_left)) open_placement_variables(object, font);
}

// The snap uses the box size left from the previous frame, which is 16 by 16 once this mode has
// run for a frame. The status shows absolute coordinates: pos_x() * tile_size + sx, and the same
// for y.
void RoomCanvas::abscoord(const Room& room, int px, int py)
{
    int sx = 0, sy = 0;
    grid_snap(px, py, box_w, box_h, app->room_view.room_editing.grid, &sx, &sy);
    box_x = box_x2 = sx;
    box_y = box_y2 = sy;
    box_w = box_h = 16;
    status = point_text("%i,%i", room.pos_x() * Room::tile_size + sx,
                        room.pos_y() * Room::tile_size + sy);
}

// On any frame where no button was held on the last frame, this picks the object under the cursor
// as the dragged one; otherwise the box follows the snapped cursor.
void RoomCanvas::drag(Room& room, int plane, int px, int py)
{
    PixelBox box;
    if (!(previous_mouse.buttons & any_button)) {
        box_x = box_x2 = px;
        box_y = box_y2 = py;
        pick_dragged(app->room_view.room_editing,
                     object_at(room.object_placements[plane], px, py, &box));
        if (!app->room_view.room_editing.dragged) {
            box_x = box_y = -1;
            return;
        }
        show_box(box.x, box.y, box.w, box.h);
        status = point_text("%i,%i", box_x, box_y);
        return;
    }
    int sx = 0, sy = 0;
    grid_snap(px, py, box_w, box_h, app->room_view.room_editing.grid, &sx, &sy);
    box_x = box_x2 = sx;
    box_y = box_y2 = sy;
    ObjectPlacement* target =
        dragged_in(app->room_view.room_editing, room.object_placements[plane]);
    // The box takes the dragged placement's own size, so the preview matches what will be moved.
    if (target && placement_box(*target, PickRule::ROOM, &box)) {
        box_w = box.w;
        box_h = box.h;
    }
    status = point_text("TO %i,%i", sx, sy);
    mark_dirty();
    // The move happens on the frame when no button is held any longer, and the dragged object is
    // then let go.
    if ((current_mouse.buttons & any_button) || !target) return;
    move_dragged(*target, sx, sy);
    pick_dragged(app->room_view.room_editing, nullptr);
}

// Only key presses count, and only while this pane has the focus; any other key still marks the
// pane dirty.
bool RoomCanvas::event(const SDL_Event& event)
{
    if (focused_pane != this || event.type != SDL_KEYDOWN) return true;
    switch (event.key.keysym.sym) {
    case SDLK_UP:
        scroll_y -= 16;
        break;
    case SDLK_DOWN:
        scroll_y += 16;
        break;
    case SDLK_PAGEUP:
        scroll_y -= 256;
        break;
    case SDLK_PAGEDOWN:
        scroll_y += 256;
        break;
    case SDLK_LEFT:
        scroll_x -= 16;
        break;
    case SDLK_RIGHT:
        scroll_x += 16;
        break;
    default:
        break;
    }
    mark_dirty();
    return true;
}

// The 5 extra pixels make room for the room's (2, 2) offset and its frame.
void RoomCanvas::content_size(int* width, int* height)
{
    Pane::content_size(width, height);
    if (!app->selection.room) return;
    *width = std::max(*width, app->selection.room->width() * Room::tile_size + 5);
    *height = std::max(*height, app->selection.room->height() * Room::tile_size + 5);
}

void RoomCanvas::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                              int content_height)
{
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    Room* room = app->selection.room;
    if (!room) return;
    // Each plane gets 1 if its line in the edit panel is ticked; if the panel is missing, every
    // plane stays 0.
    Uint8 visible[Room::max_planes] = {};
    auto* panel = dynamic_cast<RoomEditPanel*>(app->pane(PaneSlot::room_edit_panel));
    for (int p = 0; p < Room::max_planes; ++p)
        visible[p] = panel && panel->is_plane_visible(p) ? 1 : 0;
    // The room is drawn at zoom 1.0, so one room pixel is one content pixel.
    draw_plane_record(cache, origin_x, origin_y, room->width() * Room::tile_size,
                      room->height() * Room::tile_size,
                      [&](int x, int y) { room->draw(cache, x, y, 1.0f, visible); });
    draw_plane_mark(cache, font, origin_x, origin_y, {box_x, box_y, box_x2, box_y2, box_w, box_h},
                    status);
}

}  // namespace qrv2
