// The dialog that asks for an integer: digits typed on the main keyboard, a
// sign toggled apart from them, Return to answer.
#pragma once

#include "editor/ui/Dialog.h"

#include <string>

namespace qrv2 {

// Writes sign * number into the caller's value on Return, and nothing
// otherwise.
class NumberDialog : public Dialog {
public:
    // title is kept by reference; value must outlive the dialog. Starts from
    // the value's digits, all of them, until the first key cuts them to
    // max_digits.
    NumberDialog(int x, int y, int w, int h, const char* title, int* value, int max_digits,
                 TTF_Font* font);

    bool event(const SDL_Event& event) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    const char* dialog_title() const override { return title; }

    int sign = 1;        // 1 or -1
    const char* title;   // not owned
    std::string digits;  // typed so far, without sign
    int* value;          // the caller's, not owned
    int max_digits;

private:
    // sign * digits, held at the int range.
    int typed_value() const;
};

}  // namespace qrv2
