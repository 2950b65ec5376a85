/*
 * Edits the caller's string in place from key-down events that arrive while this dialog has focus.
 * Backspace drops the last character, Return returns false, and any other key appends one
 * printable, non-forbidden character. Drawing shows the title frame and the current text in an
 * entry box.
 */
#include "editor/ui/TextDialog.h"

#include "editor/ui/mouse.h"

#include <cstring>

namespace qrv2 {

TextDialog::TextDialog(int x, int y, int w, int h, const char* title, std::string* buffer,
                       int max_length, const char* forbidden, TTF_Font* font)
    : Dialog(x, y, w, h, font), title(title), buffer(buffer), forbidden(forbidden),
      max_length(max_length)
{
}

bool TextDialog::event(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN || focused_pane != this) return true;
    int key = event.key.keysym.sym;
    // A max_length of zero or below gives a limit of 0, so nothing can be typed and any existing
    // text is emptied at the first key.
    size_t limit = max_length > 0 ? size_t(max_length) : 0;
    if (key == SDLK_BACKSPACE) {
        if (!buffer->empty()) buffer->pop_back();
    } else if (key == SDLK_RETURN) {
        return false;
    } else {
        // Printable characters only: a control character (Ctrl+J types a
        // line feed) would end the line that a name is saved on.
        Uint16 c = event.key.keysym.unicode;
        bool printable = c >= ' ' && c <= '~';
        bool allowed = !forbidden || !std::strchr(forbidden, char(c));
        if (printable && allowed && buffer->size() < limit) *buffer += char(c);
    }
    // Cuts a text that started over the limit: with limit 5 and 9 characters, a backspace leaves
    // 8, then this leaves 5.
    if (buffer->size() > limit) buffer->resize(limit);
    mark_dirty();
    return true;
}

void TextDialog::draw_content(SDL_Surface* surface, int origin_x, int origin_y,
                              int content_width, int content_height)
{
    draw_frame(surface, origin_x, origin_y, content_width, content_height, title);
    draw_entry_box(surface, origin_x, origin_y, buffer->c_str());
}

}  // namespace qrv2
