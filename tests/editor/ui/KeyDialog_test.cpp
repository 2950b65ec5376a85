/*
 * Drives KeyDialog through a scripted runner and checks which value it writes to the caller's int
 * and where its buttons sit. Each case starts the int at 77, so a value still 77 after the run
 * shows the dialog stored nothing. The keys a case types come first, and the buttons it presses
 * after.
 */
#include "editor/ui/KeyDialog.h"

#include "foundation/font_text.h"
#include "tests/editor/ui/ui_fixture.h"

#include <string>
#include <vector>

namespace qrv2::test {
namespace {

using KeyDialogTest = UiTest;

TEST_F(KeyDialogTest, buttons_choose_the_players_keys_and_accept_stores_the_key)
{
    struct Case {
        const char* name;
        std::vector<SDL_Event> keys;
        std::vector<std::string> press;
        int key;
    };
    // Named buttons store negative codes: LEFT stores -1, FIRE 4 stores -8 and ANY stores -9. A
    // typed key stores its SDL keycode. The case named for F12 presses no button at all.
    const Case cases[] = {
        {"LEFT then ACCEPT", {}, {"LEFT", "ACCEPT"}, -1},
        {"FIRE 4 then ACCEPT", {}, {"FIRE 4", "ACCEPT"}, -8},
        {"ANY then ACCEPT", {}, {"ANY", "ACCEPT"}, -9},
        {"the last key pressed", {key_event(SDLK_a, 'a'), key_event(SDLK_q, 'q')}, {"ACCEPT"},
         SDLK_q},
        {"Return can be chosen", {key_event(SDLK_RETURN, 13)}, {"ACCEPT"}, SDLK_RETURN},
        {"CANCEL stores nothing", {key_event(SDLK_q, 'q')}, {"CANCEL"}, 77},
        {"F12 stores nothing", {key_event(SDLK_q, 'q')}, {}, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int key = 77;
        KeyDialog dialog(100, 100, 260, 120, "Press a key:", &key, font);
        ScriptedRunner runner(mouse, {{"Press a key:", c.keys, c.press}});
        dialog.run();
        EXPECT_EQ(key, c.key);
    }
}

TEST_F(KeyDialogTest, keys_count_whatever_pane_has_the_focus_and_the_buttons_sit_in_rows)
{
    int key = 0;
    KeyDialog dialog(0, 0, 260, 120, "Press a key:", &key, font);
    Pane other(0, 0, 10, 10, font);
    focused_pane = &other;
    // With another pane holding the focus, the key still reaches the dialog and lands in its own
    // key member, but the caller's int stays 0 until ACCEPT.
    EXPECT_TRUE(dialog.event(key_event(SDLK_z, 'z')));
    EXPECT_EQ(dialog.key, SDLK_z);
    EXPECT_EQ(key, 0);

    // CANCEL starts ten pixels after ACCEPT ends: 70 + (ACCEPT width + 10) + 10 gives ACCEPT width
    // + 90, as its x below.
    const struct {
        const char* label;
        int x, y, width;
    } places[] = {
        {"ACCEPT", 70, 100, text_width("ACCEPT", font) + 10},
        {"CANCEL", text_width("ACCEPT", font) + 90, 100, text_width("CANCEL", font) + 10},
        {"LEFT", 10, 60, 50},   {"DOWN", 190, 60, 50},   {"FIRE 1", 10, 80, 50},
        {"FIRE 3", 130, 80, 50}, {"ANY", 190, 40, 50},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.label);
        const Button* found = nullptr;
        for (auto* node = dialog.buttons.first(); node; node = node->next())
            if (std::string(node->item()->label) == place.label) found = node->item();
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->x, place.x);
        EXPECT_EQ(found->y, place.y);
        EXPECT_EQ(found->width, place.width);
        EXPECT_EQ(found->height, 12);
    }
}

}  // namespace
}  // namespace qrv2::test
