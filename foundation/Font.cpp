/*
 * Builds a font from a file under fonts/ and sends every text call to SDL_ttf or to the
 * bitmap-strip helpers, whichever the constructor managed to load. The ".ttf" suffix picks the
 * kind. Success shows as ttf_font or strip_surface being set, and only then are font_size and
 * font_name filled in. Each drawing, measuring or rendering method tries the TrueType face first,
 * then the strip, and otherwise does nothing or answers 0 or null.
 */
#include "foundation/Font.h"

#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "foundation/paths.h"
#include "foundation/text.h"

#include <cstring>
#include <string>
#include <utility>

namespace qrv2 {

Font::Font(const char* name, int size)
{
    // A null name leaves every member at its default, so the font stays unusable.
    if (!name) return;
    std::string path = resolve_path((std::string("fonts/") + name).c_str());
    size_t length = std::strlen(name);
    if (length >= 4 && std::strcmp(name + length - 4, ".ttf") == 0) {
        // A name of the game's may lead to a FIFO, which is never waited on.
        SDL_RWops* stream = open_regular_stream(path.c_str());
        // The 1 hands the stream to SDL_ttf, which closes it along with the font.
        ttf_font = stream ? TTF_OpenFontRW(stream, 1, size) : nullptr;
        if (!ttf_font) return;
        font_size = size;
    } else {
        load_strip(path.c_str());
        if (!strip_surface) return;
        // For a strip the size is the image height: a 2048 by 16 image gives size 16 and cells
        // 2048 / 256 = 8 pixels wide.
        font_size = strip_surface->h;
    }
    // The name is copied last, so a font that failed to open has none.
    font_name = copy_text(name);
}

Font::~Font()
{
    // The strip frees itself through its SurfacePtr; only the face and the name are released here.
    if (ttf_font) TTF_CloseFont(ttf_font);
    free_text(font_name);
    ttf_font = nullptr;
    font_name = nullptr;
}

void Font::load_strip(const char* path)
{
    SurfacePtr image(load_regular_image(path));
    if (!image) return;
    SurfacePtr strip(create_alpha_surface(0, image->w, image->h));
    if (strip) {
        // Copy the image's pixels as they are, without blending.
        SDL_SetAlpha(strip.get(), 0, SDL_ALPHA_OPAQUE);
        SDL_BlitSurface(image.get(), nullptr, strip.get(), nullptr);
        // Each glyph's alpha is the grey of the same place one cell to the
        // right; the transparency cells themselves are never drawn.
        surface_alpha_from_surface(strip.get(), strip.get(), strip->w / 256, 0);
    }
    // If the alpha surface could not be made, this stores null and the font stays unusable.
    strip_surface = std::move(strip);
}

void Font::draw_text(const char* text, int red, int green, int blue, SDL_Surface* target, int x,
                     int y, int spacing) const
{
    // The colour is passed on only for TrueType and the spacing only for strips.
    if (ttf_font)
        qrv2::draw_text(text, ttf_font, red, green, blue, target, x, y);
    else if (strip_surface)
        draw_bitmap_text(text, strip_surface.get(), target, x, y, spacing);
}

void Font::draw_text_centered(const char* text, int red, int green, int blue,
                              SDL_Surface* target, int x, int y, int spacing) const
{
    if (ttf_font)
        qrv2::draw_text_centered(text, ttf_font, red, green, blue, target, x, y);
    else if (strip_surface)
        draw_bitmap_text_centered(text, strip_surface.get(), target, x, y, spacing);
}

int Font::text_width(const char* text, int spacing) const
{
    if (ttf_font) return qrv2::text_width(text, ttf_font);
    if (strip_surface) return bitmap_text_width(text, strip_surface.get(), spacing);
    return 0;
}

SDL_Surface* Font::render_lines(const char* text, int line_spacing, SDL_Color colour,
                                int spacing) const
{
    if (ttf_font) return render_ttf_lines(text, line_spacing, ttf_font, colour);
    if (strip_surface) return render_bitmap_lines(text, line_spacing, strip_surface.get(), spacing);
    return nullptr;
}

SDL_Surface* Font::render_wrapped_lines(const char* text, int line_spacing, SDL_Color colour,
                                        int spacing, int max_width) const
{
    if (ttf_font) return render_ttf_wrapped_lines(text, line_spacing, ttf_font, colour, max_width);
    if (strip_surface)
        return render_bitmap_wrapped_lines(text, line_spacing, strip_surface.get(), spacing,
                                           max_width);
    return nullptr;
}

}  // namespace qrv2
