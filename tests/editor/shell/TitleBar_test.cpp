/*
 * Drives the editor's title bars through the Application fixture. click moves the mouse onto a bar
 * button, presses it and releases it over three cycles, and a ScriptedRunner answers each dialog
 * that opens, in order: the unsaved question, the chooser, then any message box. The tests compare
 * the Application's view fields, its game pointer, the game's saved text, captured stderr and the
 * folder's files before and after. fill puts a known value in every field a bar may change and
 * state reads them back as a ViewState, so a case lists only the fields it expects to change. The
 * on_game_replaced hook counts game replacements, which tells a load that took effect from one
 * that changed nothing.
 */
#include "editor/shell/TitleBar.h"

#include "editor/shell/Application.h"
#include "editor/ui/FileDialog.h"
#include "foundation/SurfacePtr.h"
#include "foundation/font_text.h"
#include "model/records/Animation.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"
#include "model/script/Action.h"
#include "tests/editor/shell/shell_fixture.h"
#include "tests/model/script/script_fixture.h"
#include "tests/support/WatchedFifo.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>

namespace qrv2::test {
namespace {

// Screen x of each title bar button's centre; every bar lies at (0, 0).
constexpr int quit_or_back = 32, load = 96, save = 160, object_editor = 240,
              interface_editor = 352;

// The chooser's answer as its accept button leaves it.
DialogAnswer chosen(const std::string& title, const std::string& path)
{
    // The act writes the path into the chooser's result and marks it answered without going
    // through the chooser's checks on a typed name. This lets a case hand LOAD or SAVE a FIFO, a
    // device or a missing folder that the chooser itself would refuse.
    return DialogAnswer(title, {}, {}, [path](Dialog& dialog) {
        auto& chooser = static_cast<FileDialog&>(dialog);
        *chooser.path = path;
        chooser.answered = true;
        return false;
    });
}

// The question before unsaved work is lost, answered with press.
DialogAnswer unsaved_question(const std::string& press)
{
    // No keys are typed; only the button named by press is pressed.
    return DialogAnswer("The game has changes that are not saved.", {}, {press});
}

std::string without_id_low(const std::string& text)
{
    // Drops the number after ID_LOW, so two saves of the same game compare equal whatever number
    // each one writes there.
    return std::regex_replace(text, std::regex("ID_LOW [0-9]+\n"), "ID_LOW\n");
}

// What the title bars may change, compared as a whole.
struct ViewState {
    ViewMode view, return_view;
    Map* map;
    Room* room;
    Room* room_to_place;
    ObjectType* room_palette_type;
    Tile* room_palette_tile;
    ObjectType* object_type;
    int object_bitmap;
    Interface* interface;
    ObjectType* interface_palette_type;
    Tile* interface_palette_tile;
    // Only whether a grab image exists, not its pixels, so a reset that drops it shows as a
    // change.
    bool has_grab_image;

    // std::tie compares the fields pairwise. A field left out on either side would let a change in
    // it go unseen.
    bool operator==(const ViewState& o) const
    {
        return std::tie(view, return_view, map, room, room_to_place, room_palette_type,
                        room_palette_tile, object_type, object_bitmap, interface,
                        interface_palette_type, interface_palette_tile, has_grab_image) ==
               std::tie(o.view, o.return_view, o.map, o.room, o.room_to_place,
                        o.room_palette_type, o.room_palette_tile, o.object_type,
                        o.object_bitmap, o.interface, o.interface_palette_type,
                        o.interface_palette_tile, o.has_grab_image);
    }
};

class TitleBarTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        PaneMakers makers = default_pane_makers();
        // Counts each replacement of the game. Failed or cancelled loads must leave it at 0, and
        // successful ones add 1 each.
        makers.on_game_replaced = [this](Application&) { ++replaced; };
        start(makers);
    }

    // Every field the bars change set to something, in view.
    void fill(ViewMode view, ViewMode return_view)
    {
        Application& a = *app;
        a.view = view;
        a.selection.return_view = return_view;
        a.selection.map = map;
        // The same room goes in both fields, so a switch that clears only room_to_place shows as a
        // single field change.
        a.selection.room = a.map_view.room_to_place = room;
        // One type pointer fills three fields across views, so each case's expectation must clear
        // exactly the ones its switch clears.
        a.room_view.room_editing.palette_type = a.interface_view.interface_editing.palette_type =
            a.object_view.object_type = type;
        a.room_view.room_editing.palette_tile = a.interface_view.interface_editing.palette_tile =
            a.grabber_view.regrab_tile = tile;
        // A non-default value, so a reset to -1 is visible.
        a.object_view.object_bitmap = 3;
        a.interface_view.interface = ui;
        // Gives has_grab_image a true starting value; the ViewState sees only whether the surface
        // is there.
        a.grabber_view.grab_image.reset(SDL_CreateRGBSurface(0, 8, 8, 32, 0, 0, 0, 0));
    }
    ViewState state() const
    {
        const Application& a = *app;
        return {a.view,
                a.selection.return_view,
                a.selection.map,
                a.selection.room,
                a.map_view.room_to_place,
                a.room_view.room_editing.palette_type,
                a.room_view.room_editing.palette_tile,
                a.object_view.object_type,
                a.object_view.object_bitmap,
                a.interface_view.interface,
                a.interface_view.interface_editing.palette_type,
                a.interface_view.interface_editing.palette_tile,
                bool(a.grabber_view.grab_image)};
    }
    // The chooser answered as a user does it: the pattern "*.qv2" erased,
    // the name typed, a step of the chooser's loop, then Return.
    DialogAnswer type_name(const std::string& title, const std::string& name)
    {
        return DialogAnswer(title, {}, {}, [this, name](Dialog& dialog) {
            // Five backspaces remove the five characters of "*.qv2" before the name is typed.
            for (const SDL_Event& key : typed("\b\b\b\b\b" + name)) dialog.event(key);
            // One step of the chooser's loop before Return, as a user's typing would get between
            // keys.
            run_step(dialog, mouse, 0, 0, 0, screen);
            // The act's result is whatever the dialog's handling of Return gives back.
            return dialog.event(key_event(SDLK_RETURN, 13));
        });
    }
    // A press and release of the bar's button at screen x; answers whether
    // the steps went on.
    bool click(int x)
    {
        app->draw(screen);
        // First cycle with the mouse over the button and no button down, then one with the left
        // button down, then one with it released.
        mouse.x = x, mouse.y = 8, mouse.buttons = 0;
        bool go_on = app->cycle();
        mouse.buttons = SDL_BUTTON_LMASK;
        // cycle is called before go_on is read, so each of the three cycles runs even after one
        // has returned false.
        go_on = app->cycle() && go_on;
        mouse.buttons = 0;
        return app->cycle() && go_on;
    }

    int replaced = 0;
};

TEST_F(TitleBarTest, view_switches_set_the_view_and_clear_what_they_name)
{
    using V = ViewMode;
    struct Case {
        const char* name;
        V from, return_view;
        int button;
        // Applied to a copy of the state taken before the click, so a case names only the fields
        // its button changes.
        std::function<void(ViewState&)> expect;  // applied to the state before
    };
    const Case cases[] = {
        {"MAP BACK", V::MAP, V::GAME, quit_or_back,
         [](ViewState& s) { s.view = V::GAME, s.room_to_place = nullptr; }},
        {"ROOM BACK", V::ROOM, V::GAME, quit_or_back,
         [](ViewState& s) { s.view = V::MAP, s.room_to_place = nullptr; }},
        {"OBJECT BACK", V::OBJECT, V::ROOM, quit_or_back,
         [](ViewState& s) {
             s.view = V::ROOM;
             s.room_to_place = nullptr;
             s.room_palette_type = nullptr, s.room_palette_tile = nullptr;
             s.object_type = nullptr;
         }},
        {"GRABBER BACK", V::GRABBER, V::MAP, quit_or_back,
         [](ViewState& s) {
             s.view = V::OBJECT, s.object_type = nullptr, s.object_bitmap = -1;
             s.has_grab_image = false;
         }},
        {"INTERFACE BACK", V::INTERFACE, V::MAP, quit_or_back,
         [](ViewState& s) {
             s.view = V::MAP, s.interface = nullptr;
             s.interface_palette_type = nullptr, s.interface_palette_tile = nullptr;
         }},
    };
    // The fixed cases are copied out so the cases built in the loop can be added to them.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (V from : {V::GAME, V::MAP, V::ROOM}) {
        // From GAME, MAP and ROOM the editor buttons store the view they leave as return_view,
        // replacing INTERFACE or OBJECT put there by fill.
        all.push_back({"OBJECT EDITOR", from, V::INTERFACE, object_editor, [from](ViewState& s) {
                           s.view = V::OBJECT, s.return_view = from;
                           s.object_type = nullptr, s.object_bitmap = -1;
                       }});
        all.push_back({"INTERFACE EDITOR", from, V::OBJECT, interface_editor,
                       [from](ViewState& s) {
                           s.view = V::INTERFACE, s.return_view = from;
                           s.interface_palette_type = nullptr;
                           s.interface_palette_tile = nullptr;
                       }});
    }
    // Bars without the editor buttons have nothing there.
    all.push_back({"OBJECT bar at the editor button", V::OBJECT, V::MAP, object_editor,
                   [](ViewState&) {}});
    for (const Case& c : all) {
        SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(int(c.from)));
        // fill runs again for every case, so no case depends on what the previous click left
        // behind.
        fill(c.from, c.return_view);
        ViewState expected = state();
        c.expect(expected);
        // No answers are given, because a view switch opens no dialog.
        ScriptedRunner runner(mouse, {});
        // A switch must return true, because only QUIT ends the step.
        EXPECT_TRUE(click(c.button));
        EXPECT_TRUE(state() == expected);
    }
}

TEST_F(TitleBarTest, object_editor_then_back_returns_to_the_room_it_came_from)
{
    // With return_view GAME, this checks that the object editor overwrites it with ROOM, so BACK
    // lands on the room and not on the game view.
    fill(ViewMode::ROOM, ViewMode::GAME);
    ScriptedRunner runner(mouse, {});
    click(object_editor);
    click(quit_or_back);
    EXPECT_EQ(app->view, ViewMode::ROOM);
    EXPECT_EQ(app->selection.room, room);
    EXPECT_EQ(app->selection.map, map);
}

TEST_F(TitleBarTest, quit_ends_the_step_without_a_question)
{
    ScriptedRunner runner(mouse, {});
    // Unlike LOAD, QUIT opens no question here although the fixture's game has changes, and click
    // returns false because the step ended.
    EXPECT_FALSE(click(quit_or_back));
}

// A game file's text with the line that opens with `start` (the first one)
// replaced; its 1-based number goes to line.
std::string with_line(const std::string& text, const std::string& start, const std::string& line,
                      int* number)
{
    // The match includes the newline before start, so +1 is the first character of the line.
    // Example: for "A\nB\nC\n" and start "B", find gives 1, at is 2, one newline lies before it,
    // and number is 2.
    const size_t at = text.find("\n" + start) + 1;
    *number = static_cast<int>(std::count(text.begin(), text.begin() + at, '\n')) + 1;
    // Only up to the next newline is replaced, so when start spans lines, as "NONE\nAVARIABLES"
    // does, only its first line (NONE) is swapped.
    return text.substr(0, at) + line + text.substr(text.find('\n', at));
}

// A file that does not read also says on stderr where reading stopped, and
// the box says why where it can.
TEST_F(TitleBarTest, a_load_that_is_cancelled_or_fails_changes_nothing)
{
    dir.write("junk.qv2", "this is no game\n");
    const std::string whole = saved_text(Game(), 0);
    // Keeps everything up to and including the newline that ends the line before MAPS, so the file
    // ends right where MAPS would begin.
    dir.write("cut.qv2", whole.substr(0, whole.find("\nMAPS ") + 1));
    // Newlines before "\nMAPS " plus one gives the MAPS line's 1-based number, which the load
    // reports as the line where the file ends.
    const std::string cut_at = std::to_string(std::count(whole.begin(), whole.begin() + whole.find("\nMAPS "), '\n') + 1);
    int script_line = 0;
    // The NONE line just before AVARIABLES becomes a script with an unknown word, and script_line
    // receives its number for the expected messages.
    dir.write("misspelt.qv2", with_line(saved_text(Game(), 0), "NONE\nAVARIABLES",
                                        "WHILLE ( TRUE ) { NONE }", &script_line));
    const std::string at_script = dir.file("misspelt.qv2") + ":" + std::to_string(script_line);
    // A FIFO that notes whether anything opened it; every case checks afterwards that nothing did.
    WatchedFifo fifo(dir.file("pipe.qv2"));
    ASSERT_TRUE(fifo.is_made());
    // A link to a character device that named the game's extension, for the "a device chosen"
    // case.
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.qv2"));
    struct Case {
        const char* name;
        std::vector<DialogAnswer> answers;
        std::string errors;
    };
    const Case cases[] = {
        {"cancelled", {{"Choose a game to load", {}, {"CANCEL"}}}, ""},
        {"chooser closed", {{"Choose a game to load"}}, ""},
        // The chooser refuses a name that is no file and stays open; then
        // closed, it chose nothing.
        {"a pattern left",
         {{"Choose a game to load", typed("\n")}, {"Cannot open file", {}, {"Accept"}}},
         ""},
        {"no such file",
         {type_name("Choose a game to load", "missing.qv2"), {"Cannot open file", {}, {"Accept"}}},
         ""},
        {"cannot open",
         {chosen("Choose a game to load", "missing.qv2"),
          {"Cannot open file for loading", {}, {"Accept"}}},
         ""},
        // Neither is waited on or read: the chooser refuses them, and a
        // name that reaches the load all the same does not open there.
        {"a FIFO typed",
         {type_name("Choose a game to load", "pipe.qv2"), {"Cannot open file", {}, {"Accept"}}},
         ""},
        {"a FIFO chosen",
         {chosen("Choose a game to load", dir.file("pipe.qv2")),
          {"Cannot open file for loading", {}, {"Accept"}}},
         ""},
        {"a device chosen",
         {chosen("Choose a game to load", dir.file("zero.qv2")),
          {"Cannot open file for loading", {}, {"Accept"}}},
         ""},
        {"not a game",
         {type_name("Choose a game to load", "junk.qv2"),
          {"Error loading file: reading stopped at line 1", {}, {"Cancel"}}},
         "Qrv2Editor: " + dir.file("junk.qv2") +
             ":1: not a game file; reading stopped at this line\n"},
        {"cut short",
         {type_name("Choose a game to load", "cut.qv2"),
          {"Error loading file: the file ends at line " + cut_at + ", inside MAPS", {}, {"Accept"}}},
         "Qrv2Editor: " + dir.file("cut.qv2") + ":" + cut_at + ": the file ends at line " + cut_at +
             ", inside MAPS\n"},
        {"a misspelt script",
         {type_name("Choose a game to load", "misspelt.qv2"),
          {"Error loading file: line " + std::to_string(script_line) +
               ": script does not read: unknown word \"WHILLE\"",
           {},
           {"Accept"}}},
         "Qrv2Editor: " + at_script + ": script does not read: unknown word \"WHILLE\"\n" +
             "Qrv2Editor: " + at_script + ": not a game file; reading stopped at this line\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(ViewMode::ROOM, ViewMode::MAP);
        Game* before = app->game.get();
        const std::string text = saved_text(*before, 0);
        const ViewState view_state = state();
        // The fixture's game has unsaved changes, so the load first asks and must be answered Load
        // before the case's own answers.
        std::vector<DialogAnswer> answers{unsaved_question("Load")};
        answers.insert(answers.end(), c.answers.begin(), c.answers.end());
        // Stderr is captured across the whole load and must match exactly: it must be empty for
        // cancelled and refused loads, and must hold one line per problem otherwise.
        testing::internal::CaptureStderr();
        {
            ScriptedRunner runner(mouse, answers);
            click(load);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors);
        // A failed load keeps the same Game object, its text, every view field and the replacement
        // count.
        EXPECT_EQ(app->game.get(), before);
        EXPECT_EQ(saved_text(*app->game, 0), text);
        EXPECT_TRUE(state() == view_state);
        EXPECT_EQ(replaced, 0);
        EXPECT_FALSE(fifo.was_opened());
    }
}

TEST_F(TitleBarTest, a_successful_load_from_every_view_resets_onto_the_new_game)
{
    Game fixture;
    fixture.maps.append(new Map("loaded", &fixture));
    // The game the load should bring in, with one map whose name each case checks.
    dir.write("fixture.qv2", saved_text(fixture, 5));
    // Runs the load from every view mode, 0 up to view_count.
    for (int v = 0; v < view_count; ++v) {
        SCOPED_TRACE(v);
        fill(ViewMode(v), ViewMode::MAP);
        // A dragged placement is in the room's list and also held as dragged, so the load has to
        // clear the reference into the old game.
        app->room_view.room_editing.dragged =
            new ObjectPlacement(0, 0, type, app->game.get(), room, nullptr);
        room->object_placements[0].append(app->room_view.room_editing.dragged);
        // Each clipboard gets content, so the checks below show that the load empties it.
        app->room_view.room_clipboard.tile_placements[0].append(new TilePlacement(0, 0, tile));
        app->interface_view.interface_clipboard.object_placements[1].append(new ObjectPlacement(
            0, 0, type, app->game.get(), nullptr, &app->interface_view.interface_clipboard));
        app->script_clipboard.clipboard_action = std::make_unique<Action>();
        app->script_clipboard.clipboard_animation = std::make_unique<Animation>();
        app->script_clipboard.clipboard_kind = ClipboardKind::ACTION;
        {
            ScriptedRunner runner(mouse, {unsaved_question("Load"),
                                          type_name("Choose a game to load", "fixture.qv2")});
            click(load);
        }
        ASSERT_EQ(app->game->maps.length(), 1);
        EXPECT_TRUE(app->game->maps.get(0)->has_name("loaded"));
        const ViewState s = state();
        EXPECT_EQ(s.view, ViewMode::GAME);
        for (const void* field :
             {(void*)s.map, (void*)s.room, (void*)s.room_to_place, (void*)s.room_palette_type,
              (void*)s.room_palette_tile, (void*)s.object_type, (void*)s.interface,
              (void*)s.interface_palette_type, (void*)s.interface_palette_tile,
              (void*)app->room_view.room_editing.dragged,
              (void*)app->interface_view.interface_editing.dragged,
              (void*)app->grabber_view.regrab_tile})
            EXPECT_EQ(field, nullptr);
        // A load from the grabber view drops the grab image, while a load from any other view
        // keeps it.
        EXPECT_EQ(s.has_grab_image, ViewMode(v) != ViewMode::GRABBER);
        EXPECT_TRUE(app->room_view.room_clipboard.tile_placements[0].is_empty());
        EXPECT_TRUE(app->interface_view.interface_clipboard.object_placements[1].is_empty());
        EXPECT_EQ(app->script_clipboard.clipboard_action, nullptr);
        EXPECT_EQ(app->script_clipboard.clipboard_animation, nullptr);
        EXPECT_EQ(app->script_clipboard.clipboard_kind, ClipboardKind::NOTHING);
        // The count is never reset inside the loop, so after view v it is v + 1.
        EXPECT_EQ(replaced, v + 1);
        // The next case works on records of the new game.
        add_records();
    }
}

// A game whose script lost a part still loads, as the text form reads it,
// and the box says what was lost before a save makes the loss for good.
TEST_F(TitleBarTest, a_load_that_cut_a_script_says_so_after_loading)
{
    const std::string cut = "script cut at unknown word \"WHILLE\"; the rest of its list is left out";
    // The last state script, so that nothing is read after what it leaves.
    std::string text = saved_text(Game(), 0);
    // The saved empty game ends with the last state script's NONE line.
    ASSERT_EQ(text.substr(text.size() - 6), "\nNONE\n");
    // Replaces the four letters of that NONE, keeping the file's final newline.
    text.replace(text.size() - 5, 4, "SEQ ( PAUSE ( INTEGER 8 ) , WHILLE ( TRUE ) { NONE } )");
    dir.write("cut.qv2", text);
    // The file ends with a newline, so the count of newlines is the number of the last line. For
    // example, "a\nb\n" has 2 newlines and its last line is 2.
    const int line = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    testing::internal::CaptureStderr();
    {
        ScriptedRunner runner(mouse, {unsaved_question("Load"),
                                      type_name("Choose a game to load", "cut.qv2"),
                                      {"Line " + std::to_string(line) + ": " + cut, {}, {"Accept"}}});
        click(load);
        // The question, the chooser, then the message about the cut script.
        ASSERT_EQ(runner.seen.size(), 3u);
        // Wide enough for the whole line, within the screen.
        const SDL_Rect box = runner.seen[2].rect;
        // 20 pixels more than the title text needs, and the box must not run past the screen's
        // right edge.
        EXPECT_GE(box.w, text_width(runner.seen[2].title.c_str(), font) + 20);
        EXPECT_LE(box.x + box.w, screen->w);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Qrv2Editor: " + dir.file("cut.qv2") + ":" + std::to_string(line) + ": " + cut + "\n");
    // The game was replaced although the script lost a part.
    EXPECT_EQ(replaced, 1);
    // What comes before the unknown word stays; the PAUSE survives and the rest of the list is
    // dropped.
    EXPECT_EQ(test::print(*app->game->state_scripts.back()), "SEQ ( PAUSE ( INTEGER 8 ) )");
}

// A game whose images do not all load still loads, with blank tiles; the box
// names the first image as the game keeps its path, stderr every one as the
// file writes it and as it was looked for, each made printable.
TEST_F(TitleBarTest, a_load_with_images_that_do_not_load_names_them_after_loading)
{
    // A small image that does load, so each case mixes working and failing sources.
    SurfacePtr picture(SDL_CreateRGBSurface(0, 4, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    ASSERT_EQ(SDL_SaveBMP(picture.get(), dir.file("picture.bmp").c_str()), 0);
    // Exists under that name but is not an image, so it fails to decode rather than being missing.
    dir.write("Broken.PNG", "not an image");
    const std::string missing_line =
        "The tile source image Gfx\\None.PNG does not load (looked for gfx/none.png).\n";
    const std::string broken_line =
        "The tile source image Broken.PNG does not load (looked for Broken.PNG).\n";
    struct Case {
        const char* name;
        const char* sources;  // the TILE_SOURCES section
        const char* message;  // none: no box
        std::string said;
    };
    const Case cases[] = {
        {"one missing", "2\nGfx\\None.PNG\npicture.bmp",
         "The tile source image gfx/none.png does not load", missing_line},
        {"missing and unreadable", "3\nGfx\\None.PNG\npicture.bmp\nBroken.PNG",
         "The tile source image gfx/none.png does not load (and 1 more)",
         missing_line + broken_line},
        {"every image loads", "1\npicture.bmp", nullptr, ""},
        {"a name with a control byte", "1\nOdd\x01.png", "The tile source image odd?.png does not load",
         "The tile source image Odd?.png does not load (looked for odd?.png).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = saved_text(Game(), 0);
        const std::string none = "TILE_SOURCES 0";
        ASSERT_NE(text.find(none), std::string::npos);
        // Puts the case's count and paths in place of the empty TILE_SOURCES section.
        text.replace(text.find(none), none.size(), std::string("TILE_SOURCES ") + c.sources);
        dir.write("images.qv2", text);
        std::vector<DialogAnswer> answers = {type_name("Choose a game to load", "images.qv2")};
        // Only the first load asks: after a successful load the game counts as saved.
        if (replaced == 0) answers.insert(answers.begin(), unsaved_question("Load"));
        // When every image loads, no box is expected after the chooser.
        if (c.message) answers.push_back({c.message, {}, {"Accept"}});
        testing::internal::CaptureStderr();
        {
            ScriptedRunner runner(mouse, answers);
            click(load);
            // The count must match exactly, so a box that no case expects also fails the check.
            EXPECT_EQ(runner.seen.size(), answers.size());
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    }
    // Every case counts as a load, including those whose images fail, so all four cases replace
    // the game.
    EXPECT_EQ(replaced, 4);
}

TEST_F(TitleBarTest, save_to_a_new_name_writes_the_game_without_a_question)
{
    {
        ScriptedRunner runner(mouse, {type_name("Save your game", "new.qv2")});
        click(save);
    }
    // The new file must hold what the model itself saves for the same game.
    EXPECT_EQ(without_id_low(TempDir::read(dir.file("new.qv2"))),
              without_id_low(saved_text(*app->game, 0)));
    // Saving leaves the view where it was.
    EXPECT_EQ(app->view, ViewMode::GAME);
}

TEST_F(TitleBarTest, save_over_an_existing_file_writes_only_on_overwrite)
{
    const std::string old_text = "old contents\n";
    struct Case {
        const char* name;
        std::vector<std::string> press;  // in the question
        bool written;
    };
    const Case cases[] = {
        {"Overwrite", {"Overwrite"}, true},
        {"Cancel", {"Cancel"}, false},
        {"closed", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written afresh each time, because the Overwrite case replaces it.
        dir.write("old.qv2", old_text);
        {
            ScriptedRunner runner(mouse, {type_name("Save your game", "old.qv2"),
                                          {"File already exist!", {}, c.press}});
            click(save);
        }
        const std::string now = TempDir::read(dir.file("old.qv2"));
        if (c.written)
            EXPECT_EQ(without_id_low(now), without_id_low(saved_text(*app->game, 0)));
        else
            EXPECT_EQ(now, old_text);
    }
}

TEST_F(TitleBarTest, a_path_that_cannot_be_written_shows_the_message_and_keeps_the_old_file)
{
    // A file of a folder that takes no new files: the old one stays whole.
    const std::string kept = TempDir::read("/proc/version");
    ASSERT_FALSE(kept.empty());
    // A link into /proc: the chooser sees an existing file, Overwrite is pressed, and opening it
    // for writing then fails.
    std::filesystem::create_symlink("/proc/version", dir.file("kept.qv2"));
    // Taken after the link is made, so any file a save leaves behind in the folder raises the
    // count.
    const auto files_before = std::distance(std::filesystem::directory_iterator(dir.path()),
                                            std::filesystem::directory_iterator());
    {
        ScriptedRunner runner(mouse, {chosen("Save your game", dir.file("kept.qv2")),
                                      {"File already exist!", {}, {"Overwrite"}},
                                      {"Cannot open file for saving", {}, {"Accept"}}});
        click(save);
    }
    // The file behind the link is unchanged.
    EXPECT_EQ(TempDir::read("/proc/version"), kept);
    {
        ScriptedRunner runner(mouse, {chosen("Save your game", dir.file("no_folder/x.qv2")),
                                      {"Cannot open file for saving", {}, {"Accept"}}});
        click(save);
    }
    // The save makes no missing folder on the way.
    EXPECT_FALSE(std::filesystem::exists(dir.file("no_folder")));
    // A pattern is no name to save under: the chooser says so.
    for (const char* keys : {"\n", "x\n"}) {
        ScriptedRunner runner(mouse, {{"Save your game", typed(keys)},
                                      {"Cannot open file for saving", {}, {"Accept"}}});
        click(save);
    }
    // None of the refused saves left a file, not even a partly written one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              files_before);
}

// The player and LOAD's chooser list only *.qv2: a game saved under another
// name is given the extension rather than hidden from both.
TEST_F(TitleBarTest, a_name_without_the_game_extension_is_saved_with_it)
{
    struct Case {
        const char* name;
        DialogAnswer answer;
        std::string saved;  // in the folder
    };
    // The extension is added whenever the name does not end in lower-case ".qv2", so "LOUD.QV2"
    // becomes "LOUD.QV2.qv2".
    const Case cases[] = {
        {"typed bare", type_name("Save your game", "plain"), "plain.qv2"},
        {"typed with it", type_name("Save your game", "whole.qv2"), "whole.qv2"},
        {"another extension", type_name("Save your game", "notes.txt"), "notes.txt.qv2"},
        {"in upper case", type_name("Save your game", "LOUD.QV2"), "LOUD.QV2.qv2"},
        {"chosen", chosen("Save your game", dir.file("chosen")), "chosen.qv2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto files_before = std::distance(std::filesystem::directory_iterator(dir.path()),
                                                std::filesystem::directory_iterator());
        {
            ScriptedRunner runner(mouse, {c.answer});
            click(save);
        }
        EXPECT_EQ(without_id_low(TempDir::read(dir.file(c.saved))),
                  without_id_low(saved_text(*app->game, 0)));
        // The game's path is the name with the extension, as written to disk.
        EXPECT_EQ(app->game_path, dir.file(c.saved));
        // Each case adds exactly one file and nothing under the bare name.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  files_before + 1);
    }

    // The file asked about is the one that would be replaced.
    dir.write("old.qv2", "old contents\n");
    {
        // Typed "old" becomes old.qv2, which exists, so the overwrite question is asked about that
        // file.
        ScriptedRunner runner(mouse, {type_name("Save your game", "old"),
                                      {"File already exist!", {}, {"Cancel"}}});
        click(save);
    }
    EXPECT_EQ(TempDir::read(dir.file("old.qv2")), "old contents\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("old")));
}

// SAVE over a FIFO or a device neither waits for a reader nor replaces it,
// whether the chooser sees it or only the name given the extension does.
TEST_F(TitleBarTest, save_over_a_fifo_or_a_device_says_it_cannot_and_waits_for_nothing)
{
    namespace fs = std::filesystem;
    WatchedFifo fifo(dir.file("pipe.qv2"));
    ASSERT_TRUE(fifo.is_made());
    // A link to a character device under the game's extension.
    fs::create_symlink("/dev/null", dir.file("null.qv2"));
    const auto files_before =
        std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
    // Every case ends in this one box, whichever way the name reached the save.
    const DialogAnswer refused{"Cannot open file for saving", {}, {"Accept"}};
    const struct Case {
        const char* name;
        DialogAnswer chooser;
    } cases[] = {
        {"a FIFO typed, which the chooser refuses", type_name("Save your game", "pipe.qv2")},
        {"a FIFO typed without its extension", type_name("Save your game", "pipe")},
        {"a FIFO chosen", chosen("Save your game", dir.file("pipe.qv2"))},
        {"a device chosen", chosen("Save your game", dir.file("null.qv2"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            ScriptedRunner runner(mouse, {c.chooser, refused});
            click(save);
        }
        // The FIFO is never opened, so nothing blocks waiting for a reader, and both special files
        // are still there.
        EXPECT_FALSE(fifo.was_opened());
        EXPECT_TRUE(fs::is_fifo(dir.file("pipe.qv2")));
        EXPECT_TRUE(fs::is_character_file(dir.file("null.qv2")));
        EXPECT_TRUE(fs::is_symlink(dir.file("null.qv2")));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
                  files_before);
        // A refused save leaves the game counted as unsaved.
        EXPECT_TRUE(app->has_unsaved_changes());
    }
}

// What F12 and QUIT ask about: changes since the last LOAD or SAVE.
TEST_F(TitleBarTest, load_and_save_make_the_game_count_as_saved)
{
    EXPECT_TRUE(app->has_unsaved_changes()) << "the fixture's records came after the start";
    {
        ScriptedRunner runner(mouse, {type_name("Save your game", "new.qv2")});
        click(save);
    }
    // After a save the game counts as saved, and its path is the file written.
    EXPECT_FALSE(app->has_unsaved_changes());
    EXPECT_EQ(app->game_path, dir.file("new.qv2"));

    // Any later change makes the game unsaved again.
    app->game->maps.append(new Map("later", app->game.get()));
    EXPECT_TRUE(app->has_unsaved_changes());
    {
        ScriptedRunner runner(mouse, {chosen("Save your game", dir.file("no_folder/x.qv2")),
                                      {"Cannot open file for saving", {}, {"Accept"}}});
        click(save);
    }
    // The path stays at the last file that really was saved.
    EXPECT_TRUE(app->has_unsaved_changes()) << "a failed save saved nothing";
    EXPECT_EQ(app->game_path, dir.file("new.qv2"));

    Game fixture;
    fixture.maps.append(new Map("loaded", &fixture));
    dir.write("fixture.qv2", saved_text(fixture, 5));
    {
        ScriptedRunner runner(mouse, {unsaved_question("Load"),
                                      type_name("Choose a game to load", "fixture.qv2")});
        click(load);
    }
    // A successful load also counts as saved, under the loaded file's path.
    EXPECT_FALSE(app->has_unsaved_changes());
    EXPECT_EQ(app->game_path, dir.file("fixture.qv2"));
}

// LOAD must not lose a changed game unasked, as QUIT must not; the question
// comes before the chooser, and only unsaved work is asked about.
TEST_F(TitleBarTest, load_asks_before_replacing_a_game_with_unsaved_changes)
{
    Game fixture;
    fixture.maps.append(new Map("loaded", &fixture));
    dir.write("fixture.qv2", saved_text(fixture, 5));
    struct Case {
        const char* name;
        bool unsaved;
        std::vector<DialogAnswer> answers;
        bool loaded;
    };
    const Case cases[] = {
        {"Cancel", true, {unsaved_question("Cancel")}, false},
        {"question closed", true, {{"The game has changes that are not saved."}}, false},
        {"Load", true,
         {unsaved_question("Load"), type_name("Choose a game to load", "fixture.qv2")}, true},
        {"nothing unsaved", false, {type_name("Choose a game to load", "fixture.qv2")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(ViewMode::MAP, ViewMode::GAME);
        // Each case starts from a game with a change, whose map name differs from the loaded one.
        app->game->maps.append(new Map("edited", app->game.get()));
        // Marks the change as saved, so the load goes straight to the chooser.
        if (!c.unsaved) app->mark_game_saved(dir.file("edited.qv2"));
        Game* before = app->game.get();
        const std::string text = saved_text(*before, 0);
        const ViewState view_state = state();
        // Reset per case, so each case's expected count is 0 or 1.
        replaced = 0;
        {
            ScriptedRunner runner(mouse, c.answers);
            click(load);
        }
        // Whether a load took effect is judged by the replacement count.
        EXPECT_EQ(replaced, c.loaded ? 1 : 0);
        if (c.loaded) {
            ASSERT_EQ(app->game->maps.length(), 1);
            EXPECT_TRUE(app->game->maps.get(0)->has_name("loaded"));
            EXPECT_FALSE(app->has_unsaved_changes());
        } else {
            EXPECT_EQ(app->game.get(), before);
            EXPECT_EQ(saved_text(*app->game, 0), text);
            EXPECT_TRUE(state() == view_state);
            EXPECT_TRUE(app->has_unsaved_changes());
        }
        add_records();
    }
}

// The question and the chooser open one after the other inside one step,
// with no frame of the editor between them.
TEST_F(TitleBarTest, the_question_before_load_leaves_no_picture_behind_the_chooser)
{
    app->game->maps.append(new Map("edited", app->game.get()));
    std::vector<Uint32> before, behind_chooser;
    DialogAnswer question = unsaved_question("Load");
    // Records the screen when the question opens; returning true lets Load go ahead.
    question.act = [&](Dialog&) {
        before = surface_pixels(screen);
        return true;
    };
    // Records the screen when the chooser opens, after the question has been answered.
    DialogAnswer chooser("Choose a game to load", {}, {}, [&](Dialog&) {
        behind_chooser = surface_pixels(screen);
        return false;
    });
    {
        // The runner is given the screen, which both acts read.
        ScriptedRunner runner(mouse, {question, chooser}, screen);
        click(load);
        ASSERT_EQ(runner.seen.size(), 2u);
        // The question lay partly outside the chooser.
        const SDL_Rect& q = runner.seen[0].rect;
        // The check below only means something if the question's box is not wholly covered by the
        // chooser's.
        EXPECT_TRUE(q.x < 30 || q.y < 30 || q.x + q.w > 230);
    }
    ASSERT_FALSE(before.empty());
    // The screen under the chooser must match the one seen when the question opened, so the
    // question's box is not drawn there.
    EXPECT_TRUE(behind_chooser == before) << "the question is still on the screen";
}

}  // namespace
}  // namespace qrv2::test
