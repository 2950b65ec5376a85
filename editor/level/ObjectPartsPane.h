// The OBJECT view's parts pane: the current object type's bitmap slots side
// by side, the slot the bitmap list fills next, each slot's hot spots and
// the parts dialog.
#pragma once

#include "editor/ui/Pane.h"

namespace qrv2 {

class Application;
class ObjectType;

// Where and how large the link point dialog opens for a tile of tile_w by
// tile_h with the mouse at (mouse_x, mouse_y) on the screen: the largest
// zoom from 4 down whose dialog fits in 640 by 480, held on the screen.
struct LinkDialogPlace {
    int x, y, w, h;
    int zoom;  // 1 to 4
};
LinkDialogPlace place_link_dialog(int tile_w, int tile_h, int mouse_x, int mouse_y);

// Owns its buttons only; the type is the Application's current one and the
// chosen slot its object_bitmap.
class ObjectPartsPane : public Pane {
public:
    ObjectPartsPane(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    // Content x of slot i's column, from x 50, each column 10 pixels after
    // the one before; for i = the slot count, the end of the last gap.
    int column_x(int slot) const;

    Application* app;  // not owned

private:
    ObjectType* type() const;
    int column_width(int slot) const;
    void tile_size(int slot, int* w, int* h) const;
    bool is_over_slot(int slot) const;
    void slot_menu(int slot);
    void open_links(int slot);
    void open_parts();
};

}  // namespace qrv2
