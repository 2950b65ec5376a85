#include "editor/ui/MenuDialog.h"

#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "runtime/sdl_start.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qrv2 {

namespace {

constexpr size_t max_option_length = 79;
constexpr int row_top = 20;    // the first option's top
constexpr int row_pitch = 14;  // from one option's top to the next one's

}  // namespace

MenuDialog::MenuDialog(int x, int y, int w, int h, const char* title, const char* options,
                       int* result, TTF_Font* font)
    : Dialog(x, y, w, h, font), title(title), result(result)
{
    struct Option {
        std::string label;
        int id;
    };
    std::vector<Option> rows;
    std::string option;
    for (const char* c = options ? options : ""; *c; ++c) {
        if (*c != '\n') {
            if (option.size() < max_option_length) option += *c;
            continue;
        }
        rows.push_back({option, int(rows.size()) + 1});
        option.clear();
    }
    rows.push_back({"CANCEL", 0});
    int widest = 0;
    for (const Option& row : rows) widest = std::max(widest, text_width(row.label.c_str(), font) + 10);

    // One column, unless an automatic height would pass the screen's bottom
    // (the action words of an object script): then as many columns of equal
    // length as it takes, so that the whole menu, title and CANCEL too, fits
    // on the screen.
    const int count = int(rows.size());
    int per_column = count;
    if (this->h == 0) {
        const int fit = std::max(1, (display_state().settings->screen_height - row_top) / row_pitch);
        const int columns = (count + fit - 1) / fit;
        per_column = (count + columns - 1) / columns;
    }
    const int columns = (count + per_column - 1) / per_column;
    for (int i = 0; i < count; ++i) {
        const int column = i / per_column;
        add_button(20 + column * (widest + 20), row_top + (i % per_column) * row_pitch,
                   text_width(rows[i].label.c_str(), font) + 10, 12, rows[i].label.c_str(),
                   rows[i].id);
    }
    const int width = std::max(columns * (widest + 20) + 20, text_width(title, font) + 10);

    if (this->w == 0) this->w = width;
    if (this->h == 0) this->h = row_top + per_column * row_pitch;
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
