// The dialog of the properties pane's DRAWING MODE button: how an object
// type is drawn (mode, factor, two colours, scale and angle).
#pragma once

#include "editor/ui/Dialog.h"

namespace qrv2 {

class ObjectType;

// Edits copies of the twelve values and writes them all back on ACCEPT
// only; CANCEL, F12 or closing the window leave the type as it was.
class DrawingModeDialog : public Dialog {
public:
    DrawingModeDialog(int x, int y, int w, int h, ObjectType* type, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    // A value's editable area and entry: x from x0 to x1 (both within), the
    // rows from top to top + the font height.
    struct ValueArea {
        int DrawingModeDialog::*value;
        int x0, x1, top;
        const char* title;
        int digits;
        int low, high;  // the range a typed value is brought into
        bool wraps;     // an angle: whole turns added or taken away instead
    };
    static const ValueArea value_areas[11];
    // Brings value into the area's range.
    static int clamp(const ValueArea& area, int value);

    ObjectType* type;  // not owned
    int mode = 0;      // 0 NORMAL .. 4 REFRACT
    int factor = 0;    // 0 to 100
    int color1_r = 0, color1_g = 0, color1_b = 0, color1_a = 0;  // -1 (channel kept) to 255
    int color2_r = 0, color2_g = 0, color2_b = 0, color2_a = 0;
    int scale = 0;     // 0 to 6400
    int angle = 0;     // 0 to 359
};

}  // namespace qrv2
