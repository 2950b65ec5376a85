/*
 * Edits a player on a copy: the name, the avatar type, the interface and eight keys. ACCEPT writes
 * the copy back through the player pointer, and CANCEL drops it. A key button arms waiting_key,
 * and the next key-down stores that key in the mapped record slot. The list boxes show names
 * copied in list order in the constructor. A selected line's index is therefore the index into
 * avatar_types or interfaces.
 */
#include "editor/testplay/PlayerDialog.h"

#include "editor/ui/TextDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Interface.h"
#include "model/records/ObjectType.h"

#include <cstdio>
#include <cstring>

namespace qrv2 {

namespace {

const char* const key_labels[8] = {"UP",    "DOWN",  "LEFT",  "RIGHT",
                                   "FIRE1", "FIRE2", "FIRE3", "FIRE4"};

}  // namespace

// Maps a button index 0..7 to a key slot: button 0 (UP) goes to slot 2, and FIRE buttons keep
// their index.
int PlayerDialog::key_slot_of_button(int n)
{
    // UP, DOWN, LEFT, RIGHT on the screen; LEFT, RIGHT, UP, DOWN in the record.
    static const int slots[8] = {2, 3, 0, 1, 4, 5, 6, 7};
    return slots[n];
}

PlayerDialog::PlayerDialog(int x, int y, int w, int h, Player* player_in,
                           const List<ObjectType>& avatar_types_in,
                           const List<Interface>& interfaces_in, TTF_Font* font)
    : Dialog(x, y, w, h, font),
      avatar_types(avatar_types_in),
      interfaces(interfaces_in),
      copy(*player_in),
      player(player_in)
{
    add_button(20, h - 20, 80, 12, "ACCEPT", accept_id);
    add_button(120, h - 20, 80, 12, "CANCEL", cancel_id);
    add_button(320, 10, 80, 12, "NONE", none_id);
    // A name from a peer need not end within its field.
    name.assign(copy.name, strnlen(copy.name, sizeof copy.name));
    // A missing name becomes an empty line, so line indexes stay equal to list positions.
    for (auto* node = avatar_types.first(); node; node = node->next())
        avatar_names.append(copy_text(node->item()->name ? node->item()->name : ""));
    for (auto* node = interfaces.first(); node; node = node->next())
        interface_names.append(copy_text(node->item()->name ? node->item()->name : ""));
    avatar_list.reset(new ListBox(10, 30, 120, h - 60, &avatar_names, font));
    // Preselects the current avatar and interface by name.
    if (copy.avatar) avatar_list->select_name(copy.avatar->name);
    interface_list.reset(new ListBox(320, 30, 120, h - 60, &interface_names, font));
    if (copy.interface) interface_list->select_name(copy.interface->name);
    for (int n = 0; n < 8; n++) add_button(150, 10 + 20 * n, 60, 12, key_labels[n], first_key_id + n);
}

PlayerDialog::~PlayerDialog()
{
    // The body runs before the members are destroyed, so the list boxes go while the name lists
    // they point to still exist.
    avatar_list.reset();
    interface_list.reset();
}

bool PlayerDialog::cycle(int screen_x, int screen_y)
{
    // Buttons go through Pane::cycle; a false there ends the dialog.
    if (!Pane::cycle(screen_x, screen_y)) return false;
    avatar_list->cycle(screen_x + 10, screen_y + 30);
    interface_list->cycle(screen_x + 320, screen_y + 30);
    if (avatar_list->is_dirty() || interface_list->is_dirty()) mark_dirty();

    bool pressed = is_fresh_press(mouse_left) || is_fresh_press(mouse_right);
    int name_width = text_width(name.c_str(), font);
    // A fresh click on the name text opens a modal entry that edits name in place, limited to
    // max_name_length.
    if (pressed && mouse_x >= 10 && mouse_x < 10 + name_width && mouse_y >= 10 &&
        mouse_y < 10 + TTF_FontHeight(font)) {
        int box_x = 0, box_y = 0;
        place_at_mouse(320, 60, &box_x, &box_y);
        TextDialog entry(box_x, box_y, 320, 60, "Enter player name:", &name, max_name_length,
                         nullptr, font);
        entry.run();
        mark_dirty();
    }
    return true;
}

bool PlayerDialog::event(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN) return true;
    // Any key-down disarms the key button; the key is stored only if one was armed.
    if (waiting_key >= 0) copy.keys[key_slot_of_button(waiting_key)] = event.key.keysym.sym;
    waiting_key = -1;
    mark_dirty();
    return true;
}

bool PlayerDialog::button(int id)
{
    // The eight key buttons arm a wait for the next key instead of closing.
    if (id >= first_key_id && id < first_key_id + 8) {
        waiting_key = id - first_key_id;
        return true;
    }
    switch (id) {
    // NONE clears the interface selection, so ACCEPT then stores a null interface.
    case none_id:
        interface_list->select(-1);
        interface_list->mark_dirty();
        mark_dirty();
        return true;
    case accept_id: {
        int avatar_line = avatar_list->selected_index();
        // With no avatar line selected, the first avatar type is taken.
        copy.avatar = avatar_types.get(avatar_line >= 0 ? avatar_line : 0);
        int interface_line = interface_list->selected_index();
        copy.interface = interface_line >= 0 ? interfaces.get(interface_line) : nullptr;
        // The name is cut to the field's size and always ends within it.
        std::snprintf(copy.name, sizeof copy.name, "%s", name.c_str());
        *player = copy;
        return false;
    }
    // CANCEL closes the dialog and leaves the player untouched.
    case cancel_id: return false;
    default: return true;
    }
}

void PlayerDialog::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                                int content_height)
{
    draw_frame_and_buttons(cache, origin_x, origin_y, content_width, content_height, "");
    draw_text(name.c_str(), font, 255, 255, 255, cache, 10 - origin_x, 10 - origin_y);
    // Each key's name is drawn at x 220, level with its button at 10 + 20 n.
    for (int n = 0; n < 8; n++)
        draw_text(key_name(copy.keys[key_slot_of_button(n)]), font, 255, 255, 255, cache,
                  220 - origin_x, 12 + 20 * n - origin_y);
    avatar_list->draw(cache, 10 - origin_x, 30 - origin_y, 120, h - 60);
    interface_list->draw(cache, 320 - origin_x, 30 - origin_y, 120, h - 60);
}

}  // namespace qrv2
