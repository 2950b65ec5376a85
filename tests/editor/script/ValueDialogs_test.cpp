/*
 * These tests check the prompts that ValueDialogs opens when apply_word sets a value word. The
 * fixture's apply finds the word's option number in the node's word list and runs apply_word with
 * a ValueDialogs over the test view. A ScriptedRunner answers each prompt as it opens. The dialogs
 * the runner saw are copied into seen, so tests can check each prompt's place and size after the
 * value has changed.
 */
#include "editor/script/ValueDialogs.h"

#include "editor/shell/Application.h"
#include "editor/shell/SampleDialog.h"
#include "editor/shell/VariableDialog.h"
#include "editor/ui/NumberDialog.h"
#include "model/records/ObjectType.h"
#include "model/records/Sample.h"
#include "model/script/Variable.h"
#include "tests/editor/script/script_editor_fixture.h"

#include <cstring>

namespace qrv2::test {
namespace {

class ValueDialogsTest : public ScriptEditorTest {
protected:
    // Applies a value word as a left click would, the runner answering its
    // prompt, with the mouse at (mx, my).
    void apply(Value& value, const char* word, ScriptContext context,
               std::vector<DialogAnswer> answers, int mx = 300, int my = 200)
    {
        // One view is made and reused, and its context is reset on every call. A view holds the
        // object type it was built with, so tests that change the type reset the view first.
        if (!view) show(nullptr, context);
        view->context = context;
        WordPlace place;
        place.context = context;
        place.object_kind = ObjectKind::STANDARD;
        const WordList& list = word_list(node_of(&value), place);
        // Options are numbered from 1, and the last matching word wins. option stays 0 when the
        // word is not in the list.
        int option = 0;
        for (size_t i = 0; i < list.words.size(); ++i)
            if (std::strcmp(list.words[i], word) == 0) option = int(i) + 1;
        // The mouse is placed first, because the number prompt stands relative to the mouse.
        mouse.sample(mx, my, 0);
        ValueDialogs prompts(*view);
        ScriptedRunner runner(mouse, std::move(answers));
        EXPECT_TRUE(apply_word(node_of(&value), option, place, prompts));
        // runner.seen is copied before the runner goes out of scope.
        seen = runner.seen;
    }
    std::vector<SeenDialog> seen;
};

TEST_F(ValueDialogsTest, the_number_prompt_starts_from_the_number_the_value_had)
{
    auto key = tree<Value>("KEY 13");
    apply(*key, "integer", ScriptContext::OBJECT,
          {DialogAnswer("Enter value:", typed("\n"), {}, [](Dialog& d) {
              // The KEY's code 13 is offered as the starting digits, and Enter accepts them
              // unchanged, giving INTEGER 13.
              EXPECT_EQ(static_cast<NumberDialog&>(d).digits, "13");
              return true;
          })});
    EXPECT_EQ(print(*key), "INTEGER 13");

    auto number = tree<Value>("STRING \"abc\"");
    apply(*number, "integer", ScriptContext::GAME, {DialogAnswer("Enter value:", typed("-42\n"))});
    EXPECT_EQ(print(*number), "INTEGER -42");
    // Switching from STRING to INTEGER drops the text.
    EXPECT_EQ(number->text, nullptr);
}

TEST_F(ValueDialogsTest, the_number_prompt_stands_at_the_mouse_in_objects_and_left_of_it_elsewhere)
{
    struct Row {
        ScriptContext context;
        int mx, my;
        int x, y;  // where the 140 by 60 prompt stands
    };
    // The prompt is 140 wide. In OBJECT scripts it is centred on the mouse x (300 - 70 = 230).
    // Elsewhere it stands at mx - 110 (190). Near the far corner it is held inside 800 by 600, at
    // (800 - 140, 600 - 60) = (660, 540). Near the left edge, 40 - 70 and 40 - 110 both become 0.
    const Row rows[] = {
        {ScriptContext::OBJECT, 300, 200, 230, 200},
        {ScriptContext::ROOM, 300, 200, 190, 200},
        {ScriptContext::APPLICATION, 300, 200, 190, 200},
        {ScriptContext::OBJECT, 790, 590, 660, 540},
        {ScriptContext::MAP, 790, 590, 660, 540},
        {ScriptContext::OBJECT, 40, 10, 0, 10},
        {ScriptContext::INTERFACE, 40, 10, 0, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(int(row.context)) + " at " + std::to_string(row.mx));
        // Each row applies the word to a fresh, default Value.
        Value value;
        apply(value, "integer", row.context, {DialogAnswer("Enter value:")}, row.mx, row.my);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].rect.x, row.x);
        EXPECT_EQ(seen[0].rect.y, row.y);
        EXPECT_EQ(seen[0].rect.w, 140);
        EXPECT_EQ(seen[0].rect.h, 60);
    }
}

TEST_F(ValueDialogsTest, the_text_prompt_keeps_what_was_typed_however_it_ends)
{
    auto text = tree<Value>("STRING \"ab\"");
    // The prompt is 640 wide. With no Enter typed, the typed "cd" is still appended to the old
    // text.
    apply(*text, "string", ScriptContext::GAME, {DialogAnswer("Enter string:", typed("cd"))});
    EXPECT_EQ(print(*text), "STRING \"abcd\"");  // closed as F12 closes it
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rect.w, 640);

    // A text longer than the entry's limit, as only a game file gives one,
    // is kept whole until a key is typed; then the entry's own rule cuts it.
    const std::string long_text(200, 'x');
    auto kept = tree<Value>("STRING \"" + long_text + "\"");
    // No key is typed here, so the 200-character text is kept whole.
    apply(*kept, "string", ScriptContext::GAME, {DialogAnswer("Enter string:")});
    EXPECT_EQ(kept->text, long_text);
    apply(*kept, "string", ScriptContext::GAME, {DialogAnswer("Enter string:", typed("y\n"))});
    // Typing "y" makes the entry apply its limit: the text is cut to 128 characters and the "y" is
    // not added.
    EXPECT_EQ(kept->text, std::string(128, 'x'));
    EXPECT_EQ(kept->int_value, 0);
}

TEST_F(ValueDialogsTest, the_key_prompt_stores_on_accept_and_keeps_the_code_on_cancel)
{
    auto number = tree<Value>("INTEGER 65");
    // Switching INTEGER 65 to KEY and cancelling keeps 65 as the key code. Accepting after a space
    // stores 32, the space key's code.
    apply(*number, "key", ScriptContext::OBJECT, {DialogAnswer("Enter key:", {}, {"CANCEL"})});
    EXPECT_EQ(print(*number), "KEY 65");
    apply(*number, "key", ScriptContext::OBJECT,
          {DialogAnswer("Enter key:", {key_event(SDLK_SPACE, ' ')}, {"ACCEPT"})});
    EXPECT_EQ(print(*number), "KEY 32");
}

TEST_F(ValueDialogsTest, the_variable_chooser_changes_the_value_only_with_a_choice)
{
    app->game->game_variables.append(new Variable("lives", 3));
    auto sum = tree<Value>("ADD ( INTEGER 1 , INTEGER 2 )");
    Value* left = sum->operands[0];
    // CANCEL leaves the whole ADD unchanged, and its operand objects stay the same too.
    apply(*sum, "variable", ScriptContext::OBJECT, {DialogAnswer("", {}, {"CANCEL"})});
    EXPECT_EQ(print(*sum), "ADD ( INTEGER 1 , INTEGER 2 )");
    EXPECT_EQ(sum->operands[0], left);

    ObjectType* offered = nullptr;
    // The callback asks for a scope, then runs one step so the pane can act on the request and
    // fill its names. It then selects "lives" and records which object type the pane was offered.
    auto choose_lives = [&](Dialog& d) {
        auto& chooser = static_cast<VariableDialog&>(d);
        offered = chooser.pane->object_type;
        chooser.pane->requested_scope = 3;  // as the GAME button asks
        run_step(d, mouse, 0, 0, 0, scratch.get());
        for (auto* link = chooser.pane->names.first(); link; link = link->next())
            if (std::strcmp(link->item(), "lives") == 0) chooser.pane->selected = link->item();
        EXPECT_NE(chooser.pane->selected, nullptr);
        return true;
    };
    app->object_view.object_type = type;
    // The view is rebuilt so that it takes the object type just set.
    view.reset();
    apply(*sum, "variable", ScriptContext::ROOM, {DialogAnswer("", {}, {"ACCEPT"}, choose_lives)});
    // ACCEPT turns the ADD into the chosen variable and sets its operand slots to null. The
    // chooser is 300 by 300.
    EXPECT_EQ(print(*sum), "VARIABLE 3 lives");
    EXPECT_EQ(offered, nullptr);  // no object variables outside object scripts
    for (Value* operand : sum->operands) EXPECT_EQ(operand, nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rect.w, 300);
    EXPECT_EQ(seen[0].rect.h, 300);

    view.reset();
    apply(*sum, "variable", ScriptContext::OBJECT, {DialogAnswer("", {}, {"ACCEPT"}, choose_lives)});
    // In an OBJECT script, the chooser is given the view's object type.
    EXPECT_EQ(offered, type);
}

TEST_F(ValueDialogsTest, the_sample_chooser_starts_from_no_sample)
{
    Sample* boom = new Sample("boom", "no such file.wav");
    app->game->samples.append(boom);
    Value value;
    apply(value, "sample", ScriptContext::GAME, {DialogAnswer("", {}, {"ACCEPT"}, [](Dialog& d) {
              // The callback selects the list's first row and closes the chooser with ACCEPT,
              // giving the value the sample "boom".
              static_cast<SampleDialog&>(d).list_box->select(0);
              return true;
          })});
    EXPECT_EQ(value.kind, ValueKind::SAMPLE);
    EXPECT_EQ(value.sample(), boom);

    // The chooser starts with no sample selected, so CANCEL leaves the kind SAMPLE with a null
    // sample, printed as "SAMPLE ?".
    apply(value, "sample", ScriptContext::GAME, {DialogAnswer("", {}, {"CANCEL"})});
    EXPECT_EQ(value.kind, ValueKind::SAMPLE);
    EXPECT_EQ(value.sample(), nullptr);
    EXPECT_EQ(print(value), "SAMPLE ?");

    // Closed without an answer, the chooser gives no sample either.
    value.sample_ptr = boom;
    // The value holds boom before this call, but the chooser still starts from none. Closing it
    // with no button answered leaves the sample null.
    apply(value, "sample", ScriptContext::GAME, {DialogAnswer("")});
    EXPECT_EQ(value.sample(), nullptr);
}

TEST_F(ValueDialogsTest, a_word_chosen_in_the_menu_rewrites_the_clicked_node_in_place)
{
    auto script = tree<Action>("IF ( TRUE ) TERMINATE ELSE NONE");
    show(script.get(), ScriptContext::GAME);
    Action* branch = child(script.get(), 0);
    // A left click on the first branch opens the command menu, and the answer picks the "pause"
    // label.
    click(node_of(branch), SDL_BUTTON_LMASK, {DialogAnswer("Choose command:", {}, {"pause"})});
    // The same Action object is rewritten in place, so the IF's child pointer does not change. The
    // new PAUSE gets the operand INTEGER 0.
    EXPECT_EQ(child(script.get(), 0), branch);
    EXPECT_EQ(print(*script), "IF ( TRUE ) PAUSE ( INTEGER 0 ) ELSE NONE");

    // CANCEL changes nothing; the menu was shown all the same.
    hover(node_of(branch));
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Choose command:", {}, {"CANCEL"})});
        // edit_node reports true because the menu was shown, even though it was cancelled.
        EXPECT_TRUE(view->edit_node());
        ASSERT_EQ(runner.seen.size(), 1u);
        // The menu shows one more label than the words of list 16.
        EXPECT_EQ(runner.seen[0].labels.size(), word_list(16).words.size() + 1);
    }
    EXPECT_EQ(print(*script), "IF ( TRUE ) PAUSE ( INTEGER 0 ) ELSE NONE");
}

}  // namespace
}  // namespace qrv2::test
