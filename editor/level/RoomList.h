// The MAP view's strip of the current map's unplaced rooms, whose menu
// starts placing a room on the grid above it, and the NEW ROOM button.
#pragma once

#include "editor/ui/Pane.h"

#include <vector>

namespace qrv2 {

class Application;
class Map;
class Room;

// Where one unplaced room's column lies, in content pixels.
struct RoomColumn {
    Room* room;
    int x;  // left edge; the column is 2 * width + 8 wide
};

// The unplaced rooms of map in list order, side by side from x = 4.
std::vector<RoomColumn> room_columns(const Map& map);

// Owned by the Application; the rooms belong to its current map.
class RoomList : public Pane {
public:
    RoomList(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    Application* app;  // not owned
};

}  // namespace qrv2
