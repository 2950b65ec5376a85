#include "editor/ui/Pane.h"

#include "editor/ui/MessageDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "runtime/sdl_start.h"

#include <algorithm>
#include <string>

namespace qrv2 {

namespace {

// A fill that does nothing for an empty or negative size, which SDL's
// 16-bit rectangle would turn into a huge one.
void fill(SDL_Surface* surface, int x, int y, int w, int h, Uint32 pixel)
{
    if (!surface || w <= 0 || h <= 0) return;
    SDL_Rect rect{Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
    fill_rect(surface, &rect, pixel);
}

// Where a thumb starts and how long it is along a track: the shown part's
// offset and length over the content, each at most the whole track.
void thumb(int track, int offset, int shown, int content, int* start, int* length)
{
    float position = content > 0 ? std::min(1.0f, float(offset) / float(content)) : 0.0f;
    float size = content > 0 ? std::min(1.0f, float(shown) / float(content)) : 0.0f;
    *start = int(float(track) * position);
    *length = int(float(track) * size);
}

// Where a point along a bar lies against its thumb: -1 before it, 1 after
// it, 0 on it. shown is the visible length, the track's plus 2.
int side_of_thumb(int at, int track, int offset, int content)
{
    int start = 0, length = 0;
    thumb(track, offset, track + 2, content, &start, &length);
    if (at < start + 1) return -1;
    return at >= start + 1 + length ? 1 : 0;
}

// The offset held so that the shown part does not run past the content, and
// not below 0.
int clamped(int offset, int track, int content)
{
    if (offset + track + 2 > content) offset = content - (track + 2);
    return std::max(offset, 0);
}

// A bar's new offset while the left button is held at a point along it: a
// fresh press on the track beside the thumb moves a page (what the pane
// shows) towards the press; otherwise the drag is relative, the content
// following the mouse's movement since the last sample scaled by content
// over track.
int scrolled_by_bar(int offset, int at, int moved, int track, int content, bool fresh,
                    bool* paged)
{
    const int side = fresh ? side_of_thumb(at, track, offset, content) : 0;
    if (side != 0) {
        *paged = true;
        offset += side * (track + 2);
    } else {
        offset += int(double(moved) * content / track);
    }
    return clamped(offset, track, content);
}

}  // namespace

Pane::Pane(int x, int y, int w, int h, TTF_Font* font) : x(x), y(y), w(w), h(h), font(font)
{
    current_mouse.buttons = 0;
}

Pane::~Pane()
{
    if (focused_pane == this) focused_pane = nullptr;
}

bool Pane::event(const SDL_Event&) { return true; }

bool Pane::button(int) { return true; }

void Pane::content_size(int* width, int* height)
{
    *width = 1;
    *height = 1;
    for (auto* node = buttons.first(); node; node = node->next()) {
        const Button& b = *node->item();
        if (!b.visible) continue;
        *width = std::max(*width, b.x + b.width);
        *height = std::max(*height, b.y + b.height);
    }
}

void Pane::draw_content(SDL_Surface* surface, int origin_x, int origin_y, int, int)
{
    for (auto* node = buttons.first(); node; node = node->next()) {
        const Button& b = *node->item();
        if (b.visible) draw_button(surface, b, origin_x, origin_y, is_mouse_over(b));
    }
}

void Pane::draw_button(SDL_Surface* surface, const Button& b, int origin_x, int origin_y,
                       bool highlighted)
{
    qrv2::draw_button(surface, b.x - origin_x, b.y - origin_y, b.width, b.height, b.label, font,
                      highlighted);
}

Button* Pane::add_button(int bx, int by, int bw, int bh, const char* label, int id)
{
    Button* b = new Button(bx, by, bw, bh, label, id);
    buttons.append(b);
    return b;
}

void Pane::show_buttons(int id)
{
    for (auto* node = buttons.first(); node; node = node->next())
        if (node->item()->id == id) node->item()->show();
}

void Pane::hide_buttons(int id)
{
    for (auto* node = buttons.first(); node; node = node->next())
        if (node->item()->id == id) node->item()->hide();
}

bool Pane::is_mouse_over(const Button& b) const
{
    return b.visible && mouse_x >= scroll_x && mouse_x <= view_right && mouse_y >= scroll_y &&
           mouse_y <= view_bottom && mouse_x >= b.x && mouse_x < b.x + b.width &&
           mouse_y >= b.y && mouse_y < b.y + b.height;
}

bool Pane::is_mouse_in_view() const
{
    return mouse_x >= scroll_x && mouse_y >= scroll_y && mouse_x < view_right &&
           mouse_y < view_bottom;
}

bool Pane::ensure_cache(int width, int height)
{
    if (cache && cache->w == width && cache->h == height) return true;
    Uint32 flags = display_state().settings->surface_flags | SDL_SRCALPHA;
    cache.reset(create_surface(flags, width, height, false));
    dirty = true;
    return cache != nullptr;
}

void Pane::draw(SDL_Surface* target, int to_x, int to_y, int to_w, int to_h)
{
    SDL_Rect painted[3];
    paint(target, to_x, to_y, to_w, to_h, painted);
}

void Pane::draw_filled(SDL_Surface* target, int to_x, int to_y, int to_w, int to_h,
                       Uint32 background)
{
    SDL_Rect painted[3];
    const int count = paint(target, to_x, to_y, to_w, to_h, painted);
    if (to_w <= 0 || to_h <= 0) return;
    fill_outside(target, {Sint16(to_x), Sint16(to_y), Uint16(to_w), Uint16(to_h)}, painted, count,
                 background);
}

int Pane::scroll_bar_rects(SDL_Rect bars[2]) const
{
    if (!bars_shown) return 0;
    bars[0] = {Sint16(x), Sint16(y + h - 12), Uint16(std::max(w - 12, 0)), 10};
    bars[1] = {Sint16(x + w - 12), Sint16(y), 10, Uint16(std::max(h - 12, 0))};
    return 2;
}

int Pane::paint(SDL_Surface* target, int to_x, int to_y, int to_w, int to_h, SDL_Rect painted[3])
{
    int count = 0;
    auto add = [&](int px, int py, int pw, int ph) {
        if (pw > 0 && ph > 0) painted[count++] = {Sint16(px), Sint16(py), Uint16(pw), Uint16(ph)};
    };
    x = to_x;
    y = to_y;
    w = to_w;
    h = to_h;
    int cw = 1, ch = 1;
    content_size(&cw, &ch);

    if (cw <= w && ch <= h) {
        if (!ensure_cache(cw, ch)) return count;
        if (dirty) {
            dirty = false;
            fill_rect(cache.get(), nullptr, 0);
            draw_content(cache.get(), 0, 0, cw, ch);
        }
        scroll_x = -1;
        scroll_y = -1;
        bars_shown = false;
        view_right = cw;
        view_bottom = ch;
        SDL_Rect from{0, 0, Uint16(cw), Uint16(ch)};
        SDL_Rect to{Sint16(x), Sint16(y), 0, 0};
        if (target) SDL_BlitSurface(cache.get(), &from, target, &to);
        add(x, y, cw, ch);
        return count;
    }

    if (!ensure_cache(w, h)) return count;
    // The bars measure this content, and the offset is held to it before it
    // is drawn: a content that shrank since the last draw (a list narrowed)
    // is shown where the next cycle reads its clicks, not at the old offset.
    vbar_x = w - 12;
    vbar_track = h - 14;
    vbar_content = ch;
    hbar_y = h - 12;
    hbar_track = w - 14;
    hbar_content = cw;
    const int was_x = scroll_x, was_y = scroll_y;
    clamp_scroll();
    if (scroll_x != was_x || scroll_y != was_y) dirty = true;
    view_right = scroll_x + w - 12;
    view_bottom = scroll_y + h - 12;
    if (dirty) {
        dirty = false;
        fill_rect(cache.get(), nullptr, 0);
        draw_content(cache.get(), scroll_x, scroll_y, cw, ch);
    }
    if (target && w > 12 && h > 12) {
        SDL_Rect from{0, 0, Uint16(w - 12), Uint16(h - 12)};
        SDL_Rect to{Sint16(x), Sint16(y), 0, 0};
        SDL_BlitSurface(cache.get(), &from, target, &to);
        add(x, y, w - 12, h - 12);
    }

    int start = 0, length = 0;
    bars_shown = true;
    SDL_Rect bars[2];
    scroll_bar_rects(bars);
    for (const SDL_Rect& bar : bars) {
        fill(target, bar.x, bar.y, bar.w, bar.h, 127);
        add(bar.x, bar.y, bar.w, bar.h);
    }
    thumb(h - 14, scroll_y, h - 12, ch, &start, &length);
    fill(target, x + w - 11, y + start + 1, 8, length, 255);

    thumb(w - 14, scroll_x, w - 12, cw, &start, &length);
    fill(target, x + start + 1, y + h - 11, length, 8, 255);
    return count;
}

void Pane::clamp_scroll()
{
    scroll_x = clamped(scroll_x, hbar_track, hbar_content);
    scroll_y = clamped(scroll_y, vbar_track, vbar_content);
}

bool Pane::cycle(int screen_x, int screen_y)
{
    clamp_scroll();
    mouse_x = current_mouse.x - screen_x + scroll_x;
    mouse_y = current_mouse.y - screen_y + scroll_y;
    int rx = mouse_x - scroll_x;
    int ry = mouse_y - scroll_y;
    if (rx < 0 || ry < 0 || rx >= w || ry >= h) {
        // A mouse that left quickly leaves no button lit behind it.
        for (auto* node = buttons.first(); node; node = node->next()) set_hover(*node->item(), false);
        return true;
    }

    if (current_mouse.buttons & mouse_left) {
        focused_pane = this;
        // Only bars on the screen page: a pane whose content fits again
        // keeps the places of its old bars.
        const bool fresh = bars_shown && is_fresh_press(mouse_left);
        bool paged = false;
        if (vbar_x != -1 && rx >= vbar_x && rx <= vbar_x + 12 && ry >= 0 && ry < vbar_track) {
            scroll_y = scrolled_by_bar(scroll_y, ry, current_mouse.y - previous_mouse.y,
                                       vbar_track, vbar_content, fresh, &paged);
            mark_dirty();
        }
        if (hbar_y != -1 && ry >= hbar_y && ry <= hbar_y + 12 && rx >= 0 && rx < hbar_track) {
            scroll_x = scrolled_by_bar(scroll_x, rx, current_mouse.x - previous_mouse.x,
                                       hbar_track, hbar_content, fresh, &paged);
            mark_dirty();
        }
        // A press that paged was the bar's alone.
        if (paged) previous_mouse.buttons = current_mouse.buttons;
    }

    for (auto* node = buttons.first(); node; node = node->next()) {
        Button& b = *node->item();
        if (!b.visible) continue;
        set_hover(b, is_mouse_over(b));
        if (!b.hover) continue;
        if (is_fresh_press(mouse_left)) {
            // Consumed before and after: later buttons and panes of this
            // step, and those under a dialog the press ran, see no press.
            previous_mouse.buttons = current_mouse.buttons;
            if (!button(b.id)) return false;
            previous_mouse.buttons = current_mouse.buttons;
        }
    }
    return true;
}

void Pane::set_hover(Button& b, bool over)
{
    if (b.hover == over) return;
    b.hover = over;
    mark_dirty();
}

void Pane::message_box(const char* text)
{
    // A text too wide for the screen (a peer's words may be) is cut, so
    // that the box stays within it.
    const int margin = 40;
    std::string shown = cut_to_width(text, font, display_state().settings->screen_width - margin);
    int box_w = text_width(shown.c_str(), font) + margin;
    int box_x = 0, box_y = 0;
    place_at_mouse(box_w, 50, &box_x, &box_y);
    MessageDialog dialog(box_x, box_y, box_w, 50, shown.c_str(), "Accept", nullptr, font);
    dialog.run();
}

}  // namespace qrv2
