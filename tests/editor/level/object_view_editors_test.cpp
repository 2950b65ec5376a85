// The OBJECT view as Qrv2Editor builds it: its SAMPLES tab and the
// animation editor that its properties pane opens.
#include "editor/app/editor_panes.h"
#include "foundation/font_text.h"
#include "model/records/Animation.h"
#include "model/records/ObjectType.h"
#include "model/records/Sample.h"
#include "tests/editor/level/object_view_fixture.h"

#include <functional>

namespace qrv2::test {
namespace {

class EditorObjectView : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        start(editor_pane_makers());
        app->object_view.object_type = type;
        app->view = ViewMode::OBJECT;
    }
};

TEST_F(EditorObjectView, the_samples_tab_shows_the_games_samples)
{
    app->game->samples.append(new Sample("jump", "jump.wav"));
    app->object_view.bitmaps_shown = false;
    app->draw(screen);
    int w = 0, h = 0;
    app->pane(PaneSlot::samples_pane)->content_size(&w, &h);
    EXPECT_GE(h, font_height() * 4 + 25);
    EXPECT_GE(w, text_width("AVAILABLE SAMPLES:", font));
}

TEST_F(EditorObjectView, an_animation_cell_opens_the_animation_editor_over_its_animation)
{
    Pane& properties = *app->pane(PaneSlot::object_properties_pane);
    auto press = [&](int cx, int cy) {
        properties.draw(screen, 0, 0, 800, 600);
        for (Uint8 held : {0, SDL_BUTTON_LMASK, 0}) run_step(properties, mouse, cx, cy, held, screen);
    };
    // A user state's animations are the type's own records, a built-in
    // state's live in the type's block: ACCEPT changes either in its place.
    const struct {
        const char* name;
        std::function<void()> make_row;  // leaves the row of cells at y 70 or 60
        int row_y;
        std::function<Animation*()> animation;
    } cases[] = {
        {"user state",
         [&] {
             press(34, 26);  // STATE: a user state, whose row of animation cells follows
             ASSERT_EQ(type->user_state_count, 1);
         },
         70, [&] { return type->user_state_animations[0][0]; }},
        {"built-in state", [&] { type->kind = ObjectKind::CHARACTER; }, 60,
         [&] { return type->state_animations[0][0]; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make_row();
        Animation* before = c.animation();
        // In the editor: a click on the view's NONE gives the kind menu.
        auto edit = [&](Dialog& dialog) {
            for (Uint8 held : {0, SDL_BUTTON_LMASK, 0})
                run_step(dialog, mouse, dialog.x + 10 + 5, dialog.y + 10 + 5, held, screen);
            return true;
        };
        ScriptedRunner runner(mouse, {DialogAnswer("ANIMATION EDITOR", {}, {"ACCEPT"}, edit),
                                      DialogAnswer("Choose command:", {}, {"loop"})});
        press(140 + 50, c.row_y + font_height() - 10);
        ASSERT_EQ(runner.seen.size(), 2u);
        const SDL_Rect& rect = runner.seen[0].rect;
        EXPECT_EQ(rect.x, 30);
        EXPECT_EQ(rect.y, 30);
        EXPECT_EQ(rect.w, 500);
        EXPECT_EQ(rect.h, 300);
        EXPECT_EQ(runner.seen[0].labels,
                  (std::vector<std::string>{"ACCEPT", "CANCEL", "PREVIEW", "STOP", "FASTER",
                                            "SLOWER"}));
        EXPECT_EQ(c.animation(), before);
        EXPECT_EQ(c.animation()->kind, AnimationKind::LOOP);
    }
}

}  // namespace
}  // namespace qrv2::test
