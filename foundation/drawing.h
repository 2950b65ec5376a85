// Pixel, line, box, fill and recolouring helpers on SDL surfaces, and the
// editor's own mouse pointer and buttons. They hold no state.
#pragma once

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

namespace qrv2 {

class Button;

// Pixel values are the raw numbers stored in a surface (1 to 4 bytes). The
// channel functions (scale, tint, bicolour, flood fills) work on 4-byte
// pixels laid out blue, green, red, alpha from byte 0, and do nothing on a
// surface of another depth. Colours passed to the outline, line, button and
// pointer functions are 32-bit screen values: 0xFFFFFF white, 0 black.
//
// put_pixel, get_pixel and lighten_pixel leave locking to the caller; every
// other function locks and unlocks the surfaces it touches. Every function
// accepts a null surface and then does nothing (get_pixel answers 0).

// SDL 1.2 keeps a surface's row pitch in 16 bits, so a 32-bit surface can be
// at most this wide; heights are held to the same bound.
constexpr int max_surface_side = 16383;

// A new w by h 32-bit surface laid out blue, green, red, alpha from byte 0,
// with an alpha channel only when asked. Null when a side is negative or
// above max_surface_side, or when SDL cannot allocate it.
SDL_Surface* create_surface(Uint32 flags, int w, int h, bool with_alpha);

// Busy-waits until the SDL tick counter has advanced by at least ms.
void delay_ms(Uint32 ms);

// Single pixels
// Writes only inside both the surface and its clip rectangle.
void put_pixel(SDL_Surface* surface, int x, int y, Uint32 pixel);
// The pixel at x, y, ignoring the clip rectangle; 0 outside the surface.
Uint32 get_pixel(SDL_Surface* surface, int x, int y);
// 32-bit only, inside the clip rectangle: the channel-wise maximum of the
// pixel's red, green, blue and those of colour (0xRRGGBB).
void lighten_pixel(SDL_Surface* surface, int x, int y, Uint32 colour);

// Recolouring of a rectangle (the whole surface for null), cut to the
// surface. Hardware surfaces are worked on through a software copy.
// Multiplies each channel by its factor (callers pass 0..1); returns at once
// when all four factors are exactly 1.
void surface_scale_channels(SDL_Surface* surface, float red, float green, float blue, float alpha,
                            const SDL_Rect* rect);
// Blends towards the target colour by strength (0..1; clamped). A negative
// target leaves its channel unchanged.
void surface_tint(SDL_Surface* surface, float strength, int red, int green, int blue, int alpha,
                  const SDL_Rect* rect);
// Maps luminance onto the span between two colours (bright pixels take the
// first, dark ones the second), then blends by strength like surface_tint.
// A channel with a negative target in either colour is left unchanged.
void surface_bicolor(SDL_Surface* surface, float strength, int red1, int green1, int blue1,
                     int alpha1, int red2, int green2, int blue2, int alpha2, const SDL_Rect* rect);

// Outlines and lines, clipped to the surface and its clip rectangle
// One-pixel outline of the w by h rectangle whose top left corner is x, y.
void draw_rect(SDL_Surface* surface, int x, int y, int w, int h, Uint32 pixel);
// The same outline, drawn only inside clip (itself cut to the surface; null
// for the whole surface) and the surface's clip rectangle.
void draw_rect_clipped(SDL_Surface* surface, int x, int y, int w, int h, Uint32 pixel,
                       const SDL_Rect* clip);
// One-pixel line, both end points drawn.
void draw_line(SDL_Surface* surface, int x1, int y1, int x2, int y2, Uint32 pixel);
// SDL_FillRect's result (rect cut to the surface's clip rectangle; null for
// the whole clip rectangle) written row by row on unlocked 32-bit surfaces,
// where it costs about a third of SDL's own fill; other surfaces go to SDL.
void fill_rect(SDL_Surface* surface, const SDL_Rect* rect, Uint32 pixel);
// Fills the parts of area (cut to the surface) that none of the count
// rectangles covers, with as few fills as bands of equal cover allow: a
// frame repaints what nothing else paints without clearing the rest.
void fill_outside(SDL_Surface* surface, const SDL_Rect& area, const SDL_Rect* rects, int count,
                  Uint32 pixel);
// The same line with a thickness by thickness square at every point (offsets
// -(t / 2) to t - t / 2 - 1); a thickness of 0 or less draws nothing.
void draw_thick_line(SDL_Surface* surface, int x1, int y1, int x2, int y2, Uint32 pixel,
                     int thickness);

// Fills of the 4-connected area holding the seed's exact pixel value, up to
// the surface's borders (32-bit surfaces only; nothing for a seed outside).
void flood_fill(SDL_Surface* surface, int x, int y, Uint32 pixel);
// The same area, pixel by pixel (slower; kept for comparison).
void flood_fill_simple(SDL_Surface* surface, int x, int y, Uint32 pixel);

// Alpha building (32-bit surfaces of the system's layout)
// Alpha 0 where red, green and blue are all 0, else 255; colours kept.
void surface_alpha_from_black(SDL_Surface* surface);
// Transparent black where red, green and blue are all below threshold, else
// opaque white.
void surface_threshold(SDL_Surface* surface, int threshold);
// Alpha of each pixel becomes (red + green + blue) / 3 of the source pixel at
// (x + offset_x, y + offset_y) (0 outside the source); colours kept.
void surface_alpha_from_surface(SDL_Surface* surface, SDL_Surface* source, int offset_x,
                                int offset_y);

// Whether the segments p1-p2 and p3-p4 meet (end points included), and where
// (truncated towards zero). Parallel segments meet at p1 exactly when
// y1 == y3, whether or not they overlap. The outputs are untouched on false.
bool segment_intersection(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                          int* out_x, int* out_y);

// Editor furniture
// Draws the pointer at the mouse position, ignoring (and removing) the
// surface's clip rectangle; cells outside the surface are cut.
void draw_mouse_cursor(SDL_Surface* surface);
// A blue button with a one-pixel outline (white when highlighted) and the
// label centred in white. A null font or label draws no text.
void draw_button(SDL_Surface* surface, int x, int y, int w, int h, const char* label,
                 TTF_Font* font, bool highlighted);
void draw_button(SDL_Surface* surface, const Button& button, TTF_Font* font, bool highlighted);

// Loads folder + file_name and converts it to the display format, with alpha
// 0 where the image's own pixel value is 0 and 255 elsewhere. A new surface
// owned by the caller, or null when the image does not load (or no video
// mode is set).
SDL_Surface* load_masked_image(const char* file_name, const char* folder);

}  // namespace qrv2
