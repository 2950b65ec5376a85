// The ROOM view's MOVE dialog: shifts every tile and object placement of
// the ticked planes of a room by one amount in pixels.
#pragma once

#include "editor/ui/CheckListBox.h"
#include "editor/ui/Dialog.h"
#include "foundation/List.h"

#include <memory>

namespace qrv2 {

class Room;

// Built, run and deleted by the edit panel's MOVE; the room moves only on
// the MOVE button, and placements may land outside it.
class RoomMoveDialog : public Dialog {
public:
    // Lines "Plane 0" to the room's last plane, all unticked; no shift.
    RoomMoveDialog(int x, int y, int w, int h, Room* room, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    Room* room;                                // not owned
    List<char> plane_names;                    // owning
    int dx = 0;                                // pixels
    int dy = 0;
    // Declared after the names it shows, so it goes first.
    std::unique_ptr<CheckListBox> plane_list;

private:
    void enter_shift(const char* title, int* value);
};

}  // namespace qrv2
