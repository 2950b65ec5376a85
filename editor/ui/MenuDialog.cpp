#include "editor/ui/MenuDialog.h"

#include "editor/ui/mouse.h"
#include "foundation/font_text.h"

#include <algorithm>
#include <string>

namespace qrv2 {

namespace {

constexpr size_t max_option_length = 79;

}  // namespace

MenuDialog::MenuDialog(int x, int y, int w, int h, const char* title, const char* options,
                       int* result, TTF_Font* font)
    : Dialog(x, y, w, h, font), title(title), result(result)
{
    int row = 20;
    int next_id = 1;
    int widest = 0;
    std::string option;
    for (const char* c = options ? options : ""; *c; ++c) {
        if (*c != '\n') {
            if (option.size() < max_option_length) option += *c;
            continue;
        }
        Button* b =
            add_button(20, row, text_width(option.c_str(), font) + 10, 12, option.c_str(), next_id++);
        widest = std::max(widest, b->width);
        row += 14;
        option.clear();
    }
    Button* cancel = add_button(20, row, text_width("CANCEL", font) + 10, 12, "CANCEL", 0);
    widest = std::max(widest, cancel->width);
    row += 14;
    widest = std::max(widest + 40, text_width(title, font) + 10);

    if (this->w == 0) this->w = widest;
    if (this->h == 0) this->h = row;
    if (this->x == -1 || this->y == -1) place_at_mouse(this->w, this->h, &this->x, &this->y);
}

void MenuDialog::content_size(int* width, int* height)
{
    Pane::content_size(width, height);
    *width = std::max(*width, w);
    *height = std::max(*height, h);
}

void MenuDialog::draw_content(SDL_Surface* surface, int origin_x, int origin_y,
                              int content_width, int content_height)
{
    draw_frame_and_buttons(surface, origin_x, origin_y, content_width, content_height, title);
}

bool MenuDialog::button(int id)
{
    if (result) *result = id;
    return false;
}

}  // namespace qrv2
