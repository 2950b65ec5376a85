/*
 * Holds the level panes' shared helpers. Room and map deletion clear every Application pointer
 * into a record before that record is freed.
 */
#include "editor/level/level_helpers.h"

#include "editor/shell/Application.h"
#include "editor/ui/Pane.h"
#include "editor/ui/mouse.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/Room.h"

namespace qrv2 {

std::string first_free_name(const std::string& base,
                            const std::function<bool(const char* name)>& taken)
{
    std::string name = base;
    // With "map" and "map_1" taken, the result is "map_2".
    for (int i = 1; taken(name.c_str()); ++i) name = base + "_" + std::to_string(i);
    return name;
}

void scroll_by_key(Pane& pane, const SDL_Event& event)
{
    // Only a key press in the focused pane scrolls. Scroll values are not clamped here.
    if (focused_pane != &pane || event.type != SDL_KEYDOWN) return;
    switch (event.key.keysym.sym) {
    case SDLK_UP: pane.scroll_y -= 16; break;
    case SDLK_DOWN: pane.scroll_y += 16; break;
    case SDLK_LEFT: pane.scroll_x -= 16; break;
    case SDLK_RIGHT: pane.scroll_x += 16; break;
    case SDLK_PAGEUP: pane.scroll_y -= 256; break;
    case SDLK_PAGEDOWN: pane.scroll_y += 256; break;
    // Any other key returns before mark_dirty, so nothing is redrawn.
    default: return;
    }
    pane.mark_dirty();
}

void forget_room(Application& app, const Room* room)
{
    if (app.selection.room == room) app.selection.room = nullptr;
    if (app.map_view.room_to_place == room) app.map_view.room_to_place = nullptr;
    // The placement search is skipped when nothing is being dragged. Otherwise the dragged pointer
    // is compared only as an address against each placement of every plane.
    if (!app.room_view.room_editing.dragged) return;
    for (const auto& plane : room->object_placements)
        for (auto* node = plane.first(); node; node = node->next())
            if (node->item() == app.room_view.room_editing.dragged)
                app.room_view.room_editing.dragged = nullptr;
}

void open_room(Application& app, Room* room)
{
    app.selection.room = room;
    app.view = ViewMode::ROOM;
    app.room_view.room_editing.palette_type = nullptr;
    app.room_view.room_editing.palette_tile = nullptr;
    app.mark_all_dirty();
}

void copy_room(const Room& room)
{
    Room* copy = new Room(room);
    // The copy keeps the original's content but has no grid cell until it is placed on the map.
    copy->grid_x = copy->grid_y = Room::unplaced;
    room.map->rooms.append(copy);
}

void delete_room(Application& app, Room* room)
{
    // Pointers are cleared while the room still exists, because forget_room reads its placements.
    forget_room(app, room);
    room->map->rooms.remove_item(room);
    delete room;
}

void delete_map(Application& app, Map* map)
{
    if (app.selection.map == map) app.selection.map = nullptr;
    // Each room is forgotten before the map, and with it its rooms, is deleted.
    for (auto* node = map->rooms.first(); node; node = node->next()) forget_room(app, node->item());
    app.game->maps.remove_item(map);
    delete map;
}

}  // namespace qrv2
