#include "editor/script/AnimationDialog.h"

#include "editor/script/AnimationView.h"
#include "editor/script/animation_layout.h"
#include "editor/script/script_editors.h"
#include "foundation/drawing.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"
#include "tests/editor/script/animation_fixture.h"

#include <algorithm>
#include <map>

namespace qrv2::test {
namespace {

class AnimationDialogTest : public AnimationTest {
public:
    void SetUp() override
    {
        AnimationTest::SetUp();
        slot = type->state_animations[0][0];
    }
    // Makes the type's animation in the slot the one that text reads as.
    void set_slot(const std::string& text) { slot->assign(*parse(text)); }
    std::unique_ptr<AnimationDialog> open()
    {
        return std::make_unique<AnimationDialog>(30, 30, 500, 300, slot, type, app.get(), font);
    }
    static const Button& button_of(Dialog& dialog, const std::string& label)
    {
        for (auto* node = dialog.buttons.first(); node; node = node->next())
            if (label == node->item()->label) return *node->item();
        ADD_FAILURE() << "no button " << label;
        return *dialog.buttons.first()->item();
    }
    // One step with the mouse up over the button, one with it pressed;
    // false when the dialog closed.
    bool press(Dialog& dialog, const std::string& label)
    {
        const Button& b = button_of(dialog, label);
        const int sx = dialog.x + b.x + b.width / 2, sy = dialog.y + b.y + b.height / 2;
        return run_step(dialog, mouse, sx, sy, 0, screen) &&
               run_step(dialog, mouse, sx, sy, SDL_BUTTON_LMASK, screen);
    }
    // Steps with the mouse resting outside the view and the buttons.
    void idle(Dialog& dialog, int steps)
    {
        for (int i = 0; i < steps; ++i) run_step(dialog, mouse, 0, 0, 0, screen);
    }
    // A left click on the view's content point (cx, cy) inside the dialog.
    void click_view(AnimationDialog& dialog, int cx, int cy, Uint8 button = SDL_BUTTON_LMASK)
    {
        dialog.draw(screen, dialog.x, dialog.y, dialog.w, dialog.h);
        AnimationView& v = *dialog.view;
        const int sx = dialog.x + 10 + cx - std::max(v.scroll_x, 0);
        const int sy = dialog.y + 10 + cy - std::max(v.scroll_y, 0);
        run_step(dialog, mouse, sx, sy, 0, screen);
        run_step(dialog, mouse, sx, sy, button, screen);
        run_step(dialog, mouse, sx, sy, 0, screen);
    }
    // Runs the dialog's own loop on the test clock for steps steps of 20 ms,
    // pressing the buttons named at the steps given (a press holds for one
    // step; the buttons take none before the first drawing, after step 1);
    // then the clock stands and the loop is ended.
    void run_loop(AnimationDialog& dialog, int steps, std::map<int, std::string> presses)
    {
        clock.script = [&, steps, presses](int read) {
            const int step = std::min(read, steps);
            if (read == steps) TestClock::push_quit();
            auto it = presses.find(read);
            mouse.buttons = it != presses.end() ? SDL_BUTTON_LMASK : 0;
            if (it != presses.end()) {
                const Button& b = button_of(dialog, it->second);
                mouse.x = dialog.x + b.x + b.width / 2;
                mouse.y = dialog.y + b.y + b.height / 2;
            }
            return Uint32(20 * step);
        };
        clock.reads = 0;
        dialog.run();
    }

    Animation* slot = nullptr;  // the type's, state 0, part 0
};

TEST_F(AnimationDialogTest, is_laid_out_with_the_view_left_and_the_preview_buttons_right)
{
    auto dialog = open();
    EXPECT_EQ(dialog->preview_x, 295);
    EXPECT_EQ(dialog->view->x, 10);
    EXPECT_EQ(dialog->view->w, 295);
    EXPECT_EQ(dialog->view->h, 240);
    const struct {
        const char* label;
        int x, y;
    } places[] = {{"ACCEPT", 20, 280}, {"CANCEL", 120, 280}, {"PREVIEW", 295, 260},
                  {"STOP", 395, 260},  {"FASTER", 295, 280}, {"SLOWER", 395, 280}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.label);
        const Button& b = button_of(*dialog, p.label);
        EXPECT_EQ(b.x, p.x);
        EXPECT_EQ(b.y, p.y);
        EXPECT_EQ(b.height, 12);
    }
    // The view edits a copy, not the type's animation.
    EXPECT_NE(dialog->view->root_animation, slot);
    EXPECT_EQ(dialog->view->root_animation, dialog->edited_animation.get());
}

TEST_F(AnimationDialogTest, the_preview_makes_50_steps_a_second_at_divisor_1_and_25_at_2)
{
    set_slot("LOOP ( 2 , [ " + frame_text(0) + " , " + frame_text(1) + " ] )");
    {
        auto dialog = open();
        run_loop(*dialog, 51, {{2, "PREVIEW"}});
        EXPECT_EQ(dialog->previewing, 1);
        EXPECT_EQ(dialog->preview_steps, 50);
    }
    {
        auto dialog = open();
        // SLOWER at step 2, PREVIEW at step 4: 50 steps of preview from there.
        run_loop(*dialog, 53, {{2, "SLOWER"}, {4, "PREVIEW"}});
        EXPECT_EQ(dialog->frame_divisor, 2);
        EXPECT_EQ(dialog->preview_steps, 25);
        // The type's animation was neither played nor replaced.
        EXPECT_EQ(animation_text(*slot), animation_text(*dialog->edited_animation));
        EXPECT_EQ(slot->current_tile(), -2);
    }
}

// The preview plays on its own, with the mouse resting outside the dialog.
TEST_F(AnimationDialogTest, a_frame_follows_each_preview_step_and_no_other_idle_step)
{
    set_slot("LOOP ( 2 , [ " + frame_text(0) + " , " + frame_text(1) + " ] )");
    auto dialog = open();
    dialog->frame_divisor = 2;
    mouse.x = mouse.y = 5;
    FrameWatch watch(mouse, 8, [&](int step) {
        if (step == 3) dialog->button(button_of(*dialog, "PREVIEW").id);
    });
    dialog->run();
    // Step 3 shows the preview's start, steps 4, 6 and 8 its steps.
    EXPECT_EQ(watch.drawn,
              (std::vector<bool>{true, false, true, true, false, true, false, true}));
}

TEST_F(AnimationDialogTest, faster_and_slower_keep_the_divisor_between_1_and_16)
{
    const struct {
        const char* label;
        int presses;
        int divisor;
    } rows[] = {{"SLOWER", 20, 16}, {"SLOWER", 3, 4}, {"FASTER", 1, 1}, {"FASTER", 5, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.label) + " " + std::to_string(row.presses));
        auto dialog = open();
        for (int i = 0; i < row.presses; ++i) ASSERT_TRUE(press(*dialog, row.label));
        EXPECT_EQ(dialog->frame_divisor, row.divisor);
    }
}

TEST_F(AnimationDialogTest, stop_freezes_the_preview_and_preview_restarts_it_from_the_first_frame)
{
    set_slot("LOOP ( 2 , [ " + frame_text(5) + " , " + frame_text(6) + " ] )");
    auto dialog = open();
    ASSERT_TRUE(press(*dialog, "PREVIEW"));
    idle(*dialog, 1);
    EXPECT_EQ(dialog->preview_steps, 2);
    EXPECT_EQ(dialog->preview_animation->current_tile(), 6);
    ASSERT_TRUE(press(*dialog, "STOP"));  // a step before the press still runs
    idle(*dialog, 5);
    EXPECT_EQ(dialog->preview_steps, 3);
    EXPECT_EQ(dialog->preview_animation->current_tile(), 6);

    dialog->button(3);  // PREVIEW, read before its first step
    EXPECT_EQ(dialog->previewing, 1);
    EXPECT_EQ(dialog->preview_steps, 0);
    EXPECT_EQ(dialog->step_count, 0);
    EXPECT_EQ(dialog->preview_animation->current_tile(), 5);
}

TEST_F(AnimationDialogTest, edits_after_preview_leave_the_running_preview_alone)
{
    set_slot("LOOP ( 1 , [ " + frame_text(5) + " , " + frame_text(6) + " ] )");
    auto dialog = open();
    ASSERT_TRUE(press(*dialog, "PREVIEW"));
    const std::string previewed = animation_text(*dialog->preview_animation);
    const auto elements = lay_out_animation(*dialog->edited_animation, 4, 4, font);
    for (const AnimationElement& e : elements)
        if (e.piece == AnimationPiece::END) click_view(*dialog, e.box.x + 1, e.box.y + 1);
    EXPECT_EQ(dialog->edited_animation->frames.length(), 3);
    EXPECT_EQ(animation_text(*dialog->preview_animation), previewed);
    EXPECT_EQ(dialog->previewing, 1);
}

// A type with three bitmap slots: 0 a 6 by 4 bitmap with hot spot 0 at
// (3, 2), 1 empty, 2 the same bitmap without hot spots.
class PreviewDrawing : public AnimationDialogTest {
public:
    void SetUp() override
    {
        AnimationDialogTest::SetUp();
        SDL_Surface* source = SDL_CreateRGBSurface(0, 6, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0);
        SDL_FillRect(source, nullptr, SDL_MapRGB(source->format, 0, 200, 0));
        put_pixel(source, 3, 2, SDL_MapRGB(source->format, 200, 0, 0));
        put_pixel(source, 0, 0, SDL_MapRGB(source->format, 0, 0, 200));
        bitmap = new Tile(0, 0, 6, 4, source, "made.bmp");
        SDL_FreeSurface(source);
        app->game->tile_banks[0].append(bitmap);
        type->frame_count = 3;
        type->frame_tiles = {bitmap, nullptr, bitmap};
        type->hot_spot_x.assign(3, {});
        type->hot_spot_y.assign(3, {});
        type->hot_spot_x[0][0] = 3;
        type->hot_spot_y[0][0] = 2;
        type->hot_spot_count = {1, 0, 0};
    }
    // The colour at a point of the dialog's painting, as 0xRRGGBB.
    Uint32 colour_at(AnimationDialog& dialog, int x, int y)
    {
        dialog.mark_dirty();
        dialog.draw(screen, dialog.x, dialog.y, dialog.w, dialog.h);
        Uint8 r, g, b;
        SDL_GetRGB(get_pixel(dialog.cache.get(), x, y), dialog.cache->format, &r, &g, &b);
        return Uint32(r) << 16 | Uint32(g) << 8 | b;
    }

    Tile* bitmap = nullptr;
};

TEST_F(PreviewDrawing, the_first_hot_spot_lies_at_the_centre_of_the_preview_area)
{
    // Centre of the area (295, 10, 195, 240).
    const int cx = 295 + 97, cy = 10 + 120;
    const struct {
        int frame;
        Uint32 centre, left_of_it, at_corner_of_bitmap;
    } rows[] = {
        {0, 0xC80000, 0x00C800, 0x0000C8},  // hot spot (3, 2) on the centre
        {1, 0, 0, 0},                       // an empty slot draws nothing
        {2, 0x0000C8, 0, 0},                // no hot spot: its corner on the centre
        {7, 0, 0, 0},                       // beyond the bitmaps
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.frame);
        set_slot("SINGLE ( 100 , " + frame_text(row.frame) + " )");
        auto dialog = open();
        EXPECT_EQ(colour_at(*dialog, cx, cy), 0x0000FFu);  // no preview yet: the face
        ASSERT_TRUE(press(*dialog, "PREVIEW"));
        EXPECT_EQ(colour_at(*dialog, cx, cy), row.centre);
        EXPECT_EQ(colour_at(*dialog, cx - 1, cy), row.left_of_it);
        EXPECT_EQ(colour_at(*dialog, cx - 3, cy - 2), row.at_corner_of_bitmap);
        EXPECT_EQ(colour_at(*dialog, 295 + 190, 200), 0u);  // the area is black
    }
}

TEST_F(PreviewDrawing, none_previews_a_black_area_with_a_growing_count)
{
    auto dialog = open();
    ASSERT_TRUE(press(*dialog, "PREVIEW"));
    idle(*dialog, 9);
    EXPECT_EQ(dialog->preview_steps, 10);
    EXPECT_EQ(dialog->preview_animation->current_tile(), -2);
    for (auto [x, y] : {std::pair{295 + 97, 130}, {300, 200}, {480, 240}})
        EXPECT_EQ(colour_at(*dialog, x, y), 0u) << x << "," << y;
    // The count is written in white at the area's corner.
    bool white = false;
    for (int y = 12; y < 12 + font_height(); ++y)
        for (int x = 297; x < 297 + 20; ++x) white = white || colour_at(*dialog, x, y) == 0xFFFFFF;
    EXPECT_TRUE(white);
}

TEST_F(AnimationDialogTest, cancel_and_f12_keep_the_types_animation_and_accept_changes_it)
{
    const std::string before = "SEQ ( 4 , [ " + frame_text(1) + " ] )";
    set_slot(before);
    auto edit = [&](AnimationDialog& dialog) {
        ScriptedRunner runner(mouse, {DialogAnswer("Choose command:", {}, {"gloop"})});
        click_view(dialog, 5, 5);
    };
    {
        auto dialog = open();
        edit(*dialog);
        EXPECT_FALSE(press(*dialog, "CANCEL"));
    }
    EXPECT_EQ(animation_text(*slot), before);
    {
        auto dialog = open();
        edit(*dialog);
        SDL_Event f12 = key_event(SDLK_F12);
        SDL_PushEvent(&f12);
        dialog->run();
    }
    EXPECT_EQ(animation_text(*slot), before);
    {
        auto dialog = open();
        edit(*dialog);
        EXPECT_FALSE(press(*dialog, "ACCEPT"));
        EXPECT_EQ(animation_text(*slot), "GLOOP (  )");
        // The type's animation took the edit in its own place; the copy is
        // still the dialog's.
        EXPECT_NE(dialog->edited_animation.get(), slot);
    }
    EXPECT_EQ(animation_text(*slot), "GLOOP (  )");
}

TEST_F(AnimationDialogTest, delete_on_the_root_then_accept_stores_a_none_animation)
{
    set_slot("GSEQ ( NONE , SINGLE ( 2 , " + frame_text(3) + " ) )");
    auto dialog = open();
    Animation* edited = dialog->edited_animation.get();
    {
        ScriptedRunner runner(mouse, {DialogAnswer("Delete command?:", {}, {"Cut"})});
        click_view(*dialog, 5, 5, SDL_BUTTON_RMASK);
    }
    EXPECT_EQ(dialog->edited_animation.get(), edited);
    EXPECT_EQ(dialog->view->root_animation, edited);
    ASSERT_TRUE(press(*dialog, "PREVIEW"));
    idle(*dialog, 2);
    EXPECT_FALSE(press(*dialog, "ACCEPT"));
    EXPECT_EQ(animation_text(*slot), "NONE");
    EXPECT_EQ(animation_text(*app->script_clipboard.clipboard_animation),
              "GSEQ ( NONE , SINGLE ( 2 , " + frame_text(3) + " ) )");
}

TEST_F(AnimationDialogTest, the_application_opens_it_over_the_callers_slot)
{
    PaneMakers makers = default_pane_makers();
    add_script_editors(makers);
    app.reset();
    start(makers);
    slot = type->state_animations[3][7];
    set_slot("SINGLE ( 2 , " + frame_text(1) + " )");
    Animation* edited = nullptr;
    {
        // As the OBJECT view's animation cells open it.
        auto editor = app->make_animation_editor({30, 30, 500, 300, slot, type});
        ScriptedRunner runner(mouse, {DialogAnswer("ANIMATION EDITOR", {}, {"ACCEPT"},
                                                   [&](Dialog& dialog) {
                                                       edited = static_cast<AnimationDialog&>(dialog)
                                                                    .edited_animation.get();
                                                       return true;
                                                   })});
        editor->run();
        ASSERT_EQ(runner.seen.size(), 1u);
        EXPECT_EQ(runner.seen[0].rect.x, 30);
        EXPECT_EQ(runner.seen[0].rect.y, 30);
        EXPECT_EQ(runner.seen[0].rect.w, 500);
        EXPECT_EQ(runner.seen[0].rect.h, 300);
        EXPECT_EQ(runner.seen[0].labels,
                  (std::vector<std::string>{"ACCEPT", "CANCEL", "PREVIEW", "STOP", "FASTER",
                                            "SLOWER"}));
    }
    EXPECT_NE(slot, edited);
    EXPECT_EQ(animation_text(*slot), "SINGLE ( 2 , " + frame_text(1) + " )");
}

}  // namespace
}  // namespace qrv2::test
