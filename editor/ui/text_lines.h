// The layout shared by the editor's list panes: one text per line, the first
// with its top at y 2, each next one font height + 2 lower, at x 2.
#pragma once

#include "foundation/List.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <functional>

namespace qrv2 {

// Distance from one line's top to the next one's.
int line_step(TTF_Font* font);

// The line under content point (mx, my): its top <= my <= its top + font
// height, mx > 1 and mx <= its text width + slack. -1 for none.
int line_at(const List<char>& lines, TTF_Font* font, int mx, int my, int slack);

// A list pane's content: its own width, and the larger of its own height
// and the lines' height.
void lines_content_size(int count, TTF_Font* font, int w, int h, int* width, int* height);

// Paints the lines in white at the origin, with a red bar behind those that
// is_marked names.
void draw_lines(SDL_Surface* surface, const List<char>& lines, TTF_Font* font, int origin_x,
                int origin_y, int content_width, const std::function<bool(int)>& is_marked);

}  // namespace qrv2
