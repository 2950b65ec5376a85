// The base of every modal dialog of the editor: a pane that runs its own
// loop over a frozen picture of the screen until it is closed, and the
// standard frame most dialogs paint first.
#pragma once

#include "editor/ui/Pane.h"

#include <functional>

namespace qrv2 {

// The caller builds a dialog with pointers to its own variables, runs it,
// deletes it and reads the variables. F12 or closing the window end only the
// innermost loop and are no cancel.
class Dialog : public Pane {
public:
    // The rectangle given is where the dialog stays for its whole life.
    Dialog(int x, int y, int w, int h, TTF_Font* font) : Pane(x, y, w, h, font) {}

    // The modal loop; returns when the dialog closes. Called once per
    // dialog. When a modal runner is installed, the dialog is handed to it
    // instead. A dialog that would leave the screen is moved onto it first.
    // When it closes, the screen gets back the picture of before it opened,
    // so that a dialog opened next does not show this one behind it, and the
    // close listener is told where it was.
    virtual void run();

    // The title line the dialog shows (its message for a message dialog);
    // empty for none.
    virtual const char* dialog_title() const { return ""; }

    // Whether the dialog's picture may differ from the one last drawn, asked
    // by the loop after each step's cycle: by default whether the dialog was
    // marked dirty. The loop itself draws the first picture and draws again
    // after events, a mouse that moved or pressed, a new video mode or a
    // dialog that showed itself inside a step; a dialog that changes on its
    // own (a preview that plays, the network) marks itself dirty or answers
    // true while it does.
    virtual bool needs_drawing() const { return is_dirty(); }

protected:
    // The standard frame: a one-pixel dark blue (127) border around a blue
    // (255) face, and the title centred at the top in white.
    void draw_frame(SDL_Surface* surface, int origin_x, int origin_y, int content_width,
                    int content_height, const char* title);
    // The frame, then the buttons as the pane paints them (the one under the
    // mouse highlighted), then the title over them.
    void draw_frame_and_buttons(SDL_Surface* surface, int origin_x, int origin_y,
                                int content_width, int content_height, const char* title);
    // The entry box of the one-line entry dialogs: a black box along the
    // bottom, the text in white and a light blue cursor after it.
    void draw_entry_box(SDL_Surface* surface, int origin_x, int origin_y, const char* text);
    // The content size of a fixed dialog: its own size, so it never scrolls.
    void fixed_size(int* width, int* height) const
    {
        *width = w;
        *height = h;
    }

private:
    // The loop over the snapshot of the screen (null when it could not be
    // made: the dialog is then drawn over its own earlier pictures).
    void run_loop(SDL_Surface* snapshot);
};

// What stands in for the modal loop of every dialog while installed: it is
// handed the dialog and answers through the dialog's own operations.
using ModalRunner = std::function<void(Dialog& dialog)>;
// Installs a runner; an empty one puts the real loop back.
void set_modal_runner(ModalRunner runner);

// Told the screen rectangle of every dialog that closed, so that the owner
// of the screen repaints what lay beneath it instead of waiting for a change
// of its own.
using DialogCloseListener = std::function<void(const SDL_Rect& covered)>;
// Installs a listener; an empty one removes it.
void set_dialog_close_listener(DialogCloseListener listener);

// How the modal loop's frames reach the window: the screen, and the part of
// it that the frame changed, cut to the screen and never empty (null for
// the whole screen). SDL_UpdateRect for a part and SDL_Flip for the whole
// unless one is installed.
using FramePresenter = std::function<void(SDL_Surface* screen, const SDL_Rect* part)>;
// Installs a presenter; an empty one puts SDL's back.
void set_frame_presenter(FramePresenter presenter);

}  // namespace qrv2
