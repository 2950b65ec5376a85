// The simplest dialog: a line of text over a row of buttons, for errors,
// confirmations and small choices.
#pragma once

#include "editor/ui/Dialog.h"

#include <initializer_list>

namespace qrv2 {

// The caller's labels are numbered 1, 2, 3 from the left, followed by
// "Cancel" (0); any button closes the dialog and its id goes to result.
class MessageDialog : public Dialog {
public:
    // text is kept by reference and must outlive the dialog; result may be
    // null. Labels are copied.
    MessageDialog(int x, int y, int w, int h, const char* text, const char* label1, int* result,
                  TTF_Font* font);
    MessageDialog(int x, int y, int w, int h, const char* text, const char* label1,
                  const char* label2, int* result, TTF_Font* font);
    MessageDialog(int x, int y, int w, int h, const char* text, const char* label1,
                  const char* label2, const char* label3, int* result, TTF_Font* font);

    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;
    const char* dialog_title() const override { return text; }

    const char* text;  // not owned
    int* result;       // not owned, may be null

private:
    void add_buttons(std::initializer_list<const char*> labels);
};

}  // namespace qrv2
