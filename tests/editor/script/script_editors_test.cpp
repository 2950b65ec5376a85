// The editors as the Application opens them.
#include "editor/script/script_editors.h"
#include "tests/editor/shell/shell_fixture.h"

#include "model/records/Animation.h"
#include "model/script/Action.h"

#include <gtest/gtest.h>

namespace qrv2::test {
namespace {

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
    auto editor = app->make_script_editor(
        {30, 30, 640, 480, &script, nullptr, nullptr, ScriptContext::GAME});
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->dialog_title(), "SCRIPT EDITOR");
    Animation* animation = nullptr;
    auto animator = app->make_animation_editor({30, 30, 640, 480, &animation, type});
    ASSERT_NE(animator, nullptr);
    EXPECT_STREQ(animator->dialog_title(), "ANIMATION EDITOR");
}

}  // namespace
}  // namespace qrv2::test
