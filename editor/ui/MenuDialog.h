// The popup menu most editing actions begin with: one button per option,
// numbered from 1 in the order given, and CANCEL = 0.
#pragma once

#include "editor/ui/Dialog.h"

namespace qrv2 {

// Any option or CANCEL writes its number to the caller's answer and closes
// the menu; F12 or closing the window write nothing (callers set the answer
// to 0 before running it).
class MenuDialog : public Dialog {
public:
    // options: one text in which every option ends with a line feed (what
    // follows the last one is ignored); an option keeps at most 79
    // characters. A w or h of 0 asks for the size the options need, an x or
    // y of -1 for the place place_at_mouse gives for that size. title is
    // kept by reference; result must outlive the dialog.
    MenuDialog(int x, int y, int w, int h, const char* title, const char* options, int* result,
               TTF_Font* font);

    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;
    const char* dialog_title() const override { return title; }

    const char* title;  // not owned
    int* result;        // the caller's, not owned
};

}  // namespace qrv2
