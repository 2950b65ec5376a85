/*
 * Tests for ScriptDialog run over the application's game script, or over a condition slot, with a
 * ScriptedRunner answering the editor and every dialog it opens. The editor works on a copy of the
 * caller's tree: ACCEPT puts the copy in the caller's place, while CANCEL, F12 and SAVE BMP leave
 * the caller's node and pointer as they were. Clicks reach nodes through point_at, which turns a
 * placed box into screen coordinates. The SAVE BMP tests choose the path through the file chooser,
 * then check the saved picture's pixels and how existing files, symlinks, permissions, missing
 * folders and FIFOs are handled.
 */
#include "editor/script/ScriptDialog.h"

#include "editor/script/ScriptView.h"
#include "editor/shell/Application.h"
#include "editor/ui/FileDialog.h"
#include "foundation/drawing.h"
#include "tests/editor/script/script_editor_fixture.h"
#include "tests/support/WatchedFifo.h"

#include <filesystem>

namespace qrv2::test {
namespace {

class ScriptDialogTest : public ScriptEditorTest {
protected:
    // Runs a dialog over the game script; the runner answers it with the
    // given answers, the first being the dialog's own.
    void run_editor(std::vector<DialogAnswer> answers)
    {
        // Opened at (30, 30) over the game script, with no condition slot, in the GAME context.
        ScriptDialog dialog(30, 30, 640, 480, &app->game->game_script, nullptr, nullptr, app.get(),
                            ScriptContext::GAME, font);
        // The runner must exist before run(), as it drives the dialog's loop; the first answer is
        // the editor's own.
        ScriptedRunner runner(mouse, std::move(answers));
        dialog.run();
    }
    // A step of the open dialog with the mouse over a node's centre, or its
    // margin, where none of its inner boxes lies.
    static void point_at(Dialog& d, ScriptNode node, TestMouse& mouse, SDL_Surface* screen,
                         Uint8 buttons, bool margin = false)
    {
        ScriptView& view = *static_cast<ScriptDialog&>(d).view;
        // The first placed box of the node is used.
        for (const PlacedBox& placed : view.placed_boxes()) {
            if (!(placed.node == node)) continue;
            // The view stands at (10, 10) of the dialog.
            const int cx = margin ? 1 : placed.box.w / 2, cy = margin ? 1 : placed.box.h / 2;
            // Screen point = dialog origin + 10 + box position + offset - scroll, with negative
            // scroll counted as 0; a box at x 20 with centre 15 in a dialog at 30 gives 75.
            const int sx = d.x + 10 + placed.box.x + cx - std::max(view.scroll_x, 0);
            const int sy = d.y + 10 + placed.box.y + cy - std::max(view.scroll_y, 0);
            run_step(d, mouse, sx, sy, buttons, screen);
            return;
        }
        ADD_FAILURE() << "no box for the node";
    }
    // Answers the file chooser of SAVE BMP with a path.
    static DialogAnswer choose_file(const std::string& path)
    {
        return DialogAnswer("Save script image", {}, {}, [path](Dialog& d) {
            auto& chooser = static_cast<FileDialog&>(d);
            *chooser.path = path;
            // Marks the chooser as answered with the path written into it.
            chooser.answered = true;
            return false;
        });
    }
    static Uint32 rgb_at(SDL_Surface* surface, int x, int y)
    {
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(get_pixel(surface, x, y), surface->format, &r, &g, &b);
        // Packs the colour as 0xRRGGBB, so the checks do not depend on the surface's pixel format.
        return Uint32(r) << 16 | Uint32(g) << 8 | b;
    }
};

// The view repaints all of its tree at every frame, so that the outline
// follows the mouse: an idle editor draws none.
TEST_F(ScriptDialogTest, the_editor_is_drawn_once_then_when_the_mouse_moves_over_the_tree)
{
    app->game->game_script = tree<Action>("SET VARIABLE 3 lives = INTEGER 5");
    ScriptDialog dialog(30, 30, 640, 480, &app->game->game_script, nullptr, nullptr, app.get(),
                        ScriptContext::GAME, font);
    const ScriptBox root = dialog.view->placed_boxes().at(0).box;
    // (5, 5) lies outside the view, which starts at (40, 40) on screen, so no box is hovered at
    // first.
    mouse.x = mouse.y = 5;
    // Six frames are watched; at step 4 the mouse moves to the centre of the root box, at 30 + 10
    // + the box's offset.
    FrameWatch watch(mouse, 6, [&](int step) {
        if (step != 4) return;
        // The view stands at (10, 10) of the dialog.
        mouse.x = 40 + root.x + root.w / 2;
        mouse.y = 40 + root.y + root.h / 2;
    });
    dialog.run();
    // Only the first frame and the one after the move are drawn; the frames between them and after
    // them draw nothing.
    EXPECT_EQ(watch.drawn, (std::vector<bool>{true, false, false, true, false, false}));
    EXPECT_TRUE(dialog.view->hovered_action || dialog.view->hovered_value)
        << "the frame after the move outlines no box";
}

TEST_F(ScriptDialogTest, a_left_press_on_a_value_edits_it_and_accept_hands_the_copy_back)
{
    app->game->game_script = tree<Action>("SET VARIABLE 3 lives = INTEGER 5");
    Action* original = app->game->game_script.get();
    run_editor({DialogAnswer("SCRIPT EDITOR", {}, {"ACCEPT"},
                             [&](Dialog& d) {
                                 auto& editor = static_cast<ScriptDialog&>(d);
                                 // Operand 1 is the INTEGER 5 value.
                                 Value* number = editor.edited_action->operands[1];
                                 // A step with no button comes first, so the next step sees the
                                 // left button go down.
                                 point_at(d, node_of(number), mouse, scratch.get(), 0);
                                 point_at(d, node_of(number), mouse, scratch.get(), SDL_BUTTON_LMASK);
                                 // Held on: one press, one menu.
                                 point_at(d, node_of(number), mouse, scratch.get(), SDL_BUTTON_LMASK);
                                 // Holding the button down across another step opens no second
                                 // menu, and the operand is still the same value.
                                 EXPECT_EQ(editor.edited_action->operands[1], number);
                                 return true;
                             }),
                DialogAnswer("Choose command:", {}, {"integer"}),
                // The prompt's loop samples the held button, as the real loop does.
                DialogAnswer("Enter value:", typed("\b42\n"), {}, [&](Dialog& d) {
                    // A step with the button still held inside the prompt must not count as a new
                    // press.
                    run_step(d, mouse, mouse.x, mouse.y, SDL_BUTTON_LMASK, scratch.get());
                    return true;
                })});
    ASSERT_NE(app->game->game_script, nullptr);
    // ACCEPT replaces the caller's pointer with the edited copy.
    EXPECT_NE(app->game->game_script.get(), original);
    EXPECT_EQ(print(*app->game->game_script), "SET VARIABLE 3 lives = INTEGER 42");
}

TEST_F(ScriptDialogTest, cancel_and_f12_leave_the_callers_node_as_it_was)
{
    const char* text = "IF ( KEYPRESS ( KEY 32 ) ) TERMINATE ELSE NONE";
    for (const char* way_out : {"CANCEL", "F12"}) {
        SCOPED_TRACE(way_out);
        app->game->game_script = tree<Action>(text);
        Action* original = app->game->game_script.get();
        std::vector<std::string> press;
        // With no press, the runner closes the editor as F12 does.
        if (std::string(way_out) == "CANCEL") press.push_back("CANCEL");
        run_editor({DialogAnswer("SCRIPT EDITOR", {}, press,
                                 [&](Dialog& d) {
                                     auto& editor = static_cast<ScriptDialog&>(d);
                                     EXPECT_NE(editor.edited_action.get(), original);
                                     // A right press on the root's margin opens the Operation
                                     // menu; "Insert after" changes only the copy.
                                     point_at(d, node_of(editor.edited_action.get()), mouse,
                                              scratch.get(), 0, true);
                                     point_at(d, node_of(editor.edited_action.get()), mouse,
                                              scratch.get(), SDL_BUTTON_RMASK, true);
                                     return true;
                                 }),
                    DialogAnswer("Operation", {}, {"Insert after"})});
        EXPECT_EQ(app->game->game_script.get(), original);
        EXPECT_EQ(print(*original), text);
    }
}

TEST_F(ScriptDialogTest, accept_of_an_unchanged_tree_hands_back_an_equal_copy)
{
    const char* text = "WHILE ( TRUE ) { PAUSE ( INTEGER 3 ) }";
    app->game->game_script = tree<Action>(text);
    Action* original = app->game->game_script.get();
    run_editor({DialogAnswer("SCRIPT EDITOR", {}, {"ACCEPT"})});
    EXPECT_NE(app->game->game_script.get(), original);
    EXPECT_EQ(print(*app->game->game_script), text);
}

TEST_F(ScriptDialogTest, a_condition_slot_is_edited_as_a_condition_tree)
{
    std::unique_ptr<Condition> slot = tree<Condition>("AND ( TRUE , INLADDER )");
    ScriptDialog dialog(30, 30, 500, 300, nullptr, &slot, nullptr, app.get(), ScriptContext::OBJECT,
                        font);
    ScriptedRunner runner(mouse, {DialogAnswer("SCRIPT EDITOR", {}, {"ACCEPT"},
                                               [&](Dialog& d) {
                                                   auto& editor = static_cast<ScriptDialog&>(d);
                                                   Condition* first = editor.edited_condition
                                                                          ->child_conditions.get(0);
                                                   // A right press on the AND's first child, then
                                                   // Delete, leaves only INLADDER in the slot after
                                                   // ACCEPT.
                                                   point_at(d, node_of(first), mouse, scratch.get(), 0);
                                                   point_at(d, node_of(first), mouse, scratch.get(),
                                                            SDL_BUTTON_RMASK);
                                                   return true;
                                               }),
                                  DialogAnswer("Operation:", {}, {"Delete"})});
    dialog.run();
    EXPECT_EQ(print(*slot), "INLADDER");
}

TEST_F(ScriptDialogTest, save_bmp_writes_the_root_box_and_keeps_the_callers_script)
{
    const char* text = "PAUSE ( INTEGER 25 )";
    app->game->game_script = tree<Action>(text);
    Action* original = app->game->game_script.get();
    const std::string path = dir.file("script.bmp");
    // SAVE BMP writes the picture without accepting, so the caller's script stays in place.
    run_editor({DialogAnswer("SCRIPT EDITOR", {}, {"SAVE BMP"}), choose_file(path)});
    EXPECT_EQ(app->game->game_script.get(), original);
    EXPECT_EQ(print(*original), text);

    SurfacePtr picture(SDL_LoadBMP(path.c_str()));
    ASSERT_NE(picture, nullptr);
    show(original);
    // The expected size is that of the original tree's root box.
    const ScriptBox root = box_of(node_of(original));
    EXPECT_EQ(picture->w, root.w);
    EXPECT_EQ(picture->h, root.h);
    // The corners show the outline and (1, 1) shows the face, both in the script view's blues.
    EXPECT_EQ(rgb_at(picture.get(), 0, 0), 0x0000F0u);
    EXPECT_EQ(rgb_at(picture.get(), root.w - 1, root.h - 1), 0x0000F0u);
    EXPECT_EQ(rgb_at(picture.get(), 1, 1), 0x0000A0u);
    const ScriptBox number = box_of(node_of(original->operands[0]));
    // Four pixels up and left of the number's box the picture is red, so no white hover outline
    // was saved.
    EXPECT_EQ(rgb_at(picture.get(), number.x - 4, number.y - 4), 0xFF0000u);  // no white outline
    // The temporary file used for the write is gone afterwards.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(ScriptDialogTest, save_bmp_asks_before_it_replaces_a_file)
{
    app->game->game_script = tree<Action>("TERMINATE");
    const std::string path = dir.write("old.bmp", "not a picture");
    run_editor({DialogAnswer("SCRIPT EDITOR", {}, {"SAVE BMP"}), choose_file(path),
                DialogAnswer("File already exist!", {}, {"Cancel"})});
    // Cancel at the overwrite question leaves the old file's bytes untouched.
    EXPECT_EQ(TempDir::read(path), "not a picture");

    run_editor({DialogAnswer("SCRIPT EDITOR", {}, {"SAVE BMP"}), choose_file(path),
                DialogAnswer("File already exist!", {}, {"Overwrite"})});
    SurfacePtr picture(SDL_LoadBMP(path.c_str()));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(rgb_at(picture.get(), 1, 1), 0x0000A0u);
}

// The picture is saved as every file is: through a temporary file of its
// own, which no link planted beside the old picture leads astray, and the
// replaced picture keeps its permissions.
TEST_F(ScriptDialogTest, save_bmp_replaces_a_picture_as_every_save_replaces_its_file)
{
    namespace fs = std::filesystem;
    app->game->game_script = tree<Action>("TERMINATE");
    const std::string path = dir.write("old.bmp", "not a picture");
    // Permissions are set beforehand, so the check below shows the replacement kept them.
    fs::permissions(path, fs::perms(0640));
    const std::string other = dir.write("other.txt", "someone's text\n");
    // A symlink already sits at the temporary name and points at another file; the save must
    // neither follow it nor leave the target a symlink.
    fs::create_symlink(other, path + ".part");
    run_editor({DialogAnswer("SCRIPT EDITOR", {}, {"SAVE BMP"}), choose_file(path),
                DialogAnswer("File already exist!", {}, {"Overwrite"})});
    SurfacePtr picture(SDL_LoadBMP(path.c_str()));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    EXPECT_EQ(TempDir::read(other), "someone's text\n");
}

TEST_F(ScriptDialogTest, save_bmp_reports_a_path_it_cannot_write)
{
    app->game->game_script = tree<Action>("TERMINATE");
    Action* original = app->game->game_script.get();
    // The folder does not exist, so the open fails and a message is shown.
    const std::string path = dir.file("no such folder/script.bmp");
    run_editor({DialogAnswer("SCRIPT EDITOR", {}, {"SAVE BMP"}), choose_file(path),
                DialogAnswer("Cannot open file for saving", {}, {"Accept"})});
    EXPECT_EQ(app->game->game_script.get(), original);
    EXPECT_FALSE(std::filesystem::exists(path));

    // A FIFO is neither waited on nor replaced.
    const std::string pipe = dir.file("pipe.bmp");
    // The watched FIFO records whether anything opened it; the save must report the path without
    // opening it.
    WatchedFifo fifo(pipe);
    ASSERT_TRUE(fifo.is_made());
    run_editor({DialogAnswer("SCRIPT EDITOR", {}, {"SAVE BMP"}), choose_file(pipe),
                DialogAnswer("Cannot open file for saving", {}, {"Accept"})});
    EXPECT_FALSE(fifo.was_opened());
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));

    // A cancelled chooser writes nothing and says nothing.
    run_editor({DialogAnswer("SCRIPT EDITOR", {}, {"SAVE BMP"}),
                DialogAnswer("Save script image", {}, {"CANCEL"})});
}

}  // namespace
}  // namespace qrv2::test
