// Text on SDL surfaces: the TrueType helpers the editor and the player draw
// their own text with, the bitmap-strip renderers behind bitmap fonts, and the
// alpha composition that both use to put rendered text onto other surfaces.
#pragma once

#include "foundation/drawing.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <memory>
#include <string>

namespace qrv2 {

// Surfaces made here are 32-bit, laid out blue, green, red, alpha from byte 0
// (alpha mask 0xFF000000), and owned by the caller (SDL_FreeSurface). Texts
// are byte strings; a line end (byte 10) starts a new line where lines are
// rendered. Lines may be of any length; only a line wider than
// max_surface_side pixels cannot be made into a surface.

// A new w by h surface of the layout above, transparent black, with source
// alpha on so that blits onto the screen blend. Null when a side is negative
// or above max_surface_side, or when SDL cannot allocate it.
SDL_Surface* create_alpha_surface(Uint32 flags, int w, int h);

// Closes an owned TrueType font through SDL_ttf.
struct TtfFontClose {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
// An owned TrueType font; it must go before TTF_Quit.
using TtfFontPtr = std::unique_ptr<TTF_Font, TtfFontClose>;

// Opens the TrueType file at path at size points, hinted for the one-bit
// rendering of draw_text. Null when it cannot be opened (TTF_GetError tells
// why; "not a regular file" for a FIFO or a device, which is never waited
// on or read).
TtfFontPtr open_solid_font(const char* path, int size);

// TrueType, single lines (null text or font: nothing, width 0)
// Renders with TTF_RenderText_Solid and blits with the top left corner at x, y;
// nothing when the text lies wholly off the target.
void draw_text(const char* text, TTF_Font* font, int red, int green, int blue,
               SDL_Surface* target, int x, int y);
// The same with x the centre: blits at x - rendered width / 2.
void draw_text_centered(const char* text, TTF_Font* font, int red, int green, int blue,
                        SDL_Surface* target, int x, int y);
// draw_text in two halves, for a text drawn unchanged frame after frame:
// the rendered surface (a new one owned by the caller; null for a null or
// unrenderable text or font), and its blit with the top left corner (or, when
// centred, the top centre) at x, y.
SDL_Surface* render_text(const char* text, TTF_Font* font, int red, int green, int blue);
void blit_text(SDL_Surface* rendered, SDL_Surface* target, int x, int y, bool centred);
// The width that TTF_SizeText gives, for a text of any length.
int text_width(const char* text, TTF_Font* font);
// The text when it fits width pixels in font; else its longest head that
// fits followed by "...", or "" when not even that mark fits. Null is "".
std::string cut_to_width(const char* text, TTF_Font* font, int width);

// TrueType, several lines rendered blended and centred on the widest one,
// line_spacing pixels between lines. An empty line is rendered as a blank;
// lines SDL_ttf cannot render are left out. Null for a null text or font.
// A text without characters gives a 0 by 0 surface.
SDL_Surface* render_ttf_lines(const char* text, int line_spacing, TTF_Font* font,
                              SDL_Color colour);
// The same, word-wrapped at max_width pixels: a line that grows too wide is
// cut at its last blank after its first character (the next line starts with
// that blank) or, without one, before the character that does not fit. A line
// end counts in the width like any other character: a line too wide with it
// is cut at its last blank, or else simply ends there. Every line holds at
// least one character, however narrow max_width is. An empty text gives one
// blank line.
SDL_Surface* render_ttf_wrapped_lines(const char* text, int line_spacing, TTF_Font* font,
                                      SDL_Color colour, int max_width);

// Bitmap strips: 256 cells of width W = strip width / 256, glyph of code c
// (only the low seven bits count) in cell 2c with its alpha already filled in
// (see Font). Null text or strip: nothing, width 0.
// Draws each glyph with blit_alpha_over, the first at x, y, each next one
// W + spacing further right.
void draw_bitmap_text(const char* text, SDL_Surface* strip, SDL_Surface* target, int x, int y,
                      int spacing);
// The same with x the centre: starts at x - bitmap_text_width / 2.
void draw_bitmap_text_centered(const char* text, SDL_Surface* strip, SDL_Surface* target, int x,
                               int y, int spacing);
// W * n + spacing * (n - 1) for n characters; 0 for an empty text.
int bitmap_text_width(const char* text, SDL_Surface* strip, int spacing);
// Lines as high as the strip, centred on the widest; an empty line stays
// empty. Null for a null text or strip, or when the surface cannot be made.
SDL_Surface* render_bitmap_lines(const char* text, int line_spacing, SDL_Surface* strip,
                                 int spacing);
// Word-wrapped like render_ttf_wrapped_lines (an empty line is a blank).
SDL_Surface* render_bitmap_wrapped_lines(const char* text, int line_spacing, SDL_Surface* strip,
                                         int spacing, int max_width);

// Composes the source area (the whole source for null) over the target with
// its top left corner at x, y, blending colours by both alphas; the area is
// cut to both surfaces. Source pixels of alpha 0 leave the target as it is.
// Nothing unless both surfaces have 4 bytes per pixel.
void blit_alpha_over(SDL_Surface* source, const SDL_Rect* source_rect, SDL_Surface* target, int x,
                     int y);

// The character a key symbol (0 to 322) types: 8, 9, 32 to 36, 38 to 64 and
// 91 to 122 give themselves, 13 a line end (10), all others 0.
char key_char(int key);

}  // namespace qrv2
