// The dialog that edits one player of a test run: its name, its avatar, its
// interface and its eight keys, captured from the keyboard.
#pragma once

#include "editor/testplay/protocol/Network.h"
#include "editor/ui/Dialog.h"
#include "editor/ui/ListBox.h"
#include "foundation/List.h"

#include <memory>
#include <string>

namespace qrv2 {

class Interface;
class ObjectType;

// Built, run and deleted by the test-play launcher. Works on a copy of the
// player and writes the whole copy back only on ACCEPT; CANCEL, F12 and
// closing the window leave the player as it was. Owns the name lists and
// their list boxes.
class PlayerDialog : public Dialog {
public:
    // Button ids; the key buttons are 3 (UP) to 10 (FIRE4).
    static constexpr int accept_id = 1;
    static constexpr int cancel_id = 2;
    static constexpr int first_key_id = 3;
    static constexpr int none_id = 11;
    // The longest name the entry takes.
    static constexpr int max_name_length = 40;

    // player, avatar_types and interfaces are the caller's and outlive the
    // dialog.
    PlayerDialog(int x, int y, int w, int h, Player* player,
                 const List<ObjectType>& avatar_types, const List<Interface>& interfaces,
                 TTF_Font* font);
    ~PlayerDialog() override;

    bool cycle(int screen_x, int screen_y) override;
    bool event(const SDL_Event& event) override;  // key capture; always true
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    // The KeySlot of the key that key button n (0 UP, 1 DOWN, 2 LEFT, 3
    // RIGHT, 4 to 7 FIRE1 to FIRE4) sets.
    static int key_slot_of_button(int n);

    const List<ObjectType>& avatar_types;  // not owned
    const List<Interface>& interfaces;     // not owned
    List<char> avatar_names;               // owned copies, in list order
    List<char> interface_names;
    Player copy;                           // the record edited
    std::string name;                      // the copy's name as the entry edits it
    Player* player;                        // overwritten by ACCEPT; not owned
    std::unique_ptr<ListBox> avatar_list;
    std::unique_ptr<ListBox> interface_list;
    int waiting_key = -1;                  // key button 0 to 7 the next key sets; -1 none
};

}  // namespace qrv2
