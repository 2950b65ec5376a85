// A list pane over a caller's texts, one per line, with one selected line,
// reporting the lines left- and right-clicked in each step.
#pragma once

#include "editor/ui/Pane.h"
#include "foundation/List.h"

namespace qrv2 {

// Owned by the pane or dialog that embeds it. The selection is a line, so
// lines of equal texts are selected apart. An owner that rebuilds its list
// rebinds the selection (select, select_name) or clears it (select(-1)); a
// selection past the end of the list selects nothing.
class ListBox : public Pane {
public:
    // items is the caller's and must outlive the list box.
    ListBox(int x, int y, int w, int h, const List<char>* items, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;

    // The lines left- and right-clicked in the last cycle, -1 for none;
    // either out may be null.
    void clicked(int* left, int* right) const;
    // The selected line, -1 for none; its text, null for none.
    int selected_index() const;
    const char* selected_text() const;
    // 0 to lines - 1 selects that line, -1 clears the selection, any other
    // index changes nothing. Neither marks the pane dirty.
    void select(int index);
    // Selects the last line whose text equals name; nothing when none.
    void select_name(const char* name);

    const List<char>* items;  // the caller's, not owned
    int selected = -1;        // line index, -1 for none
    int right_clicked = -1;   // in the last cycle, -1 for none
    int left_clicked = -1;
};

}  // namespace qrv2
