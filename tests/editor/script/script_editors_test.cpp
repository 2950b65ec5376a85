// The editors as the Application opens them.
#include "editor/script/script_editors.h"

#include "editor/level/ObjectPropertiesPane.h"
#include "editor/level/object_type_edits.h"
#include "editor/script/ScriptDialog.h"
#include "editor/script/ScriptView.h"
#include "editor/shell/view_layout.h"
#include "tests/editor/shell/shell_fixture.h"

#include "model/records/Animation.h"
#include "model/records/ObjectType.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"

#include <gtest/gtest.h>

namespace qrv2::test {
namespace {

// The script editors are added to the default pane makers before start, so the Application can
// build both editors.
class ScriptEditorsTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        PaneMakers makers = default_pane_makers();
        add_script_editors(makers);
        start(makers);
    }
};

TEST_F(ScriptEditorsTest, editors_open_over_the_callers_slots)
{
    std::unique_ptr<Action> script;
    // The slot is the address of an empty unique_ptr, so an editor is built even for a slot that
    // holds no script yet.
    auto editor = app->make_script_editor(
        {30, 30, 640, 480, &script, nullptr, nullptr, ScriptContext::GAME});
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->dialog_title(), "SCRIPT EDITOR");
    auto animator =
        app->make_animation_editor({30, 30, 640, 480, type->state_animations[0][0], type});
    ASSERT_NE(animator, nullptr);
    EXPECT_STREQ(animator->dialog_title(), "ANIMATION EDITOR");
}

TEST_F(ScriptEditorsTest, the_game_views_script_line_opens_the_script_dialog)
{
    app->view = ViewMode::GAME;
    app->draw(screen);
    int px = 0, py = 0;
    // The game_variables_pane's place in the GAME layout for an 800 by 600 screen tells where to
    // put the mouse.
    for (const PanePlace& place : view_layout(*app, app->view, 800, 600).panes)
        if (place.slot == PaneSlot::game_variables_pane) px = place.rect.x, py = place.rect.y;
    Action* before = app->game->game_script.get();
    int opened = 0;
    {
        ScriptedRunner runner(mouse, {DialogAnswer("SCRIPT EDITOR", {}, {"CANCEL"}, [&](Dialog& d) {
                                  auto* editor = dynamic_cast<ScriptDialog*>(&d);
                                  EXPECT_NE(editor, nullptr);
                                  if (!editor) return false;
                                  EXPECT_EQ(editor->action_slot, &app->game->game_script);
                                  EXPECT_EQ(editor->context, ScriptContext::GAME);
                                  EXPECT_NE(editor->view, nullptr);
                                  ++opened;
                                  return true;
                              })});
        // The script line heads the GAME view's variables pane.
        mouse.x = px + 11, mouse.y = py + 6, mouse.buttons = 0;
        app->cycle();
        // The first cycle runs with no button down, so the left press in the second cycle is a
        // fresh one.
        mouse.buttons = SDL_BUTTON_LMASK;
        app->cycle();
    }
    EXPECT_EQ(opened, 1);
    // CANCEL leaves the game script object as it was.
    EXPECT_EQ(app->game->game_script.get(), before);
}

TEST_F(ScriptEditorsTest, an_object_state_row_opens_the_script_dialog_on_its_condition)
{
    app->object_view.object_type = type;
    add_special_state(*type);
    Condition* before = type->special_state_conditions[0];
    // The pane is made with no size and drawn over 800 by 600, which lays out its rows at known
    // places.
    ObjectPropertiesPane pane(0, 0, 0, 0, app.get(), font);
    pane.draw(screen, 0, 0, 800, 600);
    // The CONDITION row of the first special state of a STANDARD type.
    const int x = 145, y = 70 + 10 + font_height() - 10;
    {
        ScriptedRunner runner(mouse, {DialogAnswer("SCRIPT EDITOR", {}, {"ACCEPT"}, [&](Dialog& d) {
                                  auto* editor = dynamic_cast<ScriptDialog*>(&d);
                                  EXPECT_NE(editor, nullptr);
                                  if (!editor) return false;
                                  // Editing a condition uses no action slot. The editor holds the
                                  // condition being edited, runs in the OBJECT context, and has a
                                  // 500 by 300 view over the pane's type.
                                  EXPECT_EQ(editor->action_slot, nullptr);
                                  EXPECT_NE(editor->edited_condition, nullptr);
                                  EXPECT_EQ(editor->context, ScriptContext::OBJECT);
                                  EXPECT_EQ(editor->view->object_type, type);
                                  EXPECT_EQ(d.w, 500);
                                  EXPECT_EQ(d.h, 300);
                                  return true;
                              })});
        mouse.sample(x, y, 0);
        pane.cycle(0, 0);
        // As in the GAME view test, a sample with no button comes before the press, so the press
        // is fresh.
        mouse.sample(x, y, SDL_BUTTON_LMASK);
        pane.cycle(0, 0);
    }
    // ACCEPT handed an equal copy back into the type.
    EXPECT_NE(type->special_state_conditions[0], before);
    ASSERT_NE(type->special_state_conditions[0], nullptr);
    // The copy has a new address but keeps the FALSE kind of the condition it replaced.
    EXPECT_EQ(type->special_state_conditions[0]->kind, ConditionKind::FALSE);
}

}  // namespace
}  // namespace qrv2::test
