/*
 * Lets the mouse edit the current interface on its current plane, and draws that interface with a
 * highlight and a coordinate read-out. On each sample, cycle checks that the plane lies within the
 * interface's plane count and that the pointer is inside the view. It then converts the pointer to
 * interface pixels and hands it to the erase, region, modify or drag handler chosen by the edit
 * mode. The handlers share the mark corners, item_w/item_h and readout fields, which draw_content
 * passes to draw_plane_mark over the interface. anchored is set by region on a fresh press and
 * cleared by cycle on any sample with no buttons held.
 */
#include "editor/level/InterfaceCanvas.h"

#include "editor/level/InterfaceListPanel.h"
#include "editor/level/level_helpers.h"
#include "editor/level/plane_views.h"
#include "editor/shell/Application.h"
#include "editor/ui/mouse.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"

#include <algorithm>
#include <cstdio>

namespace qrv2 {
namespace {

bool is_text(const ObjectType* type) { return type && type->kind == ObjectKind::TEXT; }

}  // namespace

// Every object placement is tested, and a later match overwrites an earlier one, so the last match
// in list order wins. Tiles are searched only under the ERASE rule, and only when no object
// matched.
InterfaceItem item_at(const Interface& ui, int plane, int x, int y, PickRule rule)
{
    InterfaceItem found;
    // A plane outside 0..max_planes-1 yields an item with neither pointer, which highlight treats
    // as nothing under the point.
    if (plane < 0 || plane >= Interface::max_planes) return found;
    for (auto* node = ui.object_placements[plane].first(); node; node = node->next()) {
        InterfaceItem box;
        if (!placement_box(*node->item(), rule, &box) || !box_holds(box, x, y)) continue;
        found = box;
        found.object = node->item();
    }
    // Under MODIFY and DRAG the result never holds a tile, so those modes act only on objects.
    if (found.object || rule != PickRule::ERASE) return found;
    for (auto* node = ui.tile_placements[plane].first(); node; node = node->next()) {
        const TilePlacement& t = *node->item();
        // A tile placement without a tile has no size to test, so it can never be picked.
        if (!t.tile) continue;
        InterfaceItem box;
        box.x = t.x;
        box.y = t.y;
        box.w = t.tile->width();
        box.h = t.tile->height();
        if (!box_holds(box, x, y)) continue;
        found = box;
        found.tile = node->item();
    }
    return found;
}

InterfaceCanvas::InterfaceCanvas(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : Pane(x, y, w, h, font), app(app)
{
}

void InterfaceCanvas::clear_marks()
{
    // -1, -1 means nothing is highlighted; highlight and cycle test mark_x against -1 to decide
    // whether a repaint is needed.
    mark_x = mark_y = -1;
    mark_x2 = mark_y2 = 0;
    item_w = item_h = 0;
    readout.clear();
}

void InterfaceCanvas::highlight(const InterfaceItem& item)
{
    // Hiding the highlight repaints only when one was showing, so idle hovering over empty space
    // costs no redraw.
    if (!item.object && !item.tile) {
        if (mark_x != -1) mark_dirty();
        mark_x = mark_y = -1;
        return;
    }
    // Both corners are set equal, so the mark covers the single item box of item_w by item_h. For
    // example, an item at 10,20 gives the read-out "10,20".
    mark_x = mark_x2 = item.x;
    mark_y = mark_y2 = item.y;
    item_w = item.w;
    item_h = item.h;
    readout = std::to_string(mark_x) + "," + std::to_string(mark_y);
    mark_dirty();
}

bool InterfaceCanvas::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    const Interface* ui = app->interface_view.interface;
    const int plane = app->interface_view.interface_editing.plane;
    // Without a counted plane there is nothing to edit: a placement on any
    // other plane would be neither shown nor saved.
    const bool editable = ui && plane >= 0 && plane < std::min(ui->plane_count, Interface::max_planes);
    const bool inside = scroll_x < mouse_x && mouse_x < view_right && scroll_y < mouse_y &&
                        mouse_y < view_bottom;
    if (editable && inside) {
        // Marks are dropped only when the left button was up in both this sample and the previous
        // one. A press, drag or release in progress therefore keeps its anchor and far corner.
        if (!(current_mouse.buttons & mouse_left) && !(previous_mouse.buttons & mouse_left)) {
            if (mark_x != -1) mark_dirty();
            clear_marks();
        }
        // The interface starts 2 pixels into the content, inside its frame, so a pointer at
        // content pixel 12,12 is interface pixel 10,10.
        const int mx = mouse_x - 2, my = mouse_y - 2;
        switch (app->interface_view.interface_editing.edit_mode) {
        case EditMode::ERASE:
            erase(mx, my);
            break;
        case EditMode::REGION:
            region(mx, my);
            break;
        case EditMode::MODIFY:
            modify(mx, my);
            break;
        case EditMode::DRAG:
            drag(mx, my);
            break;
        case EditMode::ABSCOORD:  // a ROOM view mode
            break;
        }
    }
    // This runs even when the plane is not editable or the pointer is outside the view. Releasing
    // every button anywhere therefore ends a REGION anchor.
    if (current_mouse.buttons == 0) anchored = 0;
    return true;
}

void InterfaceCanvas::erase(int mx, int my)
{
    Interface& ui = *app->interface_view.interface;
    const int plane = app->interface_view.interface_editing.plane;
    const InterfaceItem item = item_at(ui, plane, mx, my, PickRule::ERASE);
    highlight(item);
    // The highlight follows the pointer on every sample, but deletion happens only on the first
    // sample of a left press.
    if (!is_fresh_press(mouse_left)) return;
    if (item.object) {
        // The placement is unlinked from its plane's list before it is deleted, so the list never
        // holds the freed pointer.
        ui.object_placements[plane].remove_item(item.object);
        delete item.object;
    } else if (item.tile) {
        ui.tile_placements[plane].remove_item(item.tile);
        delete item.tile;
    } else {
        return;
    }
    mark_dirty();
}

void InterfaceCanvas::modify(int mx, int my)
{
    const InterfaceItem item =
        item_at(*app->interface_view.interface, app->interface_view.interface_editing.plane, mx, my,
                PickRule::MODIFY);
    highlight(item);
    // Only objects have variables to open. Under the MODIFY rule item_at never returns a tile, so
    // pointing at a tile does nothing.
    if (item.object && is_fresh_press(mouse_left)) open_placement_variables(item.object, font);
}

void InterfaceCanvas::palette_item_size(int* w, int* h) const
{
    *w = *h = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // With palette_objects off, the size is the palette tile's size, or 0, 0 when there is no
    // tile.
    if (!app->interface_view.interface_editing.palette_objects) {
        if (const Tile* tile = app->interface_view.interface_editing.palette_tile) {
            *w = tile->width();
            *h = tile->height();
        }
        return;
    }
    ObjectType* type = app->interface_view.interface_editing.palette_type;
    if (!type) return;
    // Bounds are measured with the type at origin 0,0, and the size is the span between the
    // corners. Text bounds of -4,-2 to 36,10 give 40 by 12. Any other kind uses its first frame's
    // size, or 0, 0 when it has none.
    switch (type->kind) {
    case ObjectKind::TEXT:
        type->text_bounds(0, 0, &x0, &y0, &x1, &y1, app->game.get());
        break;
    case ObjectKind::GWINDOW:
        type->gwindow_bounds(0, 0, &x0, &y0, &x1, &y1);
        break;
    case ObjectKind::MENU:
        type->menu_bounds(0, 0, &x0, &y0, &x1, &y1);
        break;
    default:
        if (const Tile* frame = first_frame(type)) {
            x1 = frame->width();
            y1 = frame->height();
        }
        break;
    }
    *w = x1 - x0;
    *h = y1 - y0;
}

void InterfaceCanvas::region(int mx, int my)
{
    int w = 0, h = 0;
    palette_item_size(&w, &h);
    // A zero size means there is nothing to place, so neither a preview nor a fill happens.
    if (w <= 0 || h <= 0) return;
    item_w = w;
    item_h = h;
    const int g = grid_size(app->interface_view.interface_editing.grid);
    const int sx = snap(mx, g, w), sy = snap(my, g, h);
    // The anchor is taken only once per press. A fresh press while still anchored keeps the old
    // corner until cycle clears anchored.
    if (is_fresh_press(mouse_left) && !anchored) {
        mark_x = sx;
        mark_y = sy;
        anchored = 1;
    }
    // While the left button is held, the far corner is recomputed from the anchor and the
    // pointer's snapped cell on every sample.
    if ((current_mouse.buttons & mouse_left) && anchored) {
        const RegionCells cells = region_cells(mark_x, mark_y, sx, sy, w, h);
        mark_x2 = cells.x2;
        mark_y2 = cells.y2;
    } else if (previous_mouse.buttons == 0) {
        if (sx != mark_x || sy != mark_y) mark_dirty();
        mark_x = mark_x2 = sx;
        mark_y = mark_y2 = sy;
        readout = std::to_string(sx) + "," + std::to_string(sy);
    }
    Interface& edited = *app->interface_view.interface;
    const PlaneMark filled{mark_x, mark_y, mark_x2, mark_y2, w, h};
    // Nothing is filled while the pointer is on the frame, without an anchor, or when the
    // rectangle does not lie inside the interface's width and height.
    if (mouse_x < 2 || mouse_y < 2 || !anchored ||
        !is_region_inside(filled, edited.width, edited.height))
        return;
    mark_dirty();
    readout = region_readout(filled);
    // A release is the one sample where the left button was down before and is up now, so each
    // drag fills exactly once.
    const bool released =
        (previous_mouse.buttons & mouse_left) && !(current_mouse.buttons & mouse_left);
    if (!released) return;
    const PlaneEditing& editing = app->interface_view.interface_editing;
    ObjectType* type = editing.palette_objects ? editing.palette_type : nullptr;
    int tx0 = 0, ty0 = 0;
    // For text types, the text box's offset from its position is passed to fill_region as tx0,
    // ty0.
    if (is_text(type)) {
        // The text boxes, not the positions, land on the grid.
        int tx1 = 0, ty1 = 0;
        type->text_bounds(0, 0, &tx0, &ty0, &tx1, &ty1, app->game.get());
    }
    // The marks are reset to the pointer's cell before filling. filled has already captured the
    // rectangle, so the next preview starts at the pointer.
    mark_x = mark_x2 = sx;
    mark_y = mark_y2 = sy;
    fill_region(editing,
                {edited.tile_placements[editing.plane], edited.object_placements[editing.plane],
                 app->game.get(), nullptr, &edited},
                filled, tx0, ty0);
}

ObjectPlacement* InterfaceCanvas::dragged()
{
    PlaneEditing& editing = app->interface_view.interface_editing;
    const Interface* ui = app->interface_view.interface;
    // Only the max_planes range is checked here. cycle has already kept the plane within the
    // interface's counted planes.
    if (ui && editing.plane >= 0 && editing.plane < Interface::max_planes)
        return dragged_in(editing, ui->object_placements[editing.plane]);
    pick_dragged(editing, nullptr);
    return nullptr;
}

void InterfaceCanvas::drag(int mx, int my)
{
    // While the previous sample had no buttons, the object under the pointer is recorded as the
    // drag candidate. The object that is hovered when a press begins is therefore the one that
    // gets dragged.
    if (previous_mouse.buttons == 0) {
        const InterfaceItem item =
            item_at(*app->interface_view.interface, app->interface_view.interface_editing.plane, mx,
                    my, PickRule::DRAG);
        highlight(item);
        pick_dragged(app->interface_view.interface_editing, item.object);
        return;
    }
    const int g = grid_size(app->interface_view.interface_editing.grid);
    // Snapping uses the size of the item last highlighted or dragged, held in item_w and item_h.
    const int sx = snap(mx, g, item_w), sy = snap(my, g, item_h);
    mark_x = mark_x2 = sx;
    mark_y = mark_y2 = sy;
    ObjectPlacement* placement = dragged();
    InterfaceItem box;
    if (placement && placement_box(*placement, PickRule::DRAG, &box)) {
        item_w = box.w;
        item_h = box.h;
    }
    readout = "TO " + std::to_string(sx) + "," + std::to_string(sy);
    mark_dirty();
    // The move happens only on the first sample with no buttons held after a press, and the
    // dragged placement is then forgotten.
    if (current_mouse.buttons != 0 || !placement) return;
    move_dragged(*placement, sx, sy);
    pick_dragged(app->interface_view.interface_editing, nullptr);
}

bool InterfaceCanvas::event(const SDL_Event& event)
{
    scroll_by_key(*this, event);
    return true;
}

void InterfaceCanvas::content_size(int* width, int* height)
{
    Pane::content_size(width, height);
    if (const Interface* ui = app->interface_view.interface) {
        *width = std::max(*width, ui->width + 5);
        *height = std::max(*height, ui->height + 5);
    }
}

void InterfaceCanvas::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                   int content_width, int content_height)
{
    SDL_FillRect(cache, nullptr, 0);
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    const Interface* ui = app->interface_view.interface;
    // An empty or negative interface (from a game file or the size entries)
    // has nothing to draw.
    if (!ui || ui->width <= 0 || ui->height <= 0) return;
    Uint8 shown[Interface::max_planes];
    const InterfaceListPanel& panel = interface_list_panel(*app);
    // The shown planes are read from the panel's check list on every draw, so toggling a mark
    // changes the canvas on its next repaint.
    for (int p = 0; p < Interface::max_planes; ++p) shown[p] = panel.is_plane_shown(p);
    draw_plane_record(cache, origin_x, origin_y, ui->width, ui->height,
                      [&](int x, int y) { ui->draw(cache, x, y, 1.0f, shown); });
    draw_plane_mark(cache, font, origin_x, origin_y,
                    {mark_x, mark_y, mark_x2, mark_y2, item_w, item_h}, readout);
}

}  // namespace qrv2
