/*
 * Holds the geometry and drawing shared by the room and interface canvases. It covers picking
 * placements by their boxes, snapping to a grid, sizing and filling REGION marks, and drawing a
 * record inside a 2 pixel frame. It also tracks the dragged placement across edits, syncs plane
 * check lists and pastes the clipboard's planes once or as a repeating pattern. The pick, drag and
 * paste helpers work on a PlaneEditing state and lists supplied by the caller.
 */
#include "editor/level/plane_views.h"

#include "editor/shell/InstanceVariablesDialog.h"
#include "editor/shell/PlaneEditing.h"
#include "editor/ui/CheckListBox.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/PlaneDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Interface.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"
#include "runtime/sdl_start.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace qrv2 {
namespace {

// 24-bit white, used for the frame and mark outlines.
constexpr Uint32 white = 0xFFFFFF;

// One axis of the record's area less what lies before the visible content.
void clip_span(int origin, int extent, int surface_size, int* start, int* length)
{
    *start = origin > 2 ? 0 : 2 - origin;
    *length = origin > 2 ? extent + 2 - origin : extent;
    *length = std::min(*length, surface_size - *start);
}

}  // namespace

// Both edges count: a box at x 0 with w 10 holds x 0 through 10.
bool box_holds(const PixelBox& box, int x, int y)
{
    return box.x <= x && x <= box.x + box.w && box.y <= y && y <= box.y + box.h;
}

const Tile* first_frame(const ObjectType* type)
{
    // A type with no frames, or no type at all, has no first frame.
    return type && type->frame_count > 0 ? type->frame_tiles[0] : nullptr;
}

// Framed types use the first frame's size, except TEXT and GWINDOW, which are never picked when
// framed. DRAG also skips framed menus. Frameless text, game windows and menus ask the placement
// for their bounds, and frameless menus are skipped under ROOM. Any other case has no box.
bool placement_box(const ObjectPlacement& o, PickRule rule, PixelBox* box)
{
    const ObjectType* type = o.type;
    if (!type) return false;
    int x0 = o.x, y0 = o.y, x1 = o.x, y1 = o.y;
    if (const Tile* frame = first_frame(type)) {
        if (type->kind == ObjectKind::TEXT || type->kind == ObjectKind::GWINDOW) return false;
        if (rule == PickRule::DRAG && type->kind == ObjectKind::MENU) return false;
        x1 = x0 + frame->width();
        y1 = y0 + frame->height();
    } else if (type->kind == ObjectKind::TEXT) {
        o.text_bounds(&x0, &y0, &x1, &y1);
    } else if (type->kind == ObjectKind::GWINDOW) {
        o.gwindow_bounds(&x0, &y0, &x1, &y1);
    } else if (type->kind == ObjectKind::MENU && rule != PickRule::ROOM) {
        o.menu_bounds(&x0, &y0, &x1, &y1);
    } else {
        return false;
    }
    *box = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Grid 0 to 5 gives 1 to 32 pixels, and any other value gives 1; grid 3 gives 8.
int grid_size(int grid) { return grid >= 0 && grid <= 5 ? 1 << grid : 1; }

int snap(int mouse, int grid, int item_size)
{
    // Centres the item on the mouse, then rounds to the nearest multiple: mouse 37, grid 8, size
    // 16 gives (37 + 4 - 8) / 8 = 4, which is 32. Division truncates toward zero for negative
    // sums.
    return grid * ((mouse + grid / 2 - item_size / 2) / grid);
}

RegionCells region_cells(int anchor_x, int anchor_y, int sx, int sy, int w, int h)
{
    RegionCells cells;
    cells.x = anchor_x;
    cells.y = anchor_y;
    // The far corner is pulled back to a whole number of cells from the anchor: anchor 10, sx 45,
    // w 16 gives 35 / 16 = 2 and x2 42, with 32 / 16 + 1 = 3 columns.
    cells.x2 = w > 0 ? anchor_x + ((sx - anchor_x) / w) * w : anchor_x;
    cells.y2 = h > 0 ? anchor_y + ((sy - anchor_y) / h) * h : anchor_y;
    cells.columns = w > 0 ? std::abs(cells.x2 - cells.x) / w + 1 : 1;
    cells.rows = h > 0 ? std::abs(cells.y2 - cells.y) / h + 1 : 1;
    return cells;
}

bool is_region_inside(const PlaneMark& region, int width, int height)
{
    // Only the upper edges are tested: both corners must lie below width and height.
    return region.x < width && region.x2 < width && region.y < height && region.y2 < height;
}

std::string region_readout(const PlaneMark& region)
{
    const RegionCells cells =
        region_cells(region.x, region.y, region.x2, region.y2, region.w, region.h);
    char text[80];
    // A mark at 10,20 three cells wide and two tall reads "10,20 [3x2]".
    std::snprintf(text, sizeof text, "%i,%i [%ix%i]", region.x, region.y, cells.columns,
                  cells.rows);
    return text;
}

void fill_region(const PlaneEditing& editing, const PlaneTarget& target, const PlaneMark& region,
                 int offset_x, int offset_y)
{
    // The corners are ordered and moved into the target's coordinates, then filled one cell at a
    // time, with both ends included.
    const int left = std::min(region.x, region.x2) - offset_x;
    const int right = std::max(region.x, region.x2) - offset_x;
    const int top = std::min(region.y, region.y2) - offset_y;
    const int bottom = std::max(region.y, region.y2) - offset_y;
    for (int x = left; x <= right; x += region.w)
        for (int y = top; y <= bottom; y += region.h) {
            // Whether the palette's object type or its tile is placed is decided by
            // palette_objects.
            if (editing.palette_objects)
                target.objects.append(new ObjectPlacement(x, y, editing.palette_type, target.game,
                                                          target.room, target.interface));
            else
                target.tiles.append(new TilePlacement(x, y, editing.palette_tile));
        }
}

void draw_plane_record(SDL_Surface* cache, int origin_x, int origin_y, int w, int h,
                       const std::function<void(int x, int y)>& draw)
{
    int cx = 0, cy = 0, cw = 0, ch = 0;
    // The record is drawn 2 pixels in from its frame. With origin 0, extent 100 and a 50-pixel
    // cache, the clip starts at 2 and is 48 long. With origin 5, it starts at 0 and is min(97, 50)
    // = 50 long.
    clip_span(origin_x, w, cache->w, &cx, &cw);
    clip_span(origin_y, h, cache->h, &cy, &ch);
    if (cw > 0 && ch > 0) {
        SDL_Rect clip{Sint16(cx), Sint16(cy), Uint16(cw), Uint16(ch)};
        SDL_SetClipRect(cache, &clip);
        // The callback gets the record's top-left in cache pixels and draws under the clip.
        draw(2 - origin_x, 2 - origin_y);
        SDL_SetClipRect(cache, nullptr);
    }
    // Drawn after the clip is reset, so the frame is never clipped to the content.
    draw_rect(cache, -origin_x, -origin_y, w + 4, h + 4, white);
}

void draw_plane_mark(SDL_Surface* cache, TTF_Font* font, int origin_x, int origin_y,
                     const PlaneMark& mark, const std::string& text)
{
    // A corner of -1 or a cell size of 0 means there is no mark.
    if (mark.x == -1 || mark.y == -1 || mark.w == 0 || mark.h == 0) return;
    const int left = std::min(mark.x, mark.x2), right = std::max(mark.x, mark.x2);
    const int top = std::min(mark.y, mark.y2), bottom = std::max(mark.y, mark.y2);
    if (!text.empty())
        draw_text(text.c_str(), font, 255, 255, 255, cache, left + 2 - origin_x,
                  bottom + mark.h + 3 - origin_y);
    // The rectangle reaches the far edge of the far cell: from left to right + w.
    draw_rect(cache, left + 2 - origin_x, top + 2 - origin_y, right - left + mark.w,
              bottom - top + mark.h, white);
}

void open_placement_variables(ObjectPlacement* object, TTF_Font* font)
{
    // The dialog is kept on screen by place_variables_dialog, which uses the screen size from the
    // settings.
    const ProgramSettings& screen = *display_state().settings;
    int dx = 0, dy = 0;
    place_variables_dialog(current_mouse.x, current_mouse.y, 200, 300, screen.screen_width,
                           screen.screen_height, &dx, &dy);
    InstanceVariablesDialog dialog(dx, dy, 200, 300, object, font);
    dialog.run();
}

void pick_dragged(PlaneEditing& editing, ObjectPlacement* object)
{
    editing.dragged = object;
    // The id is kept so that a later placement at the same address is not taken for the dragged
    // one.
    editing.dragged_id = object ? object->id : -1;
}

ObjectPlacement* dragged_in(PlaneEditing& editing, const List<ObjectPlacement>& objects)
{
    // Only compared as addresses until found in the list: the dragged
    // placement may be gone.
    if (editing.dragged && objects.contains(editing.dragged) &&
        editing.dragged->id == editing.dragged_id)
        return editing.dragged;
    // A stale or missing drag is cleared here, so callers see null from then on.
    pick_dragged(editing, nullptr);
    return nullptr;
}

void move_dragged(ObjectPlacement& object, int x, int y)
{
    // A text placement moves so that its text bounds' top-left lands on x, y rather than its
    // anchor.
    if (object.type && object.type->kind == ObjectKind::TEXT) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        object.text_bounds(&x1, &y1, &x2, &y2);
        object.x += x - x1;
        object.y += y - y1;
    } else {
        object.x = x;
        object.y = y;
    }
}

void follow_plane_count(CheckListBox& box, const List<char>& names, int count)
{
    // Both loops rely on names being the list the box shows, since only the box's changes move
    // names.length() toward count.
    count = std::clamp(count, 0, int(Room::max_planes));
    while (names.length() > count) {
        box.remove_at(names.length() - 1);
        box.mark_dirty();
    }
    // Lines are added at the end, already ticked: going from 2 to 4 adds "Plane 2" and "Plane 3",
    // both marked.
    while (names.length() < count) {
        const int index = names.length();
        box.add(copy_text(("Plane " + std::to_string(index)).c_str()));
        box.mark_at(index);
        box.mark_dirty();
    }
}

std::vector<bool> choose_planes(int count, const char* accept_label, TTF_Font* font)
{
    count = std::clamp(count, 0, int(Room::max_planes));
    int dx = 0, dy = 0;
    place_at_mouse(140, 100, &dx, &dy);
    PlaneDialog chooser(dx, dy, 140, 100, count, accept_label, font);
    chooser.run();
    // One entry per plane, true where the dialog left the plane ticked.
    std::vector<bool> chosen(size_t(count), false);
    for (int p = 0; p < count; ++p) chosen[size_t(p)] = chooser.is_marked(p);
    return chosen;
}

void paste_pattern_planes(List<TilePlacement>* tiles, List<ObjectPlacement>* objects, int width,
                          int height, const List<TilePlacement>* clip_tiles,
                          const List<ObjectPlacement>* clip_objects,
                          const ObjectCopier& copy_object)
{
    // Rooms and interfaces alike hold this many planes.
    constexpr int planes = Room::max_planes;
    static_assert(Interface::max_planes == planes, "one paste serves both");
    // The bounding box of the clipboard across all planes; tiles without a picture add their
    // corner only.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    auto widen = [&](int x, int y, int w, int h) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + w);
        bottom = std::max(bottom, y + h);
    };
    for (int p = 0; p < planes; ++p) {
        for (auto* node = clip_tiles[p].first(); node; node = node->next()) {
            const TilePlacement& t = *node->item();
            widen(t.x, t.y, t.tile ? t.tile->width() : 0, t.tile ? t.tile->height() : 0);
        }
        // Objects without a frame add nothing to the box but are still pasted below.
        for (auto* node = clip_objects[p].first(); node; node = node->next()) {
            const ObjectPlacement& o = *node->item();
            if (const Tile* frame = first_frame(o.type))
                widen(o.x, o.y, frame->width(), frame->height());
        }
    }
    if (left > right || top > bottom) return;  // nothing widened the box
    // The box's size is the pattern's step: a box from 10 to 42 repeats every 32 pixels, with its
    // left edge moved to 0, 32, 64 and so on.
    const long long period_x = (long long)right - left, period_y = (long long)bottom - top;
    // A zero-width or zero-height box would never advance the loops, so nothing is pasted.
    if (period_x <= 0 || period_y <= 0) return;
    // A copy's corner is tested before it is made, so that no position
    // past the record is ever computed in int.
    auto inside = [&](long long x, long long y) { return x < width && y < height; };
    // Loop counters and offsets are long long so that stepping past width cannot overflow int.
    for (long long ox = 0; ox < width; ox += period_x)
        for (long long oy = 0; oy < height; oy += period_y)
            for (int p = 0; p < planes; ++p) {
                const long long dx = ox - left, dy = oy - top;
                for (auto* node = clip_tiles[p].first(); node; node = node->next()) {
                    const TilePlacement& t = *node->item();
                    // Copies whose top-left falls at or past width or height are skipped; negative
                    // positions are not tested.
                    if (!inside(t.x + dx, t.y + dy)) continue;
                    auto* copy = new TilePlacement(t);
                    copy->x = int(t.x + dx);
                    copy->y = int(t.y + dy);
                    tiles[p].append(copy);
                }
                for (auto* node = clip_objects[p].first(); node; node = node->next()) {
                    const ObjectPlacement& o = *node->item();
                    // The caller's copier builds each object copy at the shifted position.
                    if (inside(o.x + dx, o.y + dy))
                        objects[p].append(copy_object(o, int(o.x + dx), int(o.y + dy)));
                }
            }
}

PasteForm choose_paste(TTF_Font* font, const std::function<void()>& clear_all)
{
    // 1 pastes over the existing contents, 2 replaces them, and 0 cancels.
    int how = 0;
    {
        MenuDialog menu(-1, -1, 0, 0, "Choose action:", "Paste over\nPaste replacing\n", &how,
                        font);
        menu.run();
    }
    if (how == 0) return PasteForm::NONE;
    // Replacing clears before the second menu, so cancelling that menu leaves the record emptied.
    if (how == 2) clear_all();
    int form = 0;
    {
        MenuDialog menu(-1, -1, 0, 0, "Choose action:", "Paste single\nPaste pattern\n", &form,
                        font);
        menu.run();
    }
    if (form == 1) return PasteForm::SINGLE;
    if (form == 2) return PasteForm::PATTERN;
    // Any other choice in the second menu, including none, pastes nothing.
    return PasteForm::NONE;
}

}  // namespace qrv2
