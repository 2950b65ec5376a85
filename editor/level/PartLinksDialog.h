// The link point dialog of the parts pane's "Set LINKS": one bitmap slot's
// hot spots over its tile magnified, added, removed, selected and placed
// with the mouse.
#pragma once

#include "editor/ui/Dialog.h"

namespace qrv2 {

class ObjectType;

// Works on copies of the slot's hot spots and writes them back on ACCEPT
// only; CANCEL, F12 or closing the window leave the slot as it was. A slot
// read with more hot spots than 16 is held as its first 16.
class PartLinksDialog : public Dialog {
public:
    PartLinksDialog(int x, int y, int w, int h, ObjectType* object_type, int bitmap_slot,
                    int zoom, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    ObjectType* object_type;  // not owned
    int bitmap_slot;          // a slot of object_type that has a tile
    int hot_spot_count;       // 0 to 16
    int selected_hot_spot;    // -1 for none
    int hot_spot_x[16] = {};
    int hot_spot_y[16] = {};
    int zoom;                 // 1 to 4

private:
    int tile_width() const;
    int tile_height() const;
};

}  // namespace qrv2
