/*
 * Lays out a list of texts as lines that start at y 2 and step down by font height plus 2. Both
 * the hit test and the painting walk the list with that same step.
 */
#include "editor/ui/text_lines.h"

#include "foundation/font_text.h"

#include <algorithm>

namespace qrv2 {

int line_step(TTF_Font* font) { return TTF_FontHeight(font) + 2; }

int line_at(const List<char>& lines, TTF_Font* font, int mx, int my, int slack)
{
    int height = TTF_FontHeight(font);
    int top = 2;
    int index = 0;
    for (auto* node = lines.first(); node; node = node->next(), top += height + 2, ++index)
        if (my >= top && my <= top + height && mx > 1 &&
            mx <= text_width(node->item(), font) + slack)
            return index;
    return -1;
}

void lines_content_size(int count, TTF_Font* font, int w, int h, int* width, int* height)
{
    *width = w;
    *height = std::max(h, count * line_step(font) + 2);
}

void draw_lines(SDL_Surface* surface, const List<char>& lines, TTF_Font* font, int origin_x,
                int origin_y, int content_width, const std::function<bool(int)>& is_marked)
{
    Uint32 red = SDL_MapRGB(surface->format, 255, 0, 0);
    int top = 2;
    int index = 0;
    for (auto* node = lines.first(); node; node = node->next(), top += line_step(font), ++index) {
        // The bar needs a positive width after its one-pixel side margins. It starts one row above
        // the text and is one step tall.
        if (is_marked(index) && content_width > 2) {
            SDL_Rect bar{Sint16(1 - origin_x), Sint16(top - 1 - origin_y),
                         Uint16(content_width - 2), Uint16(line_step(font))};
            SDL_FillRect(surface, &bar, red);
        }
        draw_text(node->item(), font, 255, 255, 255, surface, 2 - origin_x, top - origin_y);
    }
}

}  // namespace qrv2
