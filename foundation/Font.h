// A font of the game or the editor: a TrueType face through SDL_ttf, or a
// bitmap strip of 256 cells from an image, behind one set of text operations.
#pragma once

#include "foundation/SurfacePtr.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

namespace qrv2 {

// Opened from the fonts/ folder of the working directory and owned by its
// creator (the game's font cache deletes its fonts). A font whose file opened
// as neither kind is unusable (is_usable() false) and is deleted by its
// creator. TrueType fonts need TTF_Init before they are made and must be
// deleted before TTF_Quit; bitmap strips need SDL video initialised.
//
// A bitmap strip is any image SDL_image reads, cut into 256 cells of width
// W = image width / 256 as high as the image: cell 2c holds the glyph of
// character code c (0 to 127), cell 2c + 1 its transparency as a grey image
// (alpha = (red + green + blue) / 3). Codes of 128 and more use the glyph of
// code - 128.
class Font {
public:
    // Opens "fonts/<name>": a name ending in ".ttf" (lower case) as TrueType
    // at size points, any other as a bitmap strip (size is then ignored).
    Font(const char* name, int size);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // What was opened
    bool is_usable() const { return ttf_font || strip_surface; }
    TTF_Font* ttf() const { return ttf_font; }
    SDL_Surface* strip() const { return strip_surface.get(); }
    const char* name() const { return font_name; }
    int size() const { return font_size; }

    // Single lines (the character spacing only counts for bitmap fonts, the
    // colour only for TrueType ones); nothing or 0 for an unusable font.
    void draw_text(const char* text, int red, int green, int blue, SDL_Surface* target, int x,
                   int y, int spacing) const;
    // The same with x the centre of the line.
    void draw_text_centered(const char* text, int red, int green, int blue, SDL_Surface* target,
                            int x, int y, int spacing) const;
    int text_width(const char* text, int spacing) const;

    // Several lines, centred on the widest, into a new surface owned by the
    // caller (see render_ttf_lines and render_bitmap_lines); null for an
    // unusable font or a null text.
    SDL_Surface* render_lines(const char* text, int line_spacing, SDL_Color colour,
                              int spacing) const;
    // The same, word-wrapped at max_width pixels.
    SDL_Surface* render_wrapped_lines(const char* text, int line_spacing, SDL_Color colour,
                                      int spacing, int max_width) const;

private:
    void load_strip(const char* path);

    TTF_Font* ttf_font = nullptr;        // owned
    SurfacePtr strip_surface;            // 32-bit with alpha filled in
    char* font_name = nullptr;           // owned, as requested (without the folder)
    int font_size = 0;                   // TrueType: points; bitmap: strip height in pixels
};

}  // namespace qrv2
