/*
 * Edits an integer as a sign and a digit string kept apart, so toggling the sign never alters the
 * digits. The constructor splits the caller's value into both parts. event edits them key by key,
 * and on Return it combines them through typed_value, held to the int range, writes the result
 * into the caller's value and ends the dialog. Each handled key marks the pane dirty so that
 * draw_content shows the sign and digits in the entry box.
 */
#include "editor/ui/NumberDialog.h"

#include "editor/ui/mouse.h"

#include <climits>

namespace qrv2 {

NumberDialog::NumberDialog(int x, int y, int w, int h, const char* title, int* value,
                           int max_digits, TTF_Font* font)
    : Dialog(x, y, w, h, font), title(title), value(value), max_digits(max_digits)
{
    // In a wider type, so that the most negative int has a magnitude.
    long long magnitude = *value;
    if (magnitude < 0) {
        sign = -1;
        magnitude = -magnitude;
    }
    digits = std::to_string(magnitude);
}

int NumberDialog::typed_value() const
{
    // Ten digits already pass the int range; more only have to stay there.
    long long number = 0;
    for (char c : digits) {
        number = number * 10 + (c - '0');
        // Reading stops once the number passes 2^32, which is already outside the int range for
        // either sign, so long strings cannot overflow. For example, "99999999999" stops at
        // 9999999999 and is clamped to INT_MAX.
        if (number > 1LL << 32) break;
    }
    number *= sign;
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return int(number);
}

bool NumberDialog::event(const SDL_Event& event)
{
    // Keys count only while this dialog holds the focus, which Pane::cycle gives it on a left
    // press inside it.
    if (event.type != SDL_KEYDOWN || focused_pane != this) return true;
    int key = event.key.keysym.sym;
    if (key == SDLK_BACKSPACE) {
        // Backspace on no digits leaves the sign as it is.
        if (!digits.empty()) digits.pop_back();
    } else if (key == SDLK_RETURN) {
        *value = typed_value();
        return false;
    } else if (key >= SDLK_0 && key <= SDLK_9) {
        // SDL's key codes for 0 to 9 equal their characters, so the code itself is the digit.
        // Keypad digits fall outside this range.
        digits += char(key);
    } else if (key == SDLK_MINUS || key == SDLK_KP_MINUS || key == SDLK_LESS ||
               key == SDLK_SLASH) {
        // An empty digit string with sign -1 still reads as 0.
        sign = -sign;
    }
    // A negative max_digits sets no limit. The cut runs after every key, even one that changed
    // nothing.
    if (max_digits >= 0 && int(digits.size()) > max_digits) digits.resize(size_t(max_digits));
    mark_dirty();
    return true;
}

void NumberDialog::draw_content(SDL_Surface* surface, int origin_x, int origin_y,
                                int content_width, int content_height)
{
    draw_frame(surface, origin_x, origin_y, content_width, content_height, title);
    // The minus shows whenever the sign is -1, even with no digits.
    std::string shown = sign < 0 ? "-" + digits : digits;
    draw_entry_box(surface, origin_x, origin_y, shown.c_str());
}

}  // namespace qrv2
