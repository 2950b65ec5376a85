/*
 * Checks the text dialog, which edits the caller's std::string in place as each key arrives rather
 * than on Return. Table cases send key events to event() with the dialog focused and compare the
 * string afterwards. The second test checks that Return answers false without changing the text,
 * and that under run() keys pushed onto the SDL queue reach the dialog until F12 closes it.
 */
#include "editor/ui/TextDialog.h"

#include "tests/editor/ui/ui_fixture.h"

#include <string>
#include <vector>

namespace qrv2::test {
namespace {

using TextDialogTest = UiTest;

TEST_F(TextDialogTest, keys_edit_the_callers_text_in_place_up_to_the_limit)
{
    struct Case {
        const char* name;
        std::string start;
        int max_length;
        const char* forbidden;
        std::vector<SDL_Event> keys;
        std::string text;
    };
    // The forbidden string lists characters that are refused. A text longer than the limit is cut
    // only at the first key, not when the dialog is built. Only printable ASCII from space to
    // tilde is typed; control codes, 127, codes above 127 and keys with no character are ignored.
    const Case cases[] = {
        {"the forbidden blank is ignored", "", 40, " ", typed("a b"), "ab"},
        {"characters past the limit are dropped", "", 3, nullptr, typed("abcde"), "abc"},
        {"Backspace removes the last character", "abc", 40, nullptr, typed("\b\bx"), "ax"},
        {"a longer text is cut at the first key", "abcdef", 3, nullptr, typed("\b"), "abc"},
        {"a longer text stays until a key", "abcdef", 3, nullptr, {}, "abcdef"},
        {"characters above 127 and keys without one do nothing", "a", 40, nullptr,
         {key_event(SDLK_WORLD_0, 233), key_event(SDLK_F1)}, "a"},
        // Ctrl+J gives a line feed, Ctrl+M a carriage return, Tab and Delete
        // their codes: none is a character of a name that saves and reads back.
        {"control characters and Delete are not typed", "a", 40, nullptr,
         {key_event(SDLK_j, 10), key_event(SDLK_m, 13), key_event(SDLK_TAB, 9),
          key_event(SDLK_DELETE, 127), key_event(SDLK_a, 1), key_event(SDLK_z, 26)},
         "a"},
        {"every printable character is typed", "", 200, nullptr,
         typed(" !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~"),
         " !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.start;
        TextDialog dialog(0, 0, 220, 60, "Enter variable name:", &text, c.max_length,
                          c.forbidden, font);
        focused_pane = &dialog;
        // Every key, accepted or not, answers true and keeps the dialog open.
        for (const SDL_Event& key : c.keys) EXPECT_TRUE(dialog.event(key));
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(TextDialogTest, return_closes_it_and_f12_keeps_the_text_typed_so_far)
{
    std::string text = "ab";
    TextDialog dialog(0, 0, 220, 60, "Enter text:", &text, 40, nullptr, font);
    focused_pane = &dialog;
    EXPECT_FALSE(dialog.event(key_event(SDLK_RETURN, 13)));
    EXPECT_EQ(text, "ab");

    // Through the modal loop: the keys reach it, F12 closes it.
    std::string typed_text;
    TextDialog run(0, 0, 220, 60, "Enter text:", &typed_text, 40, nullptr, font);
    for (const SDL_Event& key : typed("xy")) {
        // SDL_PushEvent takes a non-const pointer, so each event is copied first.
        SDL_Event copy = key;
        SDL_PushEvent(&copy);
    }
    SDL_Event f12 = key_event(SDLK_F12);
    SDL_PushEvent(&f12);
    // run() takes events from the SDL queue until F12, which keeps the text typed so far.
    run.run();
    EXPECT_EQ(typed_text, "xy");
}

}  // namespace
}  // namespace qrv2::test
