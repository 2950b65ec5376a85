// A list pane over a caller's texts with an on/off mark per line that a
// left click toggles.
#pragma once

#include "editor/ui/Pane.h"
#include "foundation/List.h"

#include <vector>

namespace qrv2 {

// Owned by the pane or dialog that embeds it; owns the marks, not the
// texts. Lines and marks are walked together as far as both reach, so a
// caller's list that grew without add has unmarked lines at its end.
class CheckListBox : public Pane {
public:
    // items is the caller's and must outlive the box; one unmarked flag is
    // made per text it holds now.
    CheckListBox(int x, int y, int w, int h, List<char>* items, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;

    // The marked lines: their indices in order, or copies of their texts;
    // the caller owns the list, the list its items.
    List<int> marked_indices() const;
    List<char> marked_texts() const;
    // One line's flag; indices past the lines change nothing.
    void mark_at(int index);
    void unmark_at(int index);
    // Every line whose text equals text.
    void mark(const char* text);
    void unmark(const char* text);
    // A line's flag; false at or past the end.
    bool is_marked_at(int index) const;
    // The flag of the first line with that text; false when there is none.
    bool is_marked(const char* text) const;
    // Appends text (which the caller's list then holds) with an unmarked flag.
    void add(char* text);
    // Unlinks a line's text from the caller's list and frees it, with its
    // flag; nothing when there is no such line.
    void remove_at(int index);
    void remove(const char* text);

    List<char>* items;         // the caller's, not owned; texts made with new[]
    std::vector<Uint8> marks;  // one per line: 0 unmarked, 1 marked

private:
    int index_of_text(const char* text) const;
    void set_marks(const char* text, Uint8 flag);
};

}  // namespace qrv2
