/*
 * Builds the key-choosing dialog and keeps a pending key that only ACCEPT copies into the caller's
 * int. Any key-down event replaces the pending key with its SDL key code. Buttons 3 to 11 replace
 * it with -1 to -9. Each change marks the pane dirty so that draw_content repaints the key's name.
 */
#include "editor/ui/KeyDialog.h"

#include "foundation/font_text.h"
#include "foundation/text.h"

namespace qrv2 {

namespace {

constexpr int accept_id = 1;
constexpr int cancel_id = 2;
// Buttons 3 to 11 choose the key codes -1 to -9: the player's eight keys in
// slot order, then any key.
constexpr int first_player_key_id = 3;
constexpr int any_key_id = 11;

}  // namespace

KeyDialog::KeyDialog(int x, int y, int w, int h, const char* title, int* result, TTF_Font* font)
    : Dialog(x, y, w, h, font), title(title), key(*result), result(result)
{
    add_button(70, h - 20, text_width("ACCEPT", font) + 10, 12, "ACCEPT", accept_id);
    add_button(text_width("ACCEPT", font) + 90, h - 20, text_width("CANCEL", font) + 10, 12,
               "CANCEL", cancel_id);
    const char* labels[] = {"LEFT", "RIGHT", "UP", "DOWN", "FIRE 1", "FIRE 2", "FIRE 3", "FIRE 4"};
    // Two rows of four buttons: i % 4 picks a column 60 pixels apart and i / 4 picks the row. For
    // example, FIRE 2 (i = 5) sits at x 70, y h - 40.
    for (int i = 0; i < 8; ++i)
        add_button(10 + 60 * (i % 4), h - 60 + 20 * (i / 4), 50, 12, labels[i],
                   first_player_key_id + i);
    add_button(190, h - 80, 50, 12, "ANY", any_key_id);
}

bool KeyDialog::event(const SDL_Event& event)
{
    // Every other event, mouse events included, is ignored and keeps the dialog open.
    if (event.type != SDL_KEYDOWN) return true;
    key = event.key.keysym.sym;
    mark_dirty();
    return true;
}

bool KeyDialog::button(int id)
{
    if (id == accept_id) {
        *result = key;
        return false;
    }
    if (id == cancel_id) return false;
    if (id >= first_player_key_id && id <= any_key_id) {
        // Maps id 3 to -1 through id 11 to -9. For example, id 5 (UP) gives 3 - 1 - 5 = -3.
        key = first_player_key_id - 1 - id;
        mark_dirty();
    }
    return true;
}

void KeyDialog::draw_content(SDL_Surface* surface, int origin_x, int origin_y, int content_width,
                             int content_height)
{
    draw_frame_and_buttons(surface, origin_x, origin_y, content_width, content_height, title);
    // The name sits at content point (15, h - 80), shifted by the origin like the rest of the
    // content.
    draw_text(key_name(key), font, 255, 255, 255, surface, 15 - origin_x, h - 80 - origin_y);
}

}  // namespace qrv2
