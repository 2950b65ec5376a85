/*
 * A list of text lines with one check mark per line. items points to a list the caller passes in,
 * and marks is a parallel byte vector indexed by line. A fresh left click inside the view toggles
 * the line under the mouse, and drawing asks is_marked_at for each line. add and remove change
 * items and marks together so that they stay aligned, and readers clamp to the shorter of the two.
 */
#include "editor/ui/CheckListBox.h"

#include "editor/ui/mouse.h"
#include "editor/ui/text_lines.h"
#include "foundation/text.h"

#include <algorithm>
#include <cstring>

namespace qrv2 {

CheckListBox::CheckListBox(int x, int y, int w, int h, List<char>* items, TTF_Font* font)
    : Pane(x, y, w, h, font), items(items), marks(size_t(items->length()), 0)
{
}

bool CheckListBox::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    if (!is_fresh_press(mouse_left) || !is_mouse_in_view()) return true;
    // A negative answer, or a line past the last mark, changes nothing.
    int line = line_at(*items, font, mouse_x, mouse_y, 10);
    if (line >= 0 && size_t(line) < marks.size()) {
        marks[size_t(line)] = !marks[size_t(line)];
        // mark_dirty flags the pane as needing to be drawn again, so the toggled mark can show.
        mark_dirty();
    }
    return true;
}

void CheckListBox::content_size(int* width, int* height)
{
    lines_content_size(items->length(), font, w, h, width, height);
}

void CheckListBox::draw_content(SDL_Surface* surface, int origin_x, int origin_y,
                                int content_width, int content_height)
{
    // The whole surface is cleared to 0 before the lines are drawn.
    SDL_FillRect(surface, nullptr, 0);
    Pane::draw_content(surface, origin_x, origin_y, content_width, content_height);
    draw_lines(surface, *items, font, origin_x, origin_y, content_width,
               [this](int line) { return is_marked_at(line); });
}

List<int> CheckListBox::marked_indices() const
{
    List<int> marked;
    int lines = std::min(items->length(), int(marks.size()));
    for (int i = 0; i < lines; ++i)
        if (marks[size_t(i)]) marked.append(new int(i));
    return marked;
}

List<char> CheckListBox::marked_texts() const
{
    List<char> marked;
    int lines = std::min(items->length(), int(marks.size()));
    for (int i = 0; i < lines; ++i)
        if (marks[size_t(i)]) marked.append(copy_text(items->get(i)));
    return marked;
}

void CheckListBox::mark_at(int index)
{
    if (index >= 0 && size_t(index) < marks.size()) marks[size_t(index)] = 1;
}

void CheckListBox::unmark_at(int index)
{
    if (index >= 0 && size_t(index) < marks.size()) marks[size_t(index)] = 0;
}

void CheckListBox::set_marks(const char* text, Uint8 flag)
{
    int index = 0;
    // Every line equal to text is set, not only the first, so duplicates change together.
    for (auto* node = items->first(); node; node = node->next(), ++index)
        if (size_t(index) < marks.size() && std::strcmp(node->item(), text) == 0)
            marks[size_t(index)] = flag;
}

void CheckListBox::mark(const char* text) { set_marks(text, 1); }

void CheckListBox::unmark(const char* text) { set_marks(text, 0); }

bool CheckListBox::is_marked_at(int index) const
{
    return index >= 0 && index < items->length() && size_t(index) < marks.size() &&
           marks[size_t(index)];
}

int CheckListBox::index_of_text(const char* text) const
{
    int index = 0;
    // Only the first equal line is found, so is_marked and remove act on the first of any
    // duplicates.
    for (auto* node = items->first(); node; node = node->next(), ++index)
        if (std::strcmp(node->item(), text) == 0) return index;
    return -1;
}

bool CheckListBox::is_marked(const char* text) const
{
    return is_marked_at(index_of_text(text));
}

void CheckListBox::add(char* text)
{
    items->append(text);
    // Resizing to the old item count first pads or trims marks, so the new mark lands at the new
    // line's index: 3 items with 2 marks become 4 items with 4 marks, the new ones 0.
    marks.resize(size_t(items->length()) - 1, 0);
    marks.push_back(0);
}

void CheckListBox::remove_at(int index)
{
    char* text = items->get(index);
    if (index < 0 || !text || !items->remove_at(index)) return;
    // The text is freed only after the removal succeeded, and erasing its mark shifts the later
    // marks down along with their lines.
    free_text(text);
    if (size_t(index) < marks.size()) marks.erase(marks.begin() + index);
}

void CheckListBox::remove(const char* text) { remove_at(index_of_text(text)); }

}  // namespace qrv2
