// The dialog that asks for a key: any key pressed, or one of the player's
// own keys or "any key" from its buttons, stored on ACCEPT.
#pragma once

#include "editor/ui/Dialog.h"

namespace qrv2 {

// Shows the name of the key chosen so far; ACCEPT stores it into the
// caller's key, CANCEL closes without storing.
class KeyDialog : public Dialog {
public:
    // title is kept by reference; result must outlive the dialog.
    KeyDialog(int x, int y, int w, int h, const char* title, int* result, TTF_Font* font);

    bool event(const SDL_Event& event) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;
    const char* dialog_title() const override { return title; }

    const char* title;  // not owned
    int key;            // the key shown; a key code (-9 to 322 and the joystick keys)
    int* result;        // the caller's, not owned
};

}  // namespace qrv2
