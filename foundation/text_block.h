// Text blocks: a text rendered in a Font as one or more lines, bare, in a
// rounded box or in a speech bubble, composed into a new surface that the
// caller blits at an anchor point moved by the answered offset.
#pragma once

#include <SDL/SDL.h>

namespace qrv2 {

class Font;

// Arguments shared by both operations:
// - text: line ends (byte 10) start new lines; null renders nothing.
// - spacing: extra pixels between the glyphs of a bitmap font.
// - max_width: above 0 the text is word-wrapped at this many pixels.
// - frame: 0 none, 1 rounded box, 2 speech bubble.
// - h_align: 0 the block starts at the anchor, 2 it ends there, else it is
//   centred on it; v_align likewise for top, bottom, centre.
// - radius: corner radius in hundredths of a pixel (negative counts as 0).
// - frame_width: outline thickness in pixels; 0 or less draws a one-pixel
//   outline in the fill colour.
// - point_x, point_y: where the bubble points, in hundredths of a pixel from
//   the anchor; the bubble's surface grows to hold the point, and the
//   offset then puts the point on the anchor moved by (point_x / 100,
//   point_y / 100).
// - colours: the low 8 bits of each component count; alpha 255 is opaque.
//   The text is drawn in the text colour, the frame filled with the first
//   colour and outlined in the second (in the first when frame_width <= 0).

// A new 32-bit surface with transparent surroundings, owned by the caller
// (SDL_FreeSurface), and in offset->x, offset->y the position of its top left
// corner relative to the anchor (w and h are not written). Null, with the
// offset untouched, for a null font, an unknown frame kind, or a surface that
// cannot be made.
SDL_Surface* draw_text_block(SDL_Rect* offset, Font* font, const char* text, int spacing,
                             int max_width, int frame, int h_align, int v_align, int radius,
                             int frame_width, int point_x, int point_y, int text_red,
                             int text_green, int text_blue, int text_alpha, int red1, int green1,
                             int blue1, int alpha1, int red2, int green2, int blue2, int alpha2);

// The offset and the size of the surface draw_text_block would make, without
// drawing. Always fills all four fields: zeros for a null font or an unknown
// frame kind.
void measure_text_block(SDL_Rect* out, Font* font, const char* text, int spacing, int max_width,
                        int frame, int h_align, int v_align, int radius, int frame_width,
                        int point_x, int point_y);

}  // namespace qrv2
