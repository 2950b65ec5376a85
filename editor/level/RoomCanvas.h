// The ROOM view's editing pane: the current room at full size with the
// planes ticked in the edit panel, and the five edit modes on the current
// plane (ERASE, REGION, MODIFY, ABSCOORD, DRAG).
#pragma once

#include "editor/ui/Pane.h"

#include <string>

namespace qrv2 {

class Application;
class ObjectPlacement;
class Room;

// Built by the Application for the ROOM view; owns nothing of its own. The
// room is drawn at content (2, 2) inside a white frame; room points are
// content points less (2, 2).
class RoomCanvas : public Pane {
public:
    RoomCanvas(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    // Arrow and page keys scroll while the canvas has the focus.
    bool event(const SDL_Event& event) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;

    Application* app;         // not owned
    bool region_started = false;  // a REGION rectangle has its anchor
    int box_x = -1;           // highlighted box, room pixels; -1 for none
    int box_y = -1;
    int box_x2 = 0;           // far cell of a REGION rectangle
    int box_y2 = 0;
    std::string status;       // shown under the box; empty for none
    int box_w = 0;            // one cell of the box; 0 for none
    int box_h = 0;

private:
    void erase(Room& room, int plane, int px, int py);
    void region(Room& room, int plane, int px, int py);
    void modify(Room& room, int plane, int px, int py);
    void abscoord(const Room& room, int px, int py);
    void drag(Room& room, int plane, int px, int py);
    void show_box(int bx, int by, int bw, int bh);
};

}  // namespace qrv2
