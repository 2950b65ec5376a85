// Small pieces that several level panes share: free names for new records,
// scrolling a pane by keys, and deleting maps and rooms without leaving the
// Application pointing into them.
#pragma once

#include <SDL/SDL.h>

#include <functional>
#include <string>

namespace qrv2 {

class Application;
class Map;
class Pane;
class Room;

// base when taken answers false for it, else the first of base_1, base_2 ...
// that taken answers false for.
std::string first_free_name(const std::string& base,
                            const std::function<bool(const char* name)>& taken);

// While pane holds the input focus, a key press scrolls its content: the
// arrows by 16 pixels, Page Up and Page Down by 256; the pane is marked
// dirty (it clamps the position at its next cycle). Other events do nothing.
void scroll_by_key(Pane& pane, const SDL_Event& event);

// Clears the Application's current room, the room being placed and the
// dragged placement when they are or lie in room.
void forget_room(Application& app, const Room* room);
// "Edit room": room becomes the current room, shown in the ROOM view with
// nothing chosen in its palette.
void open_room(Application& app, Room* room);
// Appends an unplaced copy of room to its map's rooms.
void copy_room(const Room& room);
// Removes room from its map's rooms and deletes it, after forget_room.
void delete_room(Application& app, Room* room);
// Removes map from the game's maps and deletes it with its rooms, after
// clearing the current map and forgetting each of its rooms.
void delete_map(Application& app, Map* map);

}  // namespace qrv2
