/*
 * Tests the dialog that edits one player's name, avatar type, interface and eight key slots. It
 * edits a copy and writes it back to the Player only when ACCEPT closes it. SetUp gives the player
 * id 3, the ghost avatar, the hud interface and the cursor keys. Each test opens a fresh dialog
 * over that player and drives it with clicks on labels or points, and with key events. It then
 * checks the dialog's copy against the player. The click helpers return whether the dialog stays
 * open, so a false return marks the button that closed it.
 */
#include "editor/testplay/PlayerDialog.h"

#include "editor/testplay/protocol/Network.h"
#include "model/records/Interface.h"
#include "model/records/ObjectType.h"
#include "tests/editor/testplay/clicks.h"
#include "tests/editor/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

// Slot order as the cases use it: 0 LEFT, 1 RIGHT, 2 UP, 3 DOWN, then 4 to 7 FIRE1 to FIRE4, the
// last two starting at zero.
const int cursor_keys[8] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_SPACE, SDLK_m, 0, 0};

class PlayerDialogTest : public test::UiTest {
protected:
    // Ghost and hud are the second entries of their lists, so the dialog opens with index 1
    // selected in both lists. snprintf keeps the name within its field.
    void SetUp() override
    {
        test::UiTest::SetUp();
        avatars.append(&hero);
        avatars.append(&ghost);
        interfaces.append(&panel);
        interfaces.append(&hud);
        player.id = 3;
        player.avatar = &ghost;
        player.interface = &hud;
        std::snprintf(player.name, sizeof player.name, "%s", "one");
        std::memcpy(player.keys, cursor_keys, sizeof cursor_keys);
        player.w = 200;
    }

    // Making the dialog the focused pane routes the fixture's clicks and keys to it. Each call
    // builds a new dialog, so a reopened one starts from whatever the player last received.
    std::unique_ptr<PlayerDialog> open()
    {
        auto dialog =
            std::make_unique<PlayerDialog>(100, 100, 450, 190, &player, avatars, interfaces, font);
        focused_pane = dialog.get();
        return dialog;
    }

    bool click_at(PlayerDialog& dialog, int cx, int cy)
    {
        return test::click_at(dialog, mouse, cx, cy);
    }
    bool click(PlayerDialog& dialog, const std::string& label)
    {
        return test::click(dialog, mouse, label);
    }

    ObjectType hero{"hero"};
    ObjectType ghost{"ghost"};
    Interface panel{"panel", nullptr};
    Interface hud{"hud", nullptr};
    // Neither list owns its entries; they point at fixture members that outlive every dialog.
    List<ObjectType> avatars{not_owning};
    List<Interface> interfaces{not_owning};
    Player player{};
};

TEST_F(PlayerDialogTest, key_buttons_capture_the_next_key_into_its_slot)
{
    struct Case {
        const char* name;
        std::vector<std::string> buttons;  // pressed before the keys
        std::vector<SDLKey> keys;
        int slot;                          // KeySlot expected to change, -1 none
        int code;
    };
    // Codes are SDL 1.2 key values, so SDLK_a gives 97 and SDLK_RETURN gives 13. With LEFT then
    // RIGHT pressed, only RIGHT waits, so x lands in slot 1 and slot 0 keeps SDLK_LEFT. After q
    // fills FIRE1, nothing waits, so w changes no slot.
    const Case cases[] = {
        {"LEFT then a", {"LEFT"}, {SDLK_a}, 0, 97},
        {"UP then the up key", {"UP"}, {SDLK_UP}, 2, 273},
        {"DOWN then Return", {"DOWN"}, {SDLK_RETURN}, 3, 13},
        {"FIRE4 then Escape", {"FIRE4"}, {SDLK_ESCAPE}, 7, 27},
        {"a key with none waiting", {}, {SDLK_a}, -1, 0},
        {"the last of two buttons waits", {"LEFT", "RIGHT"}, {SDLK_x}, 1, 'x'},
        {"only the first key is taken", {"FIRE1"}, {SDLK_q, SDLK_w}, 4, 'q'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = open();
        for (const std::string& label : c.buttons) ASSERT_TRUE(click(*dialog, label));
        // The dialog reports each key as handled even when no button waits for one.
        for (SDLKey key : c.keys) EXPECT_TRUE(dialog->event(test::key_event(key)));
        // A captured key ends the wait; -1 means no slot is waiting.
        EXPECT_EQ(dialog->waiting_key, -1);
        for (int slot = 0; slot < 8; slot++)
            EXPECT_EQ(dialog->copy.keys[slot], slot == c.slot ? c.code : cursor_keys[slot])
                << "slot " << slot;
        // Captured keys stay in the copy until ACCEPT.
        EXPECT_EQ(std::memcmp(player.keys, cursor_keys, sizeof cursor_keys), 0);  // not yet
        EXPECT_FALSE(click(*dialog, "ACCEPT"));
        if (c.slot >= 0) {
            EXPECT_EQ(player.keys[c.slot], c.code);
        }
        // Restores the fixture's keys, since the next case reuses the same player after this
        // ACCEPT wrote into it.
        std::memcpy(player.keys, cursor_keys, sizeof cursor_keys);
    }
}

TEST_F(PlayerDialogTest, accept_writes_avatar_interface_and_keys_cancel_writes_nothing)
{
    struct Case {
        const char* name;
        std::vector<std::string> buttons;  // the last one closes
        Interface* interface;
    };
    const Case cases[] = {
        {"NONE then ACCEPT gives no interface", {"NONE", "ACCEPT"}, nullptr},
        {"NONE then CANCEL keeps it", {"NONE", "CANCEL"}, &hud},
        {"ACCEPT keeps the selected one", {"ACCEPT"}, &hud},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset each case, because the NONE then ACCEPT case leaves the player with a null
        // interface.
        player.interface = &hud;
        auto dialog = open();
        EXPECT_EQ(dialog->interface_list->selected_index(), 1);
        EXPECT_EQ(dialog->avatar_list->selected_index(), 1);
        // Every listed button except the last keeps the dialog open, so only the final click
        // returns false.
        for (size_t i = 0; i < c.buttons.size(); i++)
            EXPECT_EQ(click(*dialog, c.buttons[i]), i + 1 < c.buttons.size());
        EXPECT_EQ(player.interface, c.interface);
        // Neither close touches the avatar, id or width, as no case changes them.
        EXPECT_EQ(player.avatar, &ghost);
        EXPECT_EQ(player.id, 3);
        EXPECT_EQ(player.w, 200);
    }
}

TEST_F(PlayerDialogTest, list_clicks_choose_the_avatar_and_interface)
{
    auto dialog = open();
    // Each list row is the font height plus 2 high. The clicks aim half a row below the list tops
    // at y 32, at x 16 for the avatar list and x 326 for the interface list.
    int line = TTF_FontHeight(font) + 2;
    // First lines of both lists: hero and panel.
    ASSERT_TRUE(click_at(*dialog, 10 + 6, 30 + 2 + line / 2 - 1));
    ASSERT_TRUE(click_at(*dialog, 320 + 6, 30 + 2 + line / 2 - 1));
    EXPECT_EQ(dialog->avatar_list->selected_index(), 0);
    EXPECT_EQ(dialog->interface_list->selected_index(), 0);
    EXPECT_FALSE(click(*dialog, "ACCEPT"));
    EXPECT_EQ(player.avatar, &hero);
    EXPECT_EQ(player.interface, &panel);
}

// With no avatar line selected, ACCEPT falls back to the first avatar type. With an empty type
// list it has nothing to give, so the player stays null.
TEST_F(PlayerDialogTest, accept_without_an_avatar_line_gives_the_first_type)
{
    player.avatar = nullptr;
    auto dialog = open();
    EXPECT_EQ(dialog->avatar_list->selected_index(), -1);
    EXPECT_FALSE(click(*dialog, "ACCEPT"));
    EXPECT_EQ(player.avatar, &hero);

    // With no CHARACTER type at all the player stays without one.
    avatars.clear();
    player.avatar = nullptr;
    dialog = open();
    EXPECT_FALSE(click(*dialog, "ACCEPT"));
    EXPECT_EQ(player.avatar, nullptr);
}

TEST_F(PlayerDialogTest, a_click_on_the_name_renames_the_copy_only)
{
    // Vertical middle of the name line drawn at y 10.
    int name_y = 10 + TTF_FontHeight(font) / 2;
    struct Case {
        const char* name;
        const char* closing;
        const char* result;
    };
    const Case cases[] = {
        {"CANCEL after a rename keeps the old name", "CANCEL", "one"},
        {"ACCEPT takes the new name", "ACCEPT", "onex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::snprintf(player.name, sizeof player.name, "%s", "one");
        auto dialog = open();
        {
            // The prompt's entry starts from the current name, so typing x and Return turns "one"
            // into "onex".
            test::ScriptedRunner runner(mouse, {test::DialogAnswer("Enter player name:",
                                                                   test::typed("x\n"))});
            ASSERT_TRUE(click_at(*dialog, 12, name_y));
            ASSERT_EQ(runner.seen.size(), 1u);
            EXPECT_EQ(runner.seen[0].rect.w, 320);
            EXPECT_EQ(runner.seen[0].rect.h, 60);
        }
        // The rename reaches only the dialog's own name; the player changes only at ACCEPT.
        EXPECT_EQ(dialog->name, "onex");
        EXPECT_STREQ(player.name, "one");
        EXPECT_FALSE(click(*dialog, c.closing));
        EXPECT_STREQ(player.name, c.result);
    }

    // The click area is the name's own width: an empty name has none.
    player.name[0] = '\0';
    auto dialog = open();
    // A runner with no answers expects no box. The click at x 10 hits no name text, so no prompt
    // opens and the dialog stays open.
    test::ScriptedRunner none(mouse, {});
    EXPECT_TRUE(click_at(*dialog, 10, name_y));
}

TEST_F(PlayerDialogTest, a_name_without_an_end_goes_back_bounded_and_ended)
{
    // A record from a peer may fill its whole field.
    std::memset(player.name, 'n', sizeof player.name);
    auto dialog = open();
    EXPECT_EQ(dialog->name, std::string(80, 'n'));
    EXPECT_FALSE(click(*dialog, "ACCEPT"));
    EXPECT_EQ(std::string(player.name), std::string(79, 'n'));

    // The entry keeps at most 40 characters.
    dialog = open();
    // Whatever the entry starts from, 50 typed characters leave a 40-character name.
    dialog->name = "ab";
    {
        test::ScriptedRunner runner(
            mouse, {test::DialogAnswer("Enter player name:", test::typed(std::string(50, 'z') + "\n"))});
        ASSERT_TRUE(click_at(*dialog, 11, 10 + TTF_FontHeight(font) / 2));
    }
    EXPECT_EQ(dialog->name.size(), 40u);
}

TEST_F(PlayerDialogTest, f12_ends_the_dialog_as_cancel_and_is_never_captured)
{
    auto dialog = open();
    ASSERT_TRUE(click(*dialog, "LEFT"));
    // LEFT waits for a key when F12 comes through run(). F12 closes as CANCEL without filling the
    // slot, and the player keeps its keys and hud.
    SDL_Event f12 = test::key_event(SDLK_F12);
    SDL_PushEvent(&f12);
    dialog->run();
    EXPECT_EQ(dialog->copy.keys[0], SDLK_LEFT);
    EXPECT_EQ(player.keys[0], SDLK_LEFT);
    EXPECT_EQ(player.interface, &hud);
}

}  // namespace
}  // namespace qrv2
