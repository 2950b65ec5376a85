#include "foundation/font_text.h"

#include "foundation/SurfaceLock.h"
#include "foundation/SurfacePtr.h"
#include "foundation/paths.h"
#include "foundation/truncate.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace qrv2 {

TtfFontPtr open_solid_font(const char* path, int size)
{
    // A FIFO in the font's place is never waited on.
    SDL_RWops* stream = open_regular_stream(path);
    if (!stream) {
        TTF_SetError("%s", errno == EINVAL ? "not a regular file" : std::strerror(errno));
        return nullptr;
    }
    TtfFontPtr font(TTF_OpenFontRW(stream, 1, size));
    // The default hinting serves smoothed glyphs; cut to one bit at small
    // sizes it merges the stems of narrow letters, and m reads as n.
    if (font) TTF_SetFontHinting(font.get(), TTF_HINTING_MONO);
    return font;
}

namespace {

// A text without characters has no line; otherwise the last line runs to the
// end of the text, so a trailing line end makes an empty last line.
std::vector<std::string> split_lines(const char* text)
{
    std::vector<std::string> lines;
    if (!*text) return lines;
    const char* start = text;
    for (;;) {
        const char* end = std::strchr(start, '\n');
        if (!end) {
            lines.emplace_back(start);
            return lines;
        }
        lines.emplace_back(start, end);
        start = end + 1;
    }
}

// Greedy wrapping that measures the line with every added character. A line
// end is measured like any other character, so a line that ends close to the
// width is cut at its last blank as if it went on; layouts were made so. A
// character that does not fit on an empty line stays there on its own, so the
// walk always moves on.
template <class Measure>
std::vector<std::string> wrap_lines(const char* text, int max_width, Measure width_of)
{
    std::vector<std::string> lines;
    std::string line;
    size_t length = std::strlen(text);
    size_t i = 0;
    while (i < length) {
        char c = text[i];
        line.push_back(c);
        bool fits = line.size() == 1 || width_of(line.c_str()) <= max_width;
        if (fits && c != '\n') {
            ++i;
            continue;
        }
        line.pop_back();
        size_t blank = fits ? std::string::npos : line.rfind(' ');
        if (blank != std::string::npos && blank > 0) {
            // Go back to the blank: it opens the next line.
            i -= line.size() - blank;
            line.resize(blank);
        } else if (c == '\n') {
            // A line end that fits ends the line; one that does not, with no
            // blank to cut at, ends it too rather than open an empty line.
            ++i;
        }
        lines.push_back(line);
        line.clear();
    }
    lines.push_back(line);
    return lines;
}

// SDL_ttf makes a surface as wide as the text, so a text wider than a surface
// can be must not reach its renderers. It also copies the text onto the
// stack; a line of more characters than a surface has pixels is too wide
// anyway, so it is refused before SDL_ttf sees it.
bool ttf_can_render(TTF_Font* font, const char* text)
{
    if (std::strlen(text) > static_cast<size_t>(max_surface_side)) return false;
    int w = 0, h = 0;
    return TTF_SizeText(font, text, &w, &h) == 0 && w <= max_surface_side;
}

}  // namespace

SDL_Surface* render_text(const char* text, TTF_Font* font, int red, int green, int blue)
{
    if (!text || !font || !ttf_can_render(font, text)) return nullptr;
    SDL_Color colour = {static_cast<Uint8>(red), static_cast<Uint8>(green),
                        static_cast<Uint8>(blue), 0};
    return TTF_RenderText_Solid(font, text, colour);
}

void blit_text(SDL_Surface* rendered, SDL_Surface* target, int x, int y, bool centred)
{
    if (!rendered || !target) return;
    long long left = centred ? static_cast<long long>(x) - rendered->w / 2 : x;
    // A blit takes 16-bit positions: a text wholly off the target is not
    // drawn, so that a far position cannot wrap around onto it.
    long long top = y;
    if (left >= target->w || left + rendered->w <= 0 || top >= target->h || top + rendered->h <= 0)
        return;
    SDL_Rect place = {static_cast<Sint16>(left), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(rendered, nullptr, target, &place);
}

namespace {

void draw_solid_text(const char* text, TTF_Font* font, int red, int green, int blue,
                     SDL_Surface* target, int x, int y, bool centred)
{
    if (!target) return;
    SurfacePtr rendered(render_text(text, font, red, green, blue));
    blit_text(rendered.get(), target, x, y, centred);
}

SDL_Surface* compose_ttf_lines(const std::vector<std::string>& lines, int line_spacing,
                               TTF_Font* font, SDL_Color colour)
{
    std::vector<SurfacePtr> rendered;
    long long width = 0, height = 0;
    for (const std::string& line : lines) {
        const char* shown = line.empty() ? " " : line.c_str();
        if (!ttf_can_render(font, shown)) continue;
        SurfacePtr surface(TTF_RenderText_Blended(font, shown, colour));
        if (!surface) continue;
        if (!rendered.empty()) height += line_spacing;
        height += surface->h;
        width = std::max<long long>(width, surface->w);
        rendered.push_back(std::move(surface));
    }
    SDL_Surface* result =
        create_alpha_surface(0, clamp_to_int(width), clamp_to_int(std::max(height, 0LL)));
    if (!result) return nullptr;
    long long y = 0;
    for (const SurfacePtr& line : rendered) {
        // Copy the line's pixels, alpha included, instead of blending them.
        SDL_SetAlpha(line.get(), 0, SDL_ALPHA_OPAQUE);
        SDL_Rect place = {static_cast<Sint16>((result->w - line->w) / 2), static_cast<Sint16>(y),
                          0, 0};
        SDL_BlitSurface(line.get(), nullptr, result, &place);
        y += line->h + static_cast<long long>(line_spacing);
    }
    return result;
}

SDL_Surface* compose_bitmap_lines(const std::vector<std::string>& lines, int line_spacing,
                                  SDL_Surface* strip, int spacing)
{
    long long width = 0;
    for (const std::string& line : lines)
        width = std::max<long long>(width, bitmap_text_width(line.c_str(), strip, spacing));
    long long count = static_cast<long long>(lines.size());
    long long height = count == 0 ? 0 : count * strip->h + (count - 1) * line_spacing;
    SDL_Surface* result =
        create_alpha_surface(0, clamp_to_int(width), clamp_to_int(std::max(height, 0LL)));
    if (!result) return nullptr;
    for (size_t k = 0; k < lines.size(); ++k) {
        long long top = static_cast<long long>(k) * (strip->h + line_spacing);
        draw_bitmap_text_centered(lines[k].c_str(), strip, result, result->w / 2,
                                  clamp_to_int(top), spacing);
    }
    return result;
}

}  // namespace

SDL_Surface* create_alpha_surface(Uint32 flags, int w, int h)
{
    SDL_Surface* surface = create_surface(flags, w, h, true);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
    SDL_SetAlpha(surface, SDL_SRCALPHA, 0);
    return surface;
}

void draw_text(const char* text, TTF_Font* font, int red, int green, int blue,
               SDL_Surface* target, int x, int y)
{
    draw_solid_text(text, font, red, green, blue, target, x, y, false);
}

void draw_text_centered(const char* text, TTF_Font* font, int red, int green, int blue,
                        SDL_Surface* target, int x, int y)
{
    draw_solid_text(text, font, red, green, blue, target, x, y, true);
}

int text_width(const char* text, TTF_Font* font)
{
    if (!text || !font) return 0;
    // TTF_SizeText copies the text onto the stack, which a long enough text
    // overflows. Latin-1 bytes are their own code points, so the text is
    // widened on the heap and measured as Unicode: the same width.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    std::vector<Uint16> wide(bytes, bytes + std::strlen(text) + 1);
    int w = 0, h = 0;
    if (TTF_SizeUNICODE(font, wide.data(), &w, &h) != 0) return 0;
    return w;
}

std::string cut_to_width(const char* text, TTF_Font* font, int width)
{
    std::string whole = text ? text : "";
    if (text_width(whole.c_str(), font) <= width) return whole;
    auto fits = [&](std::size_t length) {
        return text_width((whole.substr(0, length) + "...").c_str(), font) <= width;
    };
    if (!fits(0)) return "";
    // Bisection over the head's length, as widths grow with it: the head
    // of low characters fits with the mark, the whole text does not.
    std::size_t low = 0, high = whole.size();
    while (high - low > 1) {
        std::size_t middle = low + (high - low) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return whole.substr(0, low) + "...";
}

SDL_Surface* render_ttf_lines(const char* text, int line_spacing, TTF_Font* font,
                              SDL_Color colour)
{
    if (!text || !font) return nullptr;
    return compose_ttf_lines(split_lines(text), line_spacing, font, colour);
}

SDL_Surface* render_ttf_wrapped_lines(const char* text, int line_spacing, TTF_Font* font,
                                      SDL_Color colour, int max_width)
{
    if (!text || !font) return nullptr;
    auto width_of = [font](const char* line) { return text_width(line, font); };
    return compose_ttf_lines(wrap_lines(text, max_width, width_of), line_spacing, font, colour);
}

void draw_bitmap_text(const char* text, SDL_Surface* strip, SDL_Surface* target, int x, int y,
                      int spacing)
{
    if (!text || !strip || !target) return;
    int cell = strip->w / 256;
    SDL_Rect glyph = {0, 0, static_cast<Uint16>(cell), static_cast<Uint16>(strip->h)};
    long long left = x;
    for (const char* c = text; *c; ++c, left += cell + static_cast<long long>(spacing)) {
        // Glyphs wholly off the target are skipped; the rest are cut by the blit.
        if (left + cell <= 0 || left >= target->w) continue;
        int code = static_cast<unsigned char>(*c) & 0x7F;
        glyph.x = static_cast<Sint16>(2 * code * cell);
        blit_alpha_over(strip, &glyph, target, static_cast<int>(left), y);
    }
}

void draw_bitmap_text_centered(const char* text, SDL_Surface* strip, SDL_Surface* target, int x,
                               int y, int spacing)
{
    int start = clamp_to_int(static_cast<long long>(x) - bitmap_text_width(text, strip, spacing) / 2);
    draw_bitmap_text(text, strip, target, start, y, spacing);
}

int bitmap_text_width(const char* text, SDL_Surface* strip, int spacing)
{
    if (!text || !strip || !*text) return 0;
    long long n = static_cast<long long>(std::strlen(text));
    return clamp_to_int(static_cast<long long>(strip->w / 256) * n +
                        static_cast<long long>(spacing) * (n - 1));
}

SDL_Surface* render_bitmap_lines(const char* text, int line_spacing, SDL_Surface* strip,
                                 int spacing)
{
    if (!text || !strip) return nullptr;
    return compose_bitmap_lines(split_lines(text), line_spacing, strip, spacing);
}

SDL_Surface* render_bitmap_wrapped_lines(const char* text, int line_spacing, SDL_Surface* strip,
                                         int spacing, int max_width)
{
    if (!text || !strip) return nullptr;
    auto width_of = [strip, spacing](const char* line) {
        return bitmap_text_width(line, strip, spacing);
    };
    std::vector<std::string> lines = wrap_lines(text, max_width, width_of);
    for (std::string& line : lines)
        if (line.empty()) line = " ";
    return compose_bitmap_lines(lines, line_spacing, strip, spacing);
}

void blit_alpha_over(SDL_Surface* source, const SDL_Rect* source_rect, SDL_Surface* target, int x,
                     int y)
{
    if (!source || !target) return;
    if (source->format->BytesPerPixel != 4 || target->format->BytesPerPixel != 4) return;
    long long sx = 0, sy = 0, w = source->w, h = source->h;
    if (source_rect) {
        sx = source_rect->x;
        sy = source_rect->y;
        w = source_rect->w;
        h = source_rect->h;
    }
    long long tx = x, ty = y;
    // Cut the area to the source, then to the target, on every side.
    if (sx < 0) { w += sx; tx -= sx; sx = 0; }
    if (sy < 0) { h += sy; ty -= sy; sy = 0; }
    w = std::min(w, source->w - sx);
    h = std::min(h, source->h - sy);
    if (tx < 0) { w += tx; sx -= tx; tx = 0; }
    if (ty < 0) { h += ty; sy -= ty; ty = 0; }
    w = std::min(w, target->w - tx);
    h = std::min(h, target->h - ty);
    if (w <= 0 || h <= 0) return;

    SurfaceLock source_lock(source);
    SurfaceLock target_lock(target);
    if (!source_lock.is_locked() || !target_lock.is_locked()) return;
    for (long long row = 0; row < h; ++row) {
        const Uint8* from = static_cast<const Uint8*>(source->pixels) + (sy + row) * source->pitch +
                            sx * 4;
        Uint8* to = static_cast<Uint8*>(target->pixels) + (ty + row) * target->pitch + tx * 4;
        for (long long col = 0; col < w; ++col, from += 4, to += 4) {
            int as = from[3];
            if (as == 0) continue;
            int ad = to[3];
            int union_alpha = as + ad - (ad * as) / 255;  // above 0 because as is
            int weight = std::clamp((255 * as) / union_alpha, 0, 255);
            for (int channel = 0; channel < 3; ++channel)
                to[channel] = static_cast<Uint8>((weight * from[channel] +
                                                  (255 - weight) * to[channel]) / 255);
            to[3] = static_cast<Uint8>(std::clamp(union_alpha, 0, 255));
        }
    }
}

char key_char(int key)
{
    if (key == 13) return 10;
    if (key == 8 || key == 9 || (key >= 32 && key <= 36) || (key >= 38 && key <= 64) ||
        (key >= 91 && key <= 122))
        return static_cast<char>(key);
    return 0;
}

}  // namespace qrv2
