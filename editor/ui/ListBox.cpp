/*
 * Keeps a selected line index over a caller's list of texts and records which lines the left and
 * right buttons freshly pressed in each cycle. cycle resets both clicks to -1 before testing, so
 * clicked reports only the current step's presses. A left press also moves the selection and marks
 * the pane dirty; a right press leaves the selection alone. The index is checked against the
 * list's current length on every read, so a shortened list yields no selection instead of a stale
 * line.
 */
#include "editor/ui/ListBox.h"

#include "editor/ui/mouse.h"
#include "editor/ui/text_lines.h"

#include <cstring>

namespace qrv2 {

ListBox::ListBox(int x, int y, int w, int h, const List<char>* items, TTF_Font* font)
    : Pane(x, y, w, h, font), items(items)
{
}

bool ListBox::cycle(int screen_x, int screen_y)
{
    // The base cycle runs first so that mouse_x and mouse_y hold this step's content coordinates.
    Pane::cycle(screen_x, screen_y);
    left_clicked = -1;
    right_clicked = -1;
    bool left = is_fresh_press(mouse_left);
    bool right = is_fresh_press(mouse_right);
    if (!(left || right) || !is_mouse_in_view()) return true;
    // A negative answer means the point lies on no line, and then no click is recorded.
    int line = line_at(*items, font, mouse_x, mouse_y, 10);
    if (line < 0) return true;
    if (left) {
        selected = line;
        left_clicked = line;
        mark_dirty();
    }
    if (right) right_clicked = line;
    return true;
}

void ListBox::content_size(int* width, int* height)
{
    lines_content_size(items->length(), font, w, h, width, height);
}

void ListBox::draw_content(SDL_Surface* surface, int origin_x, int origin_y, int content_width,
                           int content_height)
{
    SDL_FillRect(surface, nullptr, 0);
    Pane::draw_content(surface, origin_x, origin_y, content_width, content_height);
    // The selection is checked once here, so the highlight test compares lines against a valid
    // index or -1.
    int shown = selected_index();
    draw_lines(surface, *items, font, origin_x, origin_y, content_width,
               [shown](int line) { return line == shown; });
}

void ListBox::clicked(int* left, int* right) const
{
    if (left) *left = left_clicked;
    if (right) *right = right_clicked;
}

// A selection of -1 stays -1, and one at or past the end reads as -1.
int ListBox::selected_index() const { return selected < items->length() ? selected : -1; }

const char* ListBox::selected_text() const
{
    int line = selected_index();
    return line >= 0 ? items->get(line) : nullptr;
}

void ListBox::select(int index)
{
    // With three lines, 0 to 2 and -1 are taken, while 3 and -2 are ignored.
    if (index >= -1 && index < items->length()) selected = index;
}

void ListBox::select_name(const char* name)
{
    int index = 0;
    // The loop does not stop at a match, so the last equal text wins. A null name leaves the
    // selection as it was.
    for (auto* node = items->first(); node; node = node->next(), ++index)
        if (name && std::strcmp(node->item(), name) == 0) selected = index;
}

}  // namespace qrv2
