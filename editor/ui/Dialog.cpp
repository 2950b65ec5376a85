#include "editor/ui/Dialog.h"

#include "editor/ui/mouse.h"
#include "editor/ui/video_restart.h"
#include "foundation/clock.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "runtime/draw_support.h"
#include "runtime/sdl_start.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace qrv2 {

namespace {

ModalRunner& modal_runner()
{
    static ModalRunner runner;
    return runner;
}

DialogCloseListener& close_listener()
{
    static DialogCloseListener listener;
    return listener;
}

FramePresenter& frame_presenter()
{
    static FramePresenter presenter;
    return presenter;
}

// Frames that modal loops have shown so far. A loop run inside a step (a
// question, a menu) showed itself around the dialog that ran it, whose next
// frame is whole then.
Uint32& frames_shown()
{
    static Uint32 count = 0;
    return count;
}

bool same_sample(const MouseSample& a, const MouseSample& b)
{
    return a.x == b.x && a.y == b.y && a.buttons == b.buttons;
}

// Shows a frame: the whole screen for a null part, else the part cut to the
// screen, and nothing when none of it lies on the screen (SDL_UpdateRect
// skips a rectangle that leaves the screen and takes a zero size for all).
void present(SDL_Surface* screen, const SDL_Rect* part)
{
    ++frames_shown();
    SDL_Rect cut{0, 0, 0, 0};
    if (part && !cut_to_surface(screen, part->x, part->y, part->w, part->h, false, &cut)) return;
    if (frame_presenter())
        frame_presenter()(screen, part ? &cut : nullptr);
    else if (part)
        SDL_UpdateRect(screen, cut.x, cut.y, cut.w, cut.h);
    else
        SDL_Flip(screen);
}

}  // namespace

void set_modal_runner(ModalRunner runner) { modal_runner() = std::move(runner); }

void set_frame_presenter(FramePresenter presenter) { frame_presenter() = std::move(presenter); }

void set_dialog_close_listener(DialogCloseListener listener)
{
    close_listener() = std::move(listener);
}

void Dialog::draw_frame(SDL_Surface* surface, int origin_x, int origin_y, int content_width,
                        int content_height, const char* title)
{
    SDL_Rect face{Sint16(1 - origin_x), Sint16(1 - origin_y), Uint16(std::max(content_width - 2, 0)),
                  Uint16(std::max(content_height - 2, 0))};
    const bool has_face = content_width > 2 && content_height > 2;
    // The outline alone: filling the whole surface under the face too would
    // cost a second fill of the dialog at every frame.
    fill_outside(surface, {0, 0, Uint16(surface->w), Uint16(surface->h)}, &face, has_face ? 1 : 0,
                 127);
    if (has_face) SDL_FillRect(surface, &face, 255);
    draw_text_centered(title, font, 255, 255, 255, surface, content_width / 2 - origin_x,
                       8 - origin_y);
}

void Dialog::draw_frame_and_buttons(SDL_Surface* surface, int origin_x, int origin_y,
                                    int content_width, int content_height, const char* title)
{
    draw_frame(surface, origin_x, origin_y, content_width, content_height, nullptr);
    Pane::draw_content(surface, origin_x, origin_y, content_width, content_height);
    draw_text_centered(title, font, 255, 255, 255, surface, content_width / 2 - origin_x,
                       8 - origin_y);
}

void Dialog::draw_entry_box(SDL_Surface* surface, int origin_x, int origin_y, const char* text)
{
    if (w > 20) {
        SDL_Rect box{Sint16(10 - origin_x), Sint16(h - 20 - origin_y), Uint16(w - 20), 12};
        SDL_FillRect(surface, &box, 0);
    }
    draw_text(text, font, 255, 255, 255, surface, 15 - origin_x, h - 18 - origin_y);
    draw_text("_", font, 128, 128, 255, surface, 15 + text_width(text, font) - origin_x,
              h - 18 - origin_y);
}

void Dialog::run()
{
    DisplayState& display = display_state();
    const ProgramSettings& settings = *display.settings;
    keep_on_screen(w, h, &x, &y);
    const SDL_Rect covered{Sint16(x), Sint16(y), Uint16(std::max(w, 0)), Uint16(std::max(h, 0))};
    // The picture the dialog is shown over; without a screen (video lost in
    // an earlier loop) there is nothing to show a dialog on.
    SurfacePtr snapshot;
    if (display.screen) {
        snapshot.reset(create_surface(settings.surface_flags | SDL_SRCALPHA,
                                      settings.screen_width, settings.screen_height, false));
        if (snapshot) SDL_BlitSurface(display.screen, nullptr, snapshot.get(), nullptr);
    }
    if (modal_runner())
        modal_runner()(*this);
    else if (display.screen)
        run_loop(snapshot.get());
    // What the dialog covered comes back at once: a dialog opened next (the
    // chooser after a question, a second menu after the first) takes its
    // snapshot from this screen. A screen of another size (a test run's that
    // could not be undone) has nothing of the snapshot's to show.
    if (snapshot && display.screen && display.screen->w == snapshot->w &&
        display.screen->h == snapshot->h)
        SDL_BlitSurface(snapshot.get(), nullptr, display.screen, nullptr);
    if (close_listener()) close_listener()(covered);
}

void Dialog::run_loop(SDL_Surface* snapshot)
{
    DisplayState& display = display_state();
    SDL_Surface* screen = display.screen;
    const Uint32 step = Uint32(display.settings->loop_step);
    focused_pane = this;
    if (is_tracing_ui()) std::fprintf(stderr, "Qrv2 trace: dialog open %s\n", dialog_title());

    Uint32 last = ui_ticks();
    bool done = false;
    // What the last frame showed: whether there is one, the mouse, the
    // video mode it went onto, where the dialog stood and the frames shown
    // by then; and whether events came since.
    bool drawn = false;
    MouseSample drawn_mouse;
    Uint32 drawn_mode = 0;
    SDL_Rect drawn_at{0, 0, 0, 0};
    Uint32 drawn_frames = 0;
    bool events_since_frame = false;
    while (!done) {
        // Every pending event is handled before done is looked at, so events
        // that came with F12 still reach the dialog.
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            events_since_frame = true;
            if (event.type == SDL_QUIT) {
                done = true;
            } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12) {
                done = true;
            } else if (is_full_screen_toggle(event)) {
                if (switch_editor_full_screen()) {
                    mark_dirty();
                } else {
                    std::fprintf(stderr, "Unable to set the video mode again: %s\n",
                                 SDL_GetError());
                    done = true;
                }
            } else if (!this->event(event)) {
                done = true;
            }
        }

        Uint32 now = ui_ticks();
        // Until the next step nothing changes: the dialog waits for it
        // instead of spinning on the clock.
        if (now - last < step) {
            ui_rest(step - (now - last));
            continue;
        }
        last += step;
        if (now - last > 8 * step) last = now;

        poll_mouse();
        // The step's own sample: a press that ran another dialog inside the
        // cycle counts, whatever that dialog's loop left in the samples.
        const MouseSample sampled = current_mouse;
        if (!display.screen) break;
        bool open = cycle(x, y);
        // A button may have run something with video modes of its own (a
        // test run): the screen of before is gone.
        screen = display.screen;
        if (!screen) break;
        const SDL_Rect at{Sint16(x), Sint16(y), Uint16(std::max(w, 0)), Uint16(std::max(h, 0))};
        const bool moved = at.x != drawn_at.x || at.y != drawn_at.y || at.w != drawn_at.w ||
                           at.h != drawn_at.h;
        const bool whole = !drawn || events_since_frame || !same_sample(sampled, drawn_mouse) ||
                           !same_sample(current_mouse, drawn_mouse) ||
                           display.modes_set != drawn_mode || moved ||
                           frames_shown() != drawn_frames;
        if (!open) {
            done = true;
        } else if (whole || needs_drawing()) {
            // Otherwise the screen shows this frame already. When only the
            // dialog's picture changed, the screen around it shows the last
            // frame still, the pointer where it was, and a content as large
            // as the dialog covers all that lay under it: a pulse or a blink
            // costs the dialog's drawing alone, and reaches the window as
            // the dialog's rectangle alone (the pointer outside it is as it
            // was shown). A double-buffered screen shows nothing but by a
            // flip.
            int content_width = 0, content_height = 0;
            if (!whole) content_size(&content_width, &content_height);
            if (snapshot && whole) {
                SDL_BlitSurface(snapshot, nullptr, screen, nullptr);
            } else if (snapshot && (content_width != w || content_height != h)) {
                SDL_Rect from = at, to = at;
                SDL_BlitSurface(snapshot, &from, screen, &to);
            }
            draw(screen, x, y, w, h);
            draw_mouse_cursor(screen);
            const bool flipped = (screen->flags & SDL_DOUBLEBUF) == SDL_DOUBLEBUF;
            present(screen, whole || flipped ? nullptr : &at);
            drawn = true;
            drawn_mouse = current_mouse;
            drawn_mode = display.modes_set;
            drawn_at = at;
            drawn_frames = frames_shown();
            events_since_frame = false;
        }
    }
    if (is_tracing_ui()) std::fprintf(stderr, "Qrv2 trace: dialog closed %s\n", dialog_title());
}

}  // namespace qrv2
