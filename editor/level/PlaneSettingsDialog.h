// The ROOM view's OPTIONS dialog: the scroll speeds and alignments of each
// plane and the room's draw order, circularity and collision grid, edited
// on a working copy that goes into the room only on ACCEPT.
#pragma once

#include "editor/ui/Dialog.h"
#include "editor/ui/ListBox.h"
#include "foundation/List.h"
#include "model/records/Room.h"

#include <memory>

namespace qrv2 {

// Built, run and deleted by the edit panel's OPTIONS.
class PlaneSettingsDialog : public Dialog {
public:
    // Copies the room's settings of all 16 planes and the room-wide ones.
    PlaneSettingsDialog(int x, int y, int w, int h, Room* room, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    Room* room;                              // not owned
    List<char> plane_names;                  // owning, "Plane %i" per plane
    // Declared after the names it shows, so it goes first.
    std::unique_ptr<ListBox> plane_list;     // its selection is the plane shown
    int h_speed[Room::max_planes];           // percent
    int v_speed[Room::max_planes];
    int h_align[Room::max_planes];           // 0 LEFT, 1 CENTER, 2 RIGHT
    int v_align[Room::max_planes];           // 0 TOP, 1 CENTER, 2 BOTTOM
    int draw_order;                          // a DrawOrder, 0 to 4
    bool h_circular;
    bool v_circular;
    int grid_columns;                        // at least 1 when entered here
    int grid_rows;
    int grid_tolerance;                      // pixels

private:
    void follow_plane_count();
    // Acts on the first row under the mouse.
    void click_row(int plane);
    void enter_number(const char* title, int* value, int digits);
};

}  // namespace qrv2
