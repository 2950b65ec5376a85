/*
 * Builds a dialog of one to three caller buttons in a row, followed by Cancel, and closes it on
 * any button, writing that button's number to the optional result. The three constructors differ
 * only in how many labels they pass to add_buttons.
 */
#include "editor/ui/MessageDialog.h"

#include "foundation/font_text.h"

namespace qrv2 {

MessageDialog::MessageDialog(int x, int y, int w, int h, const char* text, const char* label1,
                             int* result, TTF_Font* font)
    : Dialog(x, y, w, h, font), text(text), result(result)
{
    add_buttons({label1});
}

MessageDialog::MessageDialog(int x, int y, int w, int h, const char* text, const char* label1,
                             const char* label2, int* result, TTF_Font* font)
    : Dialog(x, y, w, h, font), text(text), result(result)
{
    add_buttons({label1, label2});
}

MessageDialog::MessageDialog(int x, int y, int w, int h, const char* text, const char* label1,
                             const char* label2, const char* label3, int* result, TTF_Font* font)
    : Dialog(x, y, w, h, font), text(text), result(result)
{
    add_buttons({label1, label2, label3});
}

void MessageDialog::add_buttons(std::initializer_list<const char*> labels)
{
    // Buttons go left to right at y 30, each as wide as its label plus 10, with a 10-pixel gap.
    // For example, a 40-pixel label gives a 50-wide button at x 10, and the next starts at x 70.
    int next_x = 10;
    // Ids count from 1 so that Cancel's 0 stays distinct from every caller label.
    int id = 1;
    for (const char* label : labels) {
        int width = text_width(label, font) + 10;
        add_button(next_x, 30, width, 12, label, id++);
        next_x += width + 10;
    }
    add_button(next_x, 30, text_width("Cancel", font) + 10, 12, "Cancel", 0);
}

void MessageDialog::content_size(int* width, int* height) { fixed_size(width, height); }

void MessageDialog::draw_content(SDL_Surface* surface, int origin_x, int origin_y,
                                 int content_width, int content_height)
{
    // The message text serves as the frame's title line.
    draw_frame_and_buttons(surface, origin_x, origin_y, content_width, content_height, text);
}

bool MessageDialog::button(int id)
{
    // A null result drops the answer, but the dialog still closes.
    if (result) *result = id;
    return false;
}

}  // namespace qrv2
