// The bitmap picker that the parts dialog and the animation editor open to
// choose one of an object type's bitmap slots, and the list it shows.
#pragma once

#include "editor/ui/Dialog.h"

#include <memory>

namespace qrv2 {

class ObjectType;

// The type's bitmap slots one under the other, each under its
// "BITMAP %.3i" label. A left press on a slot writes its index to the
// caller's integer and answers false. An empty slot (no tile, or no picture)
// measures 0 by 0 and shows its label alone. Lives inside BitmapDialog; its
// run is never called.
class BitmapChooserPane : public Dialog {
public:
    // result is the caller's and must outlive the pane.
    BitmapChooserPane(int x, int y, int w, int h, ObjectType* object_type, int* result,
                      TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;

    // Content y of slot i's label; its picture starts a font height lower.
    int label_y(int slot) const;

    ObjectType* object_type;  // not owned
    int* result;              // the caller's, not owned

private:
    int slot_width(int slot) const;
    int slot_height(int slot) const;
};

// NONE hands back -1, CANCEL -2, a chosen slot its index. F12 or closing the
// window leave the caller's integer as it was.
class BitmapDialog : public Dialog {
public:
    BitmapDialog(int x, int y, int w, int h, ObjectType* object_type, int* result,
                 TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    ObjectType* object_type;                     // not owned
    int* result;                                 // the caller's, not owned
    std::unique_ptr<BitmapChooserPane> chooser;
};

}  // namespace qrv2
