// The dialog that asks which planes of a room or an interface an operation
// (clear, copy, paste, move) applies to: a line per plane to mark, under an
// accept button and CANCEL.
#pragma once

#include "editor/ui/CheckListBox.h"
#include "editor/ui/Dialog.h"
#include "foundation/List.h"

#include <memory>

namespace qrv2 {

// The marks stand after the accept button, F12 or closing the window, and
// are all cleared by CANCEL.
class PlaneDialog : public Dialog {
public:
    // Lines "Plane 0" to "Plane <planes - 1>"; the accept label is copied.
    PlaneDialog(int x, int y, int w, int h, int planes, const char* accept_label, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    // The plane's line is marked and the dialog was not cancelled.
    bool is_marked(int plane) const;

    List<char> plane_names;                   // owning, one line per plane
    // Null after CANCEL; declared after the names it shows, so it goes first.
    std::unique_ptr<CheckListBox> check_list;
};

}  // namespace qrv2
