// The dialog in which one placed object of a room or an interface gets
// starting values of its own: every variable its type's objects have, with
// the override or the type's default, and a menu per line to change it.
#pragma once

#include "editor/ui/Dialog.h"

#include <memory>
#include <string>

namespace qrv2 {

class ObjectPlacement;

// The lines of the dialog. Owned by its InstanceVariablesDialog; owns the
// names, taken once; the values are read anew at every paint. Every change
// goes at once to the placement's overrides (not owned).
class InstanceVariablesPane : public Pane {
public:
    InstanceVariablesPane(int x, int y, int w, int h, ObjectPlacement* placement, TTF_Font* font);

    // The line menu of the first line a fresh press hits.
    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;

    // "name: value": the override's value, else the type's default, else "-".
    std::string line_text(const char* name) const;

    ObjectPlacement* placement;  // not owned
    List<char> names;            // owning: the variable names of the type's objects

private:
    void reset(const char* name);
    void enter_integer(const char* name);
    void enter_string(const char* name);
};

// Opened by the ROOM and INTERFACE canvases for a placement (200 x 300 at
// the mouse, see place_variables_dialog); no cancel: ACCEPT and the loop's
// own exits all leave the changes made.
class InstanceVariablesDialog : public Dialog {
public:
    InstanceVariablesDialog(int x, int y, int w, int h, ObjectPlacement* placement,
                            TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int) override { return false; }

    std::unique_ptr<InstanceVariablesPane> pane;
    ObjectPlacement* placement;  // not owned
};

// Where the canvases open the dialog for a press at the screen mouse
// (mx, my): its left edge 150 left of the mouse, its top at the mouse,
// kept inside a screen of screen_w by screen_h.
void place_variables_dialog(int mx, int my, int w, int h, int screen_w, int screen_h, int* x,
                            int* y);

}  // namespace qrv2
