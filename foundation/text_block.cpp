#include "foundation/text_block.h"

#include "foundation/Font.h"
#include "foundation/List.h"
#include "foundation/SurfacePtr.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"

#include <algorithm>
#include <cmath>

namespace qrv2 {

namespace {

constexpr float pi = 3.14159265f;

// Where a block's pieces go. Sizes are worked out in 64 bits so that any
// settings a game gives stay defined; a block too large for a surface is
// refused when the surface is made.
struct Layout {
    long long w = 0, h = 0;    // the surface
    long long x = 0, y = 0;    // its top left corner relative to the anchor
    long long bw = 0, bh = 0;  // frames: the box
    long long bx = 0, by = 0;  // frames: the box's top left corner in the surface
    long long px = 0, py = 0;  // bubble: the point in the surface
    long long pad = 0;         // frames: from the box's edge to the text
    int r = 0;                 // corner radius in pixels
    int thickness = 1;         // L: outline thickness, at least 1
    int inner = 0;             // M = L / 2
    int outer = 0;             // N = M - L + 1
    int arc_points = 0;        // K = r / 2, points on each corner
};

// The offset that puts a block of that size at the anchor: 0 starts there,
// 2 ends there, anything else is centred.
long long align_offset(long long size, int alignment)
{
    if (alignment == 0) return 0;
    if (alignment == 2) return -size;
    return -(size / 2);
}

// Grows one side of a bubble's surface to hold its point: a point before the
// box moves the box (and the anchor) along by as much.
void hold_point(long long* point, long long* size, long long* anchor, long long* box)
{
    if (*point < 0) {
        *size -= *point;
        *anchor -= *point;
        *box = -*point;
        *point = 0;
    }
    if (*point >= *size) *size = *point + 1;
}

// Frame kinds 0, 1 and 2 only.
void lay_out(int frame, long long text_w, long long text_h, int h_align, int v_align, int radius,
             int frame_width, int point_x, int point_y, Layout* out)
{
    Layout& l = *out;
    if (frame == 0) {
        l.w = text_w;
        l.h = text_h;
        l.x = align_offset(l.w, h_align);
        l.y = align_offset(l.h, v_align);
        return;
    }
    l.r = std::max(radius / 100, 0);
    l.thickness = std::max(frame_width, 1);
    l.pad = std::max(l.r, 8) + static_cast<long long>(l.thickness);
    l.inner = l.thickness / 2;
    l.outer = l.inner - l.thickness + 1;
    l.arc_points = l.r / 2;
    l.bw = text_w + 2 * l.pad;
    l.bh = text_h + 2 * l.pad;
    if (frame == 1) {
        l.w = l.bw;
        l.h = l.bh;
        l.x = align_offset(l.w, h_align);
        l.y = align_offset(l.h, v_align);
        return;
    }
    // The surface grows to hold both the box and the point.
    long long ax = -align_offset(l.bw, h_align);
    long long ay = -align_offset(l.bh, v_align);
    l.px = ax + point_x / 100;
    l.py = ay + point_y / 100;
    l.w = l.bw;
    l.h = l.bh;
    hold_point(&l.px, &l.w, &ax, &l.bx);
    hold_point(&l.py, &l.h, &ay, &l.by);
    l.x = -ax;
    l.y = -ay;
}

SDL_Surface* render_text(const Font& font, const char* text, int spacing, int max_width,
                         SDL_Color colour)
{
    if (max_width > 0) return font.render_wrapped_lines(text, 0, colour, spacing, max_width);
    return font.render_lines(text, 0, colour, spacing);
}

// A polygon's corners, in order, as two lists of single heap-allocated ints.
struct Outline {
    List<int> xs;
    List<int> ys;

    void add(int x, int y)
    {
        xs.append(new int(x));
        ys.append(new int(y));
    }
    int length() const { return xs.length(); }
};

// The rounded box of the layout, its corners' arcs walked clockwise from the
// top edge, shifted by the box's place in the surface.
void build_box_outline(const Layout& l, bool closed, Outline* outline)
{
    int w = static_cast<int>(l.bw), h = static_cast<int>(l.bh);
    int bx = static_cast<int>(l.bx), by = static_cast<int>(l.by);
    int r = l.r, m = l.inner, n = l.outer, k = l.arc_points;
    float step = k > 0 ? pi / (2 * k) : 0.0f;
    float rf = static_cast<float>(r);
    auto add = [&](int x, int y) { outline->add(x + bx, y + by); };
    auto arc = [&](float start, auto point) {
        float a = start;
        for (int i = 0; i < k; ++i, a -= step) point(std::cos(a), std::sin(a));
    };
    add(r + m, m);
    add(w - 1 - r + n, m);
    arc(pi / 2 - step, [&](float c, float s) {
        add(w - 1 - r + n + static_cast<int>(std::ceil(rf * c)),
            r + m - static_cast<int>(std::ceil(rf * s)));
    });
    add(w - 1 + n, h - 1 - r + n);
    arc(-step, [&](float c, float s) {
        add(w - 1 - r + n + static_cast<int>(std::ceil(rf * c)),
            h - 1 - r + n - static_cast<int>(std::floor(rf * s)));
    });
    add(r + m, h - 1 + n);
    arc(-pi / 2 - step, [&](float c, float s) {
        add(r + m + static_cast<int>(std::floor(rf * c)),
            h - 1 - r + n - static_cast<int>(std::floor(rf * s)));
    });
    add(m, r + m);
    arc(pi - step, [&](float c, float s) {
        add(r + m + static_cast<int>(std::floor(rf * c)),
            r + m - static_cast<int>(std::ceil(rf * s)));
    });
    if (closed) add(r + m, m);
}

// The first edge of the closed outline (edge k from corner k to corner k + 1,
// the last one back to corner 0) that the segment from (x1, y1) to (x2, y2)
// crosses; -1 when none does.
int first_crossing(Outline& outline, int x1, int y1, int x2, int y2, int* cross_x, int* cross_y)
{
    List<int>::Node* xn = outline.xs.first();
    List<int>::Node* yn = outline.ys.first();
    for (int k = 0; xn; ++k, xn = xn->next(), yn = yn->next()) {
        List<int>::Node* next_x = xn->next() ? xn->next() : outline.xs.first();
        List<int>::Node* next_y = yn->next() ? yn->next() : outline.ys.first();
        if (segment_intersection(*xn->item(), *yn->item(), *next_x->item(), *next_y->item(), x1,
                                 y1, x2, y2, cross_x, cross_y))
            return k;
    }
    return -1;
}

// Replaces the stretch of outline between the edges that the two sides of
// the bubble's point cross by the point itself. A point inside the box
// crosses nothing and leaves the outline as it is.
void add_bubble_point(const Layout& l, Outline* outline)
{
    int px = static_cast<int>(l.px), py = static_cast<int>(l.py);
    int cx = static_cast<int>(l.bw / 2 + l.bx), cy = static_cast<int>(l.bh / 2 + l.by);
    if (px == cx && py == cy) return;
    float theta = std::atan2(static_cast<float>(py - cy), static_cast<float>(px - cx));
    int b1x = static_cast<int>(cx + 8 * std::cos(theta - pi / 2));
    int b1y = static_cast<int>(cy + 8 * std::sin(theta - pi / 2));
    int b2x = static_cast<int>(cx + 8 * std::cos(theta + pi / 2));
    int b2y = static_cast<int>(cy + 8 * std::sin(theta + pi / 2));
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int k1 = first_crossing(*outline, b1x, b1y, px, py, &x1, &y1);
    int k2 = first_crossing(*outline, b2x, b2y, px, py, &x2, &y2);
    if (k1 < 0 || k2 < 0) return;

    Outline pointed;
    auto copy_corners = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            pointed.add(*outline->xs.get(i), *outline->ys.get(i));
    };
    int last = outline->length() - 1;
    if (k1 <= k2) copy_corners(0, k1);
    pointed.add(x1, y1);
    pointed.add(px, py);
    pointed.add(x2, y2);
    copy_corners(k2 + 1, k1 <= k2 ? last : k1);

    // Move the new chains into the outline.
    outline->xs.clear();
    outline->ys.clear();
    outline->xs.shallow_copy(pointed.xs);
    outline->ys.shallow_copy(pointed.ys);
    outline->xs.own();
    outline->ys.own();
    pointed.xs.disown();
    pointed.ys.disown();
}

void draw_outline(SDL_Surface* surface, Outline& outline, bool closed, int frame_width,
                  Uint32 fill, Uint32 line)
{
    List<int>::Node* xn = outline.xs.first();
    List<int>::Node* yn = outline.ys.first();
    for (; xn; xn = xn->next(), yn = yn->next()) {
        List<int>::Node* next_x = xn->next();
        List<int>::Node* next_y = yn->next();
        if (!next_x) {
            if (!closed) break;
            next_x = outline.xs.first();
            next_y = outline.ys.first();
        }
        int x1 = *xn->item(), y1 = *yn->item(), x2 = *next_x->item(), y2 = *next_y->item();
        if (frame_width >= 1)
            draw_thick_line(surface, x1, y1, x2, y2, line, frame_width);
        else
            draw_line(surface, x1, y1, x2, y2, fill);
    }
}

Uint32 map_colour(SDL_Surface* surface, int red, int green, int blue, int alpha)
{
    return SDL_MapRGBA(surface->format, static_cast<Uint8>(red), static_cast<Uint8>(green),
                       static_cast<Uint8>(blue), static_cast<Uint8>(alpha));
}

}  // namespace

SDL_Surface* draw_text_block(SDL_Rect* offset, Font* font, const char* text, int spacing,
                             int max_width, int frame, int h_align, int v_align, int radius,
                             int frame_width, int point_x, int point_y, int text_red,
                             int text_green, int text_blue, int text_alpha, int red1, int green1,
                             int blue1, int alpha1, int red2, int green2, int blue2, int alpha2)
{
    if (!font || frame < 0 || frame > 2) return nullptr;
    SDL_Color colour = {static_cast<Uint8>(text_red), static_cast<Uint8>(text_green),
                        static_cast<Uint8>(text_blue), 0};
    SurfacePtr rendered(render_text(*font, text, spacing, max_width, colour));
    Layout l;
    lay_out(frame, rendered ? rendered->w : 0, rendered ? rendered->h : 0, h_align, v_align,
            radius, frame_width, point_x, point_y, &l);
    if (l.w > max_surface_side || l.h > max_surface_side) return nullptr;
    SDL_Surface* block =
        create_alpha_surface(SDL_HWSURFACE, static_cast<int>(l.w), static_cast<int>(l.h));
    if (!block) return nullptr;

    if (frame != 0) {
        Uint32 fill = map_colour(block, red1, green1, blue1, alpha1);
        Uint32 line = map_colour(block, red2, green2, blue2, alpha2);
        bool bubble = frame == 2;
        Outline outline;
        build_box_outline(l, !bubble, &outline);
        if (bubble) add_bubble_point(l, &outline);
        draw_outline(block, outline, bubble, frame_width, fill, line);
        if (bubble)
            flood_fill(block, static_cast<int>(l.bx) + l.thickness + l.r,
                       static_cast<int>(l.by) + l.thickness + l.r, fill);
        else
            flood_fill(block, block->w / 2, block->h / 2, fill);
    }
    if (rendered) {
        surface_scale_channels(rendered.get(), 1.0f, 1.0f, 1.0f, text_alpha / 255.0f, nullptr);
        blit_alpha_over(rendered.get(), nullptr, block, static_cast<int>(l.pad + l.bx),
                        static_cast<int>(l.pad + l.by));
    }
    if (offset) {
        offset->x = static_cast<Sint16>(l.x);
        offset->y = static_cast<Sint16>(l.y);
    }
    return block;
}

void measure_text_block(SDL_Rect* out, Font* font, const char* text, int spacing, int max_width,
                        int frame, int h_align, int v_align, int radius, int frame_width,
                        int point_x, int point_y)
{
    if (!out) return;
    *out = SDL_Rect{0, 0, 0, 0};
    if (!font || frame < 0 || frame > 2) return;
    SurfacePtr rendered(render_text(*font, text, spacing, max_width, SDL_Color{0, 0, 0, 0}));
    Layout l;
    lay_out(frame, rendered ? rendered->w : 0, rendered ? rendered->h : 0, h_align, v_align,
            radius, frame_width, point_x, point_y, &l);
    out->x = static_cast<Sint16>(l.x);
    out->y = static_cast<Sint16>(l.y);
    out->w = static_cast<Uint16>(l.w);
    out->h = static_cast<Uint16>(l.h);
}

}  // namespace qrv2
