// The base of every rectangle the editor manages on the screen: a view's part
// or a modal dialog. It measures and paints its content into a cache of its
// own, adds scroll bars when the content is larger than the pane, follows the
// mouse and turns presses of its buttons into calls of Pane::button.
#pragma once

#include "foundation/Button.h"
#include "foundation/List.h"
#include "foundation/SurfacePtr.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

namespace qrv2 {

// Owned by whoever built it (a view, a dialog's caller, an embedding pane);
// owns its cache surface and its buttons.
class Pane {
public:
    // Also clears the current mouse sample's buttons, so that a press that
    // led to building this pane counts as fresh at the next poll_mouse and is
    // not pressed again in the rest of this step.
    Pane(int x, int y, int w, int h, TTF_Font* font);
    virtual ~Pane();
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    // Overridable behaviour
    // One step of mouse handling with the pane's top left corner at the given
    // screen position; false asks the owner to end (a dialog closes).
    virtual bool cycle(int screen_x, int screen_y);
    // One SDL event; false ends a dialog's loop. The default ignores it.
    virtual bool event(const SDL_Event& event);
    // The size of the whole content in pixels.
    virtual void content_size(int* width, int* height);
    // Paints the content into the cache, cleared to 0 before: content point
    // (cx, cy) goes to (cx - origin_x, cy - origin_y).
    virtual void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                              int content_height);
    // A visible button was pressed; false ends the pane's loop as a false
    // cycle does.
    virtual bool button(int id);

    // Painting: the owner hands the rectangle at every frame. Content that
    // fits is blitted alone; larger content gets both scroll bars.
    void draw(SDL_Surface* target, int x, int y, int w, int h);
    // As draw, and the parts of the rectangle that the pane leaves unpainted
    // (beside content smaller than the pane, around the scroll bars) are
    // filled with background, so that the owner need not clear the
    // rectangle first.
    void draw_filled(SDL_Surface* target, int x, int y, int w, int h, Uint32 background);
    // The scroll bars of the last draw on the screen, the horizontal one
    // first (along the bottom), then the vertical one (along the right
    // edge); their count, 0 when that draw showed none.
    int scroll_bar_rects(SDL_Rect bars[2]) const;
    bool is_dirty() const { return dirty; }
    void mark_dirty() { dirty = true; }
    void draw_button(SDL_Surface* surface, const Button& button, int origin_x, int origin_y,
                     bool highlighted);

    // Buttons: the pane owns what add_button makes
    Button* add_button(int x, int y, int w, int h, const char* label, int id);
    // Visibility of every button with that id; the pane is not marked dirty.
    void show_buttons(int id);
    void hide_buttons(int id);
    // The mouse (content position of the last cycle) lies over the visible
    // button within the visible content.
    bool is_mouse_over(const Button& button) const;
    // The mouse lies in the visible content (right and bottom bounds
    // excluded), as the list panes test it.
    bool is_mouse_in_view() const;

    // Shows text in a modal message box placed at the mouse, in this pane's
    // font, until it is closed; a text wider than the screen allows is cut.
    void message_box(const char* text);

    SurfacePtr cache;       // content cache; null until the first draw
    bool dirty = true;      // repaint the cache at the next draw
    int x, y, w, h;         // screen rectangle of the constructor or the last draw
    int scroll_x = 0;       // content position at the top left corner; -1 after a
    int scroll_y = 0;       // draw without bars (the content fits)
    int view_right = 0;     // visible content bounds, content coordinates
    int view_bottom = 0;
    int vbar_x = -1;        // vertical bar, relative to the pane (w - 12); -1 before bars
    int vbar_track = 0;     // h - 14
    int vbar_content = 0;   // content height at the last draw with bars
    int hbar_y = -1;        // horizontal bar (h - 12); -1 before bars
    int hbar_track = 0;     // w - 14
    int hbar_content = 0;   // content width at the last draw with bars
    bool bars_shown = false;  // the last draw painted the scroll bars
    int mouse_x = 0;        // mouse in content coordinates, by every cycle
    int mouse_y = 0;
    List<Button> buttons;   // owning, in the order added
    TTF_Font* font;         // interface font, not owned

protected:
    // For panes whose measure walks much of the game: the size of the last
    // measure while the pane is clean, else measure's answer. Every change
    // that alters such a content must mark the pane dirty anyway, since its
    // picture changes too.
    template <class Measure>
    void measure_when_dirty(int* width, int* height, Measure measure)
    {
        if (dirty || measured_width < 0) {
            measure(width, height);
            measured_width = *width;
            measured_height = *height;
        }
        *width = measured_width;
        *height = measured_height;
    }

private:
    void clamp_scroll();
    // Lights or darkens a button; a change repaints the pane.
    void set_hover(Button& button, bool over);
    // Makes the cache w by h unless it is that already; false when it
    // cannot be made (the pane then draws nothing).
    bool ensure_cache(int width, int height);
    // The drawing of draw; answers how many of the rectangles in painted
    // (at most three: the content and the two bars) it painted opaquely.
    int paint(SDL_Surface* target, int x, int y, int w, int h, SDL_Rect painted[3]);

    int measured_width = -1;  // of measure_when_dirty; -1 before the first
    int measured_height = -1;
};

}  // namespace qrv2
