// The dialog that asks for a line of text, edited in the caller's text from
// the first key on.
#pragma once

#include "editor/ui/Dialog.h"

#include <string>

namespace qrv2 {

// There is no cancel: what was typed stays in the caller's text however the
// dialog ends. Return closes it. Only printable characters (blank to tilde)
// are typed.
class TextDialog : public Dialog {
public:
    // title and forbidden (characters that may not be typed; null for none)
    // are kept by reference; buffer must outlive the dialog. A text longer
    // than max_length is cut at the first key.
    TextDialog(int x, int y, int w, int h, const char* title, std::string* buffer, int max_length,
               const char* forbidden, TTF_Font* font);

    bool event(const SDL_Event& event) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    const char* dialog_title() const override { return title; }

    const char* title;      // not owned
    std::string* buffer;    // the caller's, not owned
    const char* forbidden;  // not owned, may be null
    int max_length;         // characters
};

}  // namespace qrv2
