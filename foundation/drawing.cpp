#include "foundation/drawing.h"

#include "foundation/Button.h"
#include "foundation/SurfaceLock.h"
#include "foundation/SurfacePtr.h"
#include "foundation/pixel_loop.h"
#include "foundation/truncate.h"
#include "foundation/font_text.h"

#include <SDL/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qrv2 {

SDL_Surface* create_surface(Uint32 flags, int w, int h, bool with_alpha)
{
    if (w < 0 || h < 0 || w > max_surface_side || h > max_surface_side) return nullptr;
    // Explicit colour masks: with colour masks 0 SDL 1.2 also drops the alpha
    // mask, and the surface would lose its alpha byte.
    return SDL_CreateRGBSurface(flags, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF,
                                with_alpha ? 0xFF000000 : 0);
}

namespace {

// A half-open box of pixels: x0 <= x < x1, y0 <= y < y1.
struct Area {
    int x0, y0, x1, y1;
    bool is_empty() const { return x0 >= x1 || y0 >= y1; }
};

Area surface_area(const SDL_Surface* surface) { return {0, 0, surface->w, surface->h}; }

Area intersect(const Area& a, const Area& b)
{
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
            std::min(a.y1, b.y1)};
}

// The surface cut by its clip rectangle: where put_pixel may write.
Area writable_area(const SDL_Surface* surface)
{
    const SDL_Rect& clip = surface->clip_rect;
    return intersect(surface_area(surface),
                     {clip.x, clip.y, clip.x + clip.w, clip.y + clip.h});
}

// A rectangle (or the whole surface for null) cut to the surface.
Area rect_area(const SDL_Surface* surface, const SDL_Rect* rect)
{
    if (!rect) return surface_area(surface);
    return intersect(surface_area(surface), {rect->x, rect->y, rect->x + rect->w, rect->y + rect->h});
}

bool contains(const Area& area, int x, int y)
{
    return x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1;
}

Uint8* pixel_address(SDL_Surface* surface, int x, int y)
{
    return static_cast<Uint8*>(surface->pixels) + y * surface->pitch +
           x * surface->format->BytesPerPixel;
}

Uint32* pixel32(SDL_Surface* surface, int x, int y)
{
    return reinterpret_cast<Uint32*>(pixel_address(surface, x, y));
}

bool is_32_bit(const SDL_Surface* surface)
{
    return surface && surface->format->BytesPerPixel == 4;
}

// Runs work on the pixels of a 32-bit surface. A hardware surface is copied
// into system memory first (reading video memory pixel by pixel is slow) and
// the result copied back; a failed copy does nothing.
template <class Work>
void with_software_pixels(SDL_Surface* surface, Work work)
{
    if (!(surface->flags & SDL_HWSURFACE)) {
        SurfaceLock lock(surface);
        if (lock.is_locked()) work(surface);
        return;
    }
    const SDL_PixelFormat* format = surface->format;
    SurfacePtr copy(SDL_CreateRGBSurface(0, surface->w, surface->h, 32, format->Rmask,
                                         format->Gmask, format->Bmask, format->Amask));
    if (!copy) return;
    // A raw row copy keeps every byte, alpha included, which a blit would
    // blend or drop.
    auto copy_rows = [](SDL_Surface* from, SDL_Surface* to) {
        SurfaceLock from_lock(from);
        SurfaceLock to_lock(to);
        if (!from_lock.is_locked() || !to_lock.is_locked()) return false;
        for (int y = 0; y < from->h; ++y)
            std::memcpy(pixel_address(to, 0, y), pixel_address(from, 0, y), from->w * 4u);
        return true;
    };
    if (!copy_rows(surface, copy.get())) return;
    {
        SurfaceLock lock(copy.get());
        if (!lock.is_locked()) return;
        work(copy.get());
    }
    copy_rows(copy.get(), surface);
}

// Blue, green, red, alpha are bytes 0 to 3 of a 32-bit pixel.
enum ChannelByte { BLUE = 0, GREEN = 1, RED = 2, ALPHA = 3 };

// Blend weight of a strength: 0 keeps, 256 replaces.
int blend_weight(float strength)
{
    return std::clamp(truncate_to_int(strength * 256), 0, 256);
}

// (target * k + (256 - k) * old) >> 8, kept to a byte; wide arithmetic so
// that no target value can overflow.
Uint8 blend_byte(int target, int k, int old)
{
    std::int64_t mixed = (static_cast<std::int64_t>(target) * k + (256 - k) * old) >> 8;
    return static_cast<Uint8>(mixed & 0xFF);
}

// The points of the line from p1 to p2 that lie within x_lo..x_hi and
// y_lo..y_hi, in drawing order, handed to plot until it answers false. Point
// n of the line lies n steps along the major axis (x for a line wider than
// tall, else y) and n * minor / major steps (rounded down) along the minor
// one, as the error walk of draw_line places it; the walk starts at the
// first point inside the window, so a line far longer than the surface
// costs no more than the part of it that matters.
template <class Plot>
void walk_line(int x1, int y1, int x2, int y2, std::int64_t x_lo, std::int64_t x_hi,
               std::int64_t y_lo, std::int64_t y_hi, Plot plot)
{
    std::int64_t dx = std::int64_t(x2) - x1;
    std::int64_t dy = std::int64_t(y2) - y1;
    bool x_major = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
    // Along the major axis m, along the minor one k.
    std::int64_t dm = x_major ? dx : dy, dk = x_major ? dy : dx;
    std::int64_t m0 = x_major ? x1 : y1, k0 = x_major ? y1 : x1;
    std::int64_t m_lo = x_major ? x_lo : y_lo, m_hi = x_major ? x_hi : y_hi;
    std::int64_t k_lo = x_major ? y_lo : x_lo, k_hi = x_major ? y_hi : x_hi;
    int m_step = dm < 0 ? -1 : 1, k_step = dk < 0 ? -1 : 1;
    // Both stay below 2^32, so products of two of them fit.
    std::uint64_t major = std::uint64_t(dm < 0 ? -dm : dm);
    std::uint64_t minor = std::uint64_t(dk < 0 ? -dk : dk);

    // Steps n along the line whose major coordinate m0 + m_step * n is wanted.
    std::int64_t first = m_step > 0 ? m_lo - m0 : m0 - m_hi;
    std::int64_t last = m_step > 0 ? m_hi - m0 : m0 - m_lo;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, std::int64_t(major));
    // Minor steps q = n * minor / major whose coordinate k0 + k_step * q is
    // wanted, turned into a range of n.
    std::int64_t q_lo = std::max<std::int64_t>(k_step > 0 ? k_lo - k0 : k0 - k_hi, 0);
    std::int64_t q_hi = std::min<std::int64_t>(k_step > 0 ? k_hi - k0 : k0 - k_lo, std::int64_t(minor));
    if (q_lo > q_hi) return;
    if (minor > 0) {
        std::uint64_t lo = (std::uint64_t(q_lo) * major + minor - 1) / minor;
        std::uint64_t hi = ((std::uint64_t(q_hi) + 1) * major - 1) / minor;
        first = std::max<std::int64_t>(first, std::int64_t(lo));
        last = std::min<std::int64_t>(last, std::int64_t(hi));
    }
    if (first > last) return;

    std::uint64_t product = std::uint64_t(first) * minor;
    std::uint64_t error = major ? product % major : 0;
    std::int64_t m = m0 + m_step * first;
    std::int64_t k = k0 + k_step * std::int64_t(major ? product / major : 0);
    for (std::int64_t n = first; n <= last; ++n) {
        if (!(x_major ? plot(m, k) : plot(k, m))) return;
        error += minor;
        if (major && error >= major) {
            error -= major;
            k += k_step;
        }
        m += m_step;
    }
}

// Whether a 4-byte pixel holds value; the caller holds the lock.
inline bool holds(SDL_Surface* surface, int x, int y, Uint32 value)
{
    return *pixel32(surface, x, y) == value;
}

// The outline of draw_rect, its pixels limited to region (and, through
// put_pixel, to the clip rectangle).
void draw_outline(SDL_Surface* surface, int x, int y, int w, int h, Uint32 pixel, Area region)
{
    SurfaceLock lock(surface);
    if (!lock.is_locked()) return;
    region = intersect(region, surface_area(surface));
    if (region.is_empty() || w <= 0 || h <= 0) return;
    std::int64_t right = std::int64_t(x) + w - 1;
    std::int64_t bottom = std::int64_t(y) + h - 1;
    auto span = [&](std::int64_t from, std::int64_t to, std::int64_t lo, std::int64_t hi) {
        return std::make_pair(std::max(from, lo), std::min(to, hi - 1));
    };
    auto columns = span(x, right, region.x0, region.x1);
    for (std::int64_t i = columns.first; i <= columns.second; ++i) {
        if (y >= region.y0 && y < region.y1) put_pixel(surface, int(i), y, pixel);
        if (bottom >= region.y0 && bottom < region.y1) put_pixel(surface, int(i), int(bottom), pixel);
    }
    auto rows = span(y, bottom, region.y0, region.y1);
    for (std::int64_t j = rows.first; j <= rows.second; ++j) {
        if (x >= region.x0 && x < region.x1) put_pixel(surface, x, int(j), pixel);
        if (right >= region.x0 && right < region.x1) put_pixel(surface, int(right), int(j), pixel);
    }
}

// Sets every pixel of the area that holds old to pixel: the fill of
// flood_fill. Scans a run leftwards and rightwards from each seed, then seeds
// the start of every run that it touches in the rows above and below.
void scan_line_fill(SDL_Surface* surface, int seed_x, int seed_y, Uint32 old_value, Uint32 pixel)
{
    std::vector<std::pair<int, int>> seeds;
    seeds.emplace_back(seed_x, seed_y);
    auto seed_runs_beside = [&](int i, int row) {
        for (int r : {row - 1, row + 1}) {
            if (r < 0 || r >= surface->h) continue;
            if (holds(surface, i, r, old_value) && (i == 0 || !holds(surface, i - 1, r, old_value)))
                seeds.emplace_back(i, r);
        }
    };
    while (!seeds.empty()) {
        auto [x, y] = seeds.back();
        seeds.pop_back();
        if (!holds(surface, x, y, old_value)) continue;
        int left = x;
        while (left > 0 && holds(surface, left - 1, y, old_value)) --left;
        int right = x;
        while (right + 1 < surface->w && holds(surface, right + 1, y, old_value)) ++right;
        for (int i = left; i <= right; ++i) *pixel32(surface, i, y) = pixel;
        // A run that starts left of this one still reaches into its first
        // column.
        for (int r : {y - 1, y + 1})
            if (r >= 0 && r < surface->h && holds(surface, left, r, old_value))
                seeds.emplace_back(left, r);
        for (int i = left + 1; i <= right; ++i) seed_runs_beside(i, y);
    }
}

}  // namespace

void delay_ms(Uint32 ms)
{
    Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < ms) {
    }
}

void put_pixel(SDL_Surface* surface, int x, int y, Uint32 pixel)
{
    if (!surface || !surface->pixels || !contains(writable_area(surface), x, y)) return;
    Uint8* p = pixel_address(surface, x, y);
    switch (surface->format->BytesPerPixel) {
    case 1:
        *p = static_cast<Uint8>(pixel);
        break;
    case 2:
        *reinterpret_cast<Uint16*>(p) = static_cast<Uint16>(pixel);
        break;
    case 3:
        p[0] = static_cast<Uint8>(pixel);
        p[1] = static_cast<Uint8>(pixel >> 8);
        p[2] = static_cast<Uint8>(pixel >> 16);
        break;
    default:
        *reinterpret_cast<Uint32*>(p) = pixel;
        break;
    }
}

Uint32 get_pixel(SDL_Surface* surface, int x, int y)
{
    if (!surface || !surface->pixels || !contains(surface_area(surface), x, y)) return 0;
    const Uint8* p = pixel_address(surface, x, y);
    switch (surface->format->BytesPerPixel) {
    case 1:
        return *p;
    case 2:
        return *reinterpret_cast<const Uint16*>(p);
    case 3:
        return p[0] | (p[1] << 8) | (p[2] << 16);
    default:
        return *reinterpret_cast<const Uint32*>(p);
    }
}

void lighten_pixel(SDL_Surface* surface, int x, int y, Uint32 colour)
{
    if (!is_32_bit(surface) || !surface->pixels || !contains(writable_area(surface), x, y)) return;
    Uint8 r, g, b;
    SDL_GetRGB(*pixel32(surface, x, y), surface->format, &r, &g, &b);
    r = std::max<Uint8>(r, (colour >> 16) & 0xFF);
    g = std::max<Uint8>(g, (colour >> 8) & 0xFF);
    b = std::max<Uint8>(b, colour & 0xFF);
    *pixel32(surface, x, y) = SDL_MapRGB(surface->format, r, g, b);
}

void surface_scale_channels(SDL_Surface* surface, float red, float green, float blue, float alpha,
                            const SDL_Rect* rect)
{
    if (!is_32_bit(surface)) return;
    if (red == 1.0f && green == 1.0f && blue == 1.0f && alpha == 1.0f) return;
    Uint8 tables[4][256];
    const float factors[4] = {blue, green, red, alpha};  // in byte order
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 256; ++i)
            tables[c][i] = static_cast<Uint8>(truncate_to_int(i * factors[c]) & 0xFF);
    with_software_pixels(surface, [&](SDL_Surface* s) {
        Area area = rect_area(s, rect);
        for (int y = area.y0; y < area.y1; ++y) {
            Uint8* p = pixel_address(s, area.x0, y);
            for (int x = area.x0; x < area.x1; ++x, p += 4)
                for (int c = 0; c < 4; ++c) p[c] = tables[c][p[c]];
        }
    });
}

void surface_tint(SDL_Surface* surface, float strength, int red, int green, int blue, int alpha,
                  const SDL_Rect* rect)
{
    if (!is_32_bit(surface)) return;
    int k = blend_weight(strength);
    const int targets[4] = {blue, green, red, alpha};
    with_software_pixels(surface, [&](SDL_Surface* s) {
        Area area = rect_area(s, rect);
        for (int y = area.y0; y < area.y1; ++y) {
            Uint8* p = pixel_address(s, area.x0, y);
            for (int x = area.x0; x < area.x1; ++x, p += 4)
                for (int c = 0; c < 4; ++c)
                    if (targets[c] >= 0) p[c] = blend_byte(targets[c], k, p[c]);
        }
    });
}

void surface_bicolor(SDL_Surface* surface, float strength, int red1, int green1, int blue1,
                     int alpha1, int red2, int green2, int blue2, int alpha2, const SDL_Rect* rect)
{
    if (!is_32_bit(surface)) return;
    int k = blend_weight(strength);
    const int first[4] = {blue1, green1, red1, alpha1};
    const int second[4] = {blue2, green2, red2, alpha2};
    with_software_pixels(surface, [&](SDL_Surface* s) {
        Area area = rect_area(s, rect);
        for (int y = area.y0; y < area.y1; ++y) {
            Uint8* p = pixel_address(s, area.x0, y);
            for (int x = area.x0; x < area.x1; ++x, p += 4) {
                std::int64_t luminance = (74 * p[RED] + 154 * p[GREEN] + 28 * p[BLUE]) >> 8;
                for (int c = 0; c < 4; ++c) {
                    if (first[c] < 0 || second[c] < 0) continue;
                    std::int64_t mixed = (first[c] * luminance + second[c] * (256 - luminance)) >> 8;
                    // Wrapped to int like a stored channel value would be.
                    p[c] = blend_byte(static_cast<int>(mixed & 0xFFFFFFFF), k, p[c]);
                }
            }
        }
    });
}

namespace {

// Surfaces whose pixels may be written as 32-bit words without locking.
bool is_plain_32_bit(const SDL_Surface* surface)
{
    return surface->pixels && surface->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface);
}

// Fills area, already cut to where put_pixel may write, of a plain 32-bit
// surface.
void fill_area(SDL_Surface* surface, const Area& area, Uint32 pixel)
{
    if (area.is_empty()) return;
    const auto width = static_cast<size_t>(area.x1 - area.x0);
    const Uint8 byte = Uint8(pixel);
    const bool bytes_equal = Uint32(byte) * 0x01010101u == pixel;
    for (int y = area.y0; y < area.y1; ++y) {
        if (bytes_equal)
            std::memset(pixel32(surface, area.x0, y), byte, width * 4);
        else
            std::fill_n(pixel32(surface, area.x0, y), width, pixel);
    }
}

}  // namespace

void fill_rect(SDL_Surface* surface, const SDL_Rect* rect, Uint32 pixel)
{
    if (!surface) return;
    if (!is_plain_32_bit(surface)) {
        SDL_Rect cut = rect ? *rect : surface->clip_rect;
        SDL_FillRect(surface, &cut, pixel);
        return;
    }
    fill_area(surface, intersect(writable_area(surface), rect_area(surface, rect)), pixel);
}

void fill_outside(SDL_Surface* surface, const SDL_Rect& area, const SDL_Rect* rects, int count,
                  Uint32 pixel)
{
    if (!surface) return;
    const Area outer = intersect(surface_area(surface),
                                 {area.x, area.y, area.x + area.w, area.y + area.h});
    if (outer.is_empty()) return;
    std::vector<Area> inner;
    std::vector<int> edges{outer.y0, outer.y1};
    for (int i = 0; i < count; ++i) {
        const SDL_Rect& r = rects[i];
        const Area a = intersect(outer, {r.x, r.y, r.x + r.w, r.y + r.h});
        if (a.is_empty()) continue;
        inner.push_back(a);
        edges.push_back(a.y0);
        edges.push_back(a.y1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    auto fill = [&](int x0, int y0, int x1, int y1) {
        SDL_Rect r{Sint16(x0), Sint16(y0), Uint16(x1 - x0), Uint16(y1 - y0)};
        fill_rect(surface, &r, pixel);
    };
    // Each band between two edges has one cover along x: fill its gaps.
    std::vector<std::pair<int, int>> spans;
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        const int y0 = edges[e], y1 = edges[e + 1];
        spans.clear();
        for (const Area& a : inner)
            if (a.y0 <= y0 && a.y1 >= y1) spans.emplace_back(a.x0, a.x1);
        std::sort(spans.begin(), spans.end());
        int x = outer.x0;
        for (const auto& span : spans) {
            if (span.first > x) fill(x, y0, span.first, y1);
            x = std::max(x, span.second);
        }
        if (x < outer.x1) fill(x, y0, outer.x1, y1);
    }
}

void draw_rect(SDL_Surface* surface, int x, int y, int w, int h, Uint32 pixel)
{
    if (!surface) return;
    draw_outline(surface, x, y, w, h, pixel, surface_area(surface));
}

void draw_rect_clipped(SDL_Surface* surface, int x, int y, int w, int h, Uint32 pixel,
                       const SDL_Rect* clip)
{
    if (!surface) return;
    draw_outline(surface, x, y, w, h, pixel, rect_area(surface, clip));
}

void draw_line(SDL_Surface* surface, int x1, int y1, int x2, int y2, Uint32 pixel)
{
    // Rows and columns, such as the editor's separators at every frame, are
    // one fill of the same pixels.
    if (surface && (x1 == x2 || y1 == y2) && is_plain_32_bit(surface)) {
        const Area line{std::min(x1, x2), std::min(y1, y2),
                        clamp_to_int(std::int64_t(std::max(x1, x2)) + 1),
                        clamp_to_int(std::int64_t(std::max(y1, y2)) + 1)};
        fill_area(surface, intersect(writable_area(surface), line), pixel);
        return;
    }
    draw_thick_line(surface, x1, y1, x2, y2, pixel, 1);
}

void draw_thick_line(SDL_Surface* surface, int x1, int y1, int x2, int y2, Uint32 pixel,
                     int thickness)
{
    if (!surface || thickness <= 0) return;
    SurfaceLock lock(surface);
    if (!lock.is_locked()) return;
    Area target = writable_area(surface);
    if (target.is_empty()) return;
    // Square offsets run from -before to after around each point.
    int before = thickness / 2;
    int after = thickness - thickness / 2 - 1;
    // A point matters when its square reaches into the target.
    walk_line(x1, y1, x2, y2, std::int64_t(target.x0) - after, std::int64_t(target.x1) - 1 + before,
              std::int64_t(target.y0) - after, std::int64_t(target.y1) - 1 + before,
              [&](std::int64_t px, std::int64_t py) {
                  Area square = intersect(target, {clamp_to_int(px - before), clamp_to_int(py - before),
                                                   clamp_to_int(px + after + 1),
                                                   clamp_to_int(py + after + 1)});
                  for (int y = square.y0; y < square.y1; ++y)
                      for (int x = square.x0; x < square.x1; ++x) put_pixel(surface, x, y, pixel);
                  // Once one square covers the whole target nothing is left
                  // to draw.
                  return !(square.x0 == target.x0 && square.y0 == target.y0 &&
                           square.x1 == target.x1 && square.y1 == target.y1);
              });
}

void flood_fill(SDL_Surface* surface, int x, int y, Uint32 pixel)
{
    if (!is_32_bit(surface) || !contains(surface_area(surface), x, y)) return;
    SurfaceLock lock(surface);
    if (!lock.is_locked()) return;
    Uint32 old_value = *pixel32(surface, x, y);
    if (old_value == pixel) return;
    scan_line_fill(surface, x, y, old_value, pixel);
}

void flood_fill_simple(SDL_Surface* surface, int x, int y, Uint32 pixel)
{
    if (!is_32_bit(surface) || !contains(surface_area(surface), x, y)) return;
    SurfaceLock lock(surface);
    if (!lock.is_locked()) return;
    Uint32 old_value = *pixel32(surface, x, y);
    if (old_value == pixel) return;
    std::vector<std::pair<int, int>> seeds;
    seeds.emplace_back(x, y);
    while (!seeds.empty()) {
        auto [px, py] = seeds.back();
        seeds.pop_back();
        if (!holds(surface, px, py, old_value)) continue;
        *pixel32(surface, px, py) = pixel;
        if (px > 0) seeds.emplace_back(px - 1, py);
        if (px + 1 < surface->w) seeds.emplace_back(px + 1, py);
        if (py > 0) seeds.emplace_back(px, py - 1);
        if (py + 1 < surface->h) seeds.emplace_back(px, py + 1);
    }
}

namespace {

// The channel shifts of a 32-bit format whose red, green, blue and (when it
// has one) alpha are each a whole byte, as on every surface the tiles make.
// For such a format SDL_GetRGBA and SDL_MapRGBA come down to these shifts;
// other formats answer nothing and take the library's calls.
struct ByteChannels {
    Uint32 r, g, b, a;  // shifts
    Uint32 alpha_mask;  // 0 without alpha, which then decodes as 255

    static std::optional<ByteChannels> of(const SDL_PixelFormat* format)
    {
        if (format->BytesPerPixel != 4 || format->palette) return std::nullopt;
        auto whole_byte = [](Uint32 mask, Uint8 shift, Uint8 loss) {
            return loss == 0 && shift <= 24 && mask == Uint32(0xFF) << shift;
        };
        if (!whole_byte(format->Rmask, format->Rshift, format->Rloss) ||
            !whole_byte(format->Gmask, format->Gshift, format->Gloss) ||
            !whole_byte(format->Bmask, format->Bshift, format->Bloss) ||
            (format->Amask && !whole_byte(format->Amask, format->Ashift, format->Aloss)))
            return std::nullopt;
        return ByteChannels{format->Rshift, format->Gshift, format->Bshift, format->Ashift,
                            format->Amask};
    }
    // Both are inlined into the pixel loops: a call per pixel, and the
    // coverage feedback on its compares, cost more than the work.
    [[gnu::always_inline]] QRV2_PIXEL_LOOP void decode(Uint32 pixel, Uint8& red, Uint8& green,
                                                       Uint8& blue, Uint8& alpha) const
    {
        red = Uint8(pixel >> r);
        green = Uint8(pixel >> g);
        blue = Uint8(pixel >> b);
        alpha = alpha_mask ? Uint8(pixel >> a) : Uint8(255);
    }
    [[gnu::always_inline]] QRV2_PIXEL_LOOP Uint32 encode(Uint8 red, Uint8 green, Uint8 blue,
                                                         Uint8 alpha) const
    {
        return Uint32(red) << r | Uint32(green) << g | Uint32(blue) << b |
               (Uint32(alpha) << a & alpha_mask);
    }
};

// Rewrites every pixel that put_pixel may write (those in the clip
// rectangle) with the colour recode gives for its decoded red, green, blue
// and alpha. Loading a game runs this over every pixel of every tile, so a
// 32-bit surface is walked row by row straight through its pixels, and one
// of whole-byte channels is decoded and encoded in place.
template <class Recode>
QRV2_PIXEL_LOOP void recode_pixels(SDL_Surface* surface, Recode recode)
{
    if (!surface) return;
    SurfaceLock lock(surface);
    if (!lock.is_locked() || !surface->pixels) return;
    SDL_PixelFormat* format = surface->format;
    const Area area = writable_area(surface);
    const bool direct = is_32_bit(surface);
    const std::optional<ByteChannels> bytes = ByteChannels::of(format);
    for (int y = area.y0; y < area.y1; ++y) {
        Uint8 r, g, b, a;
        if (bytes) {
            Uint32* row = pixel32(surface, 0, y);
            for (int x = area.x0; x < area.x1; ++x) {
                bytes->decode(row[x], r, g, b, a);
                recode(x, y, r, g, b, a);
                row[x] = bytes->encode(r, g, b, a);
            }
            continue;
        }
        if (direct) {
            Uint32* row = pixel32(surface, 0, y);
            for (int x = area.x0; x < area.x1; ++x) {
                SDL_GetRGBA(row[x], format, &r, &g, &b, &a);
                recode(x, y, r, g, b, a);
                row[x] = SDL_MapRGBA(format, r, g, b, a);
            }
            continue;
        }
        for (int x = area.x0; x < area.x1; ++x) {
            SDL_GetRGBA(get_pixel(surface, x, y), format, &r, &g, &b, &a);
            recode(x, y, r, g, b, a);
            put_pixel(surface, x, y, SDL_MapRGBA(format, r, g, b, a));
        }
    }
}

}  // namespace

void surface_alpha_from_black(SDL_Surface* surface)
{
    recode_pixels(surface, [](int, int, Uint8& r, Uint8& g, Uint8& b, Uint8& a) {
        a = (r | g | b) ? 255 : 0;
    });
}

void surface_threshold(SDL_Surface* surface, int threshold)
{
    recode_pixels(surface, [threshold](int, int, Uint8& r, Uint8& g, Uint8& b, Uint8& a) {
        Uint8 v = (r < threshold && g < threshold && b < threshold) ? 0 : 255;
        r = g = b = a = v;
    });
}

void surface_alpha_from_surface(SDL_Surface* surface, SDL_Surface* source, int offset_x,
                                int offset_y)
{
    if (!surface || !source) return;
    std::unique_ptr<SurfaceLock> source_lock;
    if (source != surface) {
        source_lock = std::make_unique<SurfaceLock>(source);
        if (!source_lock->is_locked()) return;
    }
    recode_pixels(surface, [&](int x, int y, Uint8&, Uint8&, Uint8&, Uint8& a) {
        std::int64_t sx = std::int64_t(x) + offset_x;
        std::int64_t sy = std::int64_t(y) + offset_y;
        Uint32 value = 0;
        if (sx >= 0 && sx < source->w && sy >= 0 && sy < source->h)
            value = get_pixel(source, int(sx), int(sy));
        Uint8 r, g, b, unused;
        SDL_GetRGBA(value, surface->format, &r, &g, &b, &unused);
        a = static_cast<Uint8>((r + g + b) / 3);
    });
}

bool segment_intersection(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                          int* out_x, int* out_y)
{
    float d1x = float(x2) - float(x1), d1y = float(y2) - float(y1);
    float d2x = float(x4) - float(x3), d2y = float(y4) - float(y3);
    float den = d1y * d2x - d1x * d2y;
    if (den == 0.0f) {
        if (y1 != y3) return false;
        *out_x = x1;
        *out_y = y1;
        return true;
    }
    float ey = float(y3) - float(y1), ex = float(x3) - float(x1);
    float t = (ey * d2x - ex * d2y) / den;
    float u = (ey * d1x - ex * d1y) / den;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return false;
    *out_x = truncate_to_int(float(x1) + d1x * t);
    *out_y = truncate_to_int(float(y1) + d1y * t);
    return true;
}

namespace {

// The pointer: 0 nothing, 1 white, 2 blue, 3 black; hot spot top left.
const char* const pointer_rows[16] = {
    "3...............", "33..............", "313.............", "3113............",
    "31113...........", "311113..........", "3111333.........", "31313...........",
    "33.313..........", "3..313..........", "....313.........", "....313.........",
    ".....3..........", "................", "................", "................",
};

}  // namespace

void draw_mouse_cursor(SDL_Surface* surface)
{
    if (!surface) return;
    SDL_SetClipRect(surface, nullptr);
    int mouse_x = 0, mouse_y = 0;
    SDL_GetMouseState(&mouse_x, &mouse_y);
    SurfaceLock lock(surface);
    if (!lock.is_locked()) return;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            char cell = pointer_rows[row][column];
            if (cell == '.') continue;
            Uint32 colour = cell == '1' ? 0xFFFFFF : cell == '2' ? 255 : 0;
            put_pixel(surface, mouse_x + column, mouse_y + row, colour);
        }
    }
}

void draw_button(SDL_Surface* surface, int x, int y, int w, int h, const char* label,
                 TTF_Font* font, bool highlighted)
{
    if (!surface) return;
    // Cut the inside to the surface in full integers, so that a button too
    // small to have an inside, or lying off the surface, fills nothing.
    Area inside = intersect(surface_area(surface),
                            {clamp_to_int(std::int64_t(x) + 1), clamp_to_int(std::int64_t(y) + 1),
                             clamp_to_int(std::int64_t(x) + w - 1), clamp_to_int(std::int64_t(y) + h - 1)});
    if (!inside.is_empty()) {
        SDL_Rect fill = {Sint16(inside.x0), Sint16(inside.y0), Uint16(inside.x1 - inside.x0),
                         Uint16(inside.y1 - inside.y0)};
        SDL_FillRect(surface, &fill, 207);
    }
    draw_rect(surface, x, y, clamp_to_int(std::int64_t(w) - 1), clamp_to_int(std::int64_t(h) - 1),
              highlighted ? 0xFFFFFF : 127);
    if (font && label)
        draw_text_centered(label, font, 255, 255, 255, surface,
                           clamp_to_int(std::int64_t(x) + w / 2),
                           clamp_to_int(std::int64_t(y) + h / 2 - TTF_FontHeight(font) / 2));
}

void draw_button(SDL_Surface* surface, const Button& button, TTF_Font* font, bool highlighted)
{
    draw_button(surface, button.x, button.y, button.width, button.height, button.label, font,
                highlighted);
}

SDL_Surface* load_masked_image(const char* file_name, const char* folder)
{
    std::string path = std::string(folder ? folder : "") + (file_name ? file_name : "");
    SurfacePtr image(IMG_Load(path.c_str()));
    if (!image) return nullptr;
    SurfacePtr original(IMG_Load(path.c_str()));
    if (!original) return nullptr;
    SurfacePtr converted(SDL_DisplayFormatAlpha(image.get()));
    if (!converted) return nullptr;
    bool masked = false;
    {
        SurfaceLock lock(converted.get());
        SurfaceLock original_lock(original.get());
        if (lock.is_locked() && original_lock.is_locked()) {
            int w = std::min(converted->w, original->w);
            int h = std::min(converted->h, original->h);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    Uint8 r, g, b, a;
                    SDL_GetRGBA(get_pixel(converted.get(), x, y), converted->format, &r, &g, &b,
                                &a);
                    a = get_pixel(original.get(), x, y) ? 255 : 0;
                    put_pixel(converted.get(), x, y, SDL_MapRGBA(converted->format, r, g, b, a));
                }
            }
            masked = true;
        }
    }
    if (!masked) return nullptr;
    return converted.release();
}

}  // namespace qrv2
