#include "editor/ui/FileDialog.h"

#include "foundation/drawing.h"
#include "foundation/paths.h"
#include "tests/editor/ui/chooser_clicks.h"
#include "tests/editor/ui/ui_fixture.h"
#include "tests/support/file_limits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

namespace qrv2::test {
namespace {

namespace fs = std::filesystem;

// A working directory "work" with two sub-directories and some files, and a
// picture beside it, one level above.
class FileDialogTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        for (const char* file : {"work/game.qv2", "work/b.qv2", "work/x.txt", "work/notes.txt",
                                 "work/default", "work/images/tiles.png",
                                 "work/images/other.png", "a.png"})
            dir.write(file, "");
        fs::create_directories(dir.file("work/sound"));
        inside = std::make_unique<WorkingDir>(dir.file("work"));
        cwd = working_directory();
    }
    void TearDown() override
    {
        inside.reset();
        UiTest::TearDown();
    }

    std::vector<std::string> entries(const FileDialog& dialog) { return chooser_entries(dialog); }

    // Clicks the list line of name; false when that closed the dialog.
    bool click(FileDialog& dialog, const std::string& name)
    {
        if (!target) target.reset(SDL_CreateRGBSurface(0, 800, 600, 32, 0, 0, 0, 0));
        return click_chooser_line(dialog, mouse, name, target.get());
    }

    // An act for the runner that clicks names in order.
    std::function<bool(Dialog&)> clicks(std::vector<std::string> names)
    {
        return [this, names](Dialog& dialog) {
            for (const std::string& name : names)
                if (!click(static_cast<FileDialog&>(dialog), name)) return false;
            return true;
        };
    }

    std::unique_ptr<WorkingDir> inside;
    std::string cwd;
    SurfacePtr target;
};

TEST_F(FileDialogTest, the_list_shows_sub_directories_first_then_the_files_the_name_matches)
{
    const std::vector<std::string> dirs = {"/.", "/..", "/images", "/sound"};
    struct Case {
        const char* typed;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"*.qv2", {"b.qv2", "game.qv2"}},
        {"x.txt", {"notes.txt", "x.txt"}},
        {"default", {"default"}},
        {"missing", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string path = c.typed;
        FileDialog dialog(30, 30, 300, 400, "Load game", "Load", &path, font);
        EXPECT_EQ(path, cwd + "/" + c.typed);
        ASSERT_TRUE(run_step(dialog, mouse, 0, 0, 0, screen));
        std::vector<std::string> expected = dirs;
        expected.insert(expected.end(), c.files.begin(), c.files.end());
        EXPECT_EQ(entries(dialog), expected);
    }
}

TEST_F(FileDialogTest, directories_are_drawn_light_blue_and_files_white)
{
    std::string path = "*.qv2";
    FileDialog dialog(30, 30, 300, 400, "Load game", "Load", &path, font);
    ASSERT_TRUE(run_step(dialog, mouse, 0, 0, 0, screen));
    ASSERT_TRUE(run_step(dialog, mouse, 0, 0, 0, screen));
    // The colours found on a line of the list, which starts at (35, 60).
    auto colours_on = [&](int line) {
        std::vector<Uint32> found;
        int top = 60 + 2 + line * (font_height() + 2);
        for (int y = top; y < top + font_height(); ++y)
            for (int x = 35; x < 35 + 100; ++x) found.push_back(get_pixel(screen, x, y));
        return found;
    };
    auto has = [](const std::vector<Uint32>& colours, Uint32 colour) {
        return std::find(colours.begin(), colours.end(), colour) != colours.end();
    };
    std::vector<Uint32> directory = colours_on(2);  // "/images"
    std::vector<Uint32> file = colours_on(4);       // "b.qv2"
    EXPECT_TRUE(has(directory, 0x8080FF));
    EXPECT_FALSE(has(directory, 0xFFFFFF));
    EXPECT_TRUE(has(file, 0xFFFFFF));
    EXPECT_FALSE(has(file, 0x8080FF));
}

TEST_F(FileDialogTest, a_first_click_takes_the_name_and_a_second_one_answers_it)
{
    std::string path = "*.qv2";
    FileDialog dialog(30, 30, 300, 400, "Load game", "Load", &path, font);
    ASSERT_TRUE(click(dialog, "game.qv2"));
    EXPECT_EQ(dialog.typed_name, "game.qv2");
    EXPECT_EQ(entries(dialog).back(), "game.qv2") << "the list follows the typed name";
    EXPECT_FALSE(click(dialog, "game.qv2"));
    EXPECT_EQ(path, "game.qv2");
}

// A long list scrolled to its end, narrowed by a click to a list that still
// needs its bar: the pane is drawn where its clicks are read. The screen
// after a pause equals a fresh drawing of the same state, and a click on
// the row where the clicked name is now drawn answers it.
TEST_F(FileDialogTest, a_list_narrowed_while_scrolled_is_drawn_where_its_clicks_are_read)
{
    // Twenty entries: four folders (with . and ..), eight texts, eight
    // pictures; twelve when only the pictures are listed.
    for (int i = 1; i <= 8; ++i) {
        dir.write("work/many/k" + std::to_string(i) + ".bmp", "");
        dir.write("work/many/a" + std::to_string(i) + ".txt", "");
    }
    fs::create_directories(dir.file("work/many/d1"));
    fs::create_directories(dir.file("work/many/d2"));
    std::string path = "*.*";
    // A view of nine lines: the last picture, scrolled to the end of the
    // long list, is the top row there.
    const int step = font_height() + 2;
    FileDialog dialog(30, 30, 300, 9 * step + 12 + 80, "Load picture", "Load", &path, font);
    ASSERT_TRUE(click(dialog, "many"));
    ASSERT_TRUE(run_step(dialog, mouse, 0, 0, 0, screen));
    ASSERT_EQ(entries(dialog).size(), 20u);
    const FileList& list = *dialog.file_list;
    const int list_x = dialog.x + 5, list_y = dialog.y + 30;

    // Paged down on the bar's track to the end, as a user presses it.
    for (int previous = -2; list.scroll_y != previous;) {
        previous = list.scroll_y;
        const int bx = list_x + list.vbar_x + 5, by = list_y + list.vbar_track - 2;
        ASSERT_TRUE(run_step(dialog, mouse, bx, by, SDL_BUTTON_LMASK, screen));
        ASSERT_TRUE(run_step(dialog, mouse, bx, by, 0, screen));
    }
    ASSERT_GT(list.scroll_y, 0);
    ASSERT_TRUE(click(dialog, "k8.bmp"));
    ASSERT_EQ(dialog.typed_name, "k8.bmp");
    ASSERT_EQ(entries(dialog).size(), 12u) << "the folders and the pictures";
    ASSERT_TRUE(list.bars_shown);
    for (int pause = 0; pause < 5; ++pause) ASSERT_TRUE(run_step(dialog, mouse, 0, 0, 0, screen));

    const int view_w = list.w - 12, view_h = list.h - 12;
    auto view_of = [&](SDL_Surface* surface) {
        std::vector<Uint32> pixels;
        for (int y = list_y; y < list_y + view_h; ++y)
            for (int x = list_x; x < list_x + view_w; ++x) pixels.push_back(get_pixel(surface, x, y));
        return pixels;
    };
    auto like_screen = [&](int w, int h) {
        const SDL_PixelFormat& format = *screen->format;
        return SurfacePtr(SDL_CreateRGBSurface(0, w, h, format.BitsPerPixel, format.Rmask,
                                               format.Gmask, format.Bmask, 0));
    };
    SurfacePtr fresh = like_screen(screen->w, screen->h);
    dialog.file_list->mark_dirty();
    dialog.mark_dirty();
    dialog.draw(fresh.get(), dialog.x, dialog.y, dialog.w, dialog.h);
    EXPECT_TRUE(view_of(screen) == view_of(fresh.get())) << "the screen shows a stale offset";

    // Where the name is drawn: the top of the row whose pixels are its
    // text's alone.
    const std::string name = "k8.bmp";
    const int tw = text_width(name.c_str(), font), th = font_height();
    SurfacePtr alone = like_screen(tw, th);
    draw_text(name.c_str(), font, 255, 255, 255, alone.get(), 0, 0);
    int top = -1;
    for (int row = list_y; top < 0 && row + th <= list_y + view_h; ++row) {
        bool same = true;
        for (int y = 0; y < th && same; ++y)
            for (int x = 0; x < tw && same; ++x)
                same = get_pixel(screen, list_x + 2 + x, row + y) == get_pixel(alone.get(), x, y);
        if (same) top = row;
    }
    ASSERT_GE(top, 0) << "not on the screen";
    const int mx = list_x + 4, my = top + th / 2;
    ASSERT_TRUE(run_step(dialog, mouse, mx, my, 0, screen));
    EXPECT_FALSE(run_step(dialog, mouse, mx, my, SDL_BUTTON_LMASK, screen)) << "not answered";
    EXPECT_EQ(path, "many/k8.bmp") << "typed: " << dialog.typed_name;
}

TEST_F(FileDialogTest, directories_are_walked_by_clicks)
{
    std::string path = "*.png";
    FileDialog dialog(30, 30, 300, 400, "Grab", "Load", &path, font);
    ASSERT_TRUE(click(dialog, "images"));
    EXPECT_EQ(dialog.directory, cwd + "/images/");
    EXPECT_EQ(entries(dialog), (std::vector<std::string>{"/.", "/..", "other.png", "tiles.png"}));
    ASSERT_TRUE(click(dialog, "."));
    EXPECT_EQ(dialog.directory, cwd + "/images/");
    ASSERT_TRUE(click(dialog, ".."));
    EXPECT_EQ(dialog.directory, cwd + "/");
    ASSERT_TRUE(click(dialog, ".."));
    EXPECT_EQ(dialog.directory, dir.path() + "/");
    EXPECT_EQ(entries(dialog).back(), "a.png");
}

TEST_F(FileDialogTest, every_way_of_closing_leaves_its_answer)
{
    struct Case {
        const char* name;
        std::vector<std::string> clicks;
        std::vector<SDL_Event> keys;
        std::vector<std::string> press;
        std::string answer;  // "<cwd>" stands for the working directory
        bool saving = false;
    };
    const Case cases[] = {
        {"accept after a first click", {"images", "tiles.png"}, {}, {"Load"}, "images/tiles.png"},
        {"a second click", {"images", "tiles.png", "tiles.png"}, {}, {}, "images/tiles.png"},
        {"accept of a typed new name for saving", {}, typed("\b\b\b\b\bnew.qv2"), {"Load"},
         "new.qv2", true},
        {"Return on a typed name of a file", {}, typed("\b\b\b\b\bx.txt\n"), {},
         "<cwd>/x.txt"},
        {"CANCEL", {"images", "tiles.png"}, {}, {"CANCEL"}, ""},
        {"F12", {"images", "tiles.png"}, {}, {}, ""},
        {"Return", {"images", "tiles.png"}, typed("\n"), {}, "<cwd>/images/tiles.png"},
        {"a file above the working directory, by accept", {"..", "a.png"}, {}, {"Load"},
         "../a.png"},
        {"a file above the working directory, by a second click", {"..", "a.png", "a.png"}, {},
         {}, "../a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = "*.png";
        {
            FileDialog dialog(30, 30, 300, 400, "Grab", "Load", &path, font);
            dialog.saving = c.saving;
            ScriptedRunner runner(mouse, {{"Grab", c.keys, c.press, clicks(c.clicks)}});
            dialog.run();
        }
        std::string expected = c.answer;
        if (expected.rfind("<cwd>", 0) == 0) expected = cwd + expected.substr(5);
        EXPECT_EQ(path, expected);
    }
}

// A name that cannot be the answer (the pattern still shown, a pattern
// typed after it, a missing file, a folder) is refused by Return and by the
// accept button alike with a message; the chooser stays open for another
// name or CANCEL.
TEST_F(FileDialogTest, a_name_that_cannot_be_the_answer_is_refused_with_a_message)
{
    struct Case {
        const char* name;
        bool saving;
        std::vector<SDL_Event> keys;
        std::vector<std::string> press;  // CANCEL follows
    };
    const Case cases[] = {
        {"the pattern, Return", false, typed("\n"), {}},
        {"the pattern, accept", false, {}, {"Load"}},
        {"a name typed after the pattern", false, typed("game.qv2\n"), {}},
        {"a missing file", false, typed("\b\b\b\b\bmissing.qv2\n"), {}},
        {"a folder", false, typed("\b\b\b\b\bimages\n"), {}},
        {"a FIFO", false, typed("\b\b\b\b\bpipe.qv2\n"), {}},
        {"a device", false, typed("\b\b\b\b\bzero.qv2\n"), {}},
        {"the pattern, for saving", true, typed("\n"), {}},
        {"a question mark, for saving", true, typed("\b\b\b\b\bgame?.qv2"), {"Load"}},
        {"a folder, for saving", true, typed("\b\b\b\b\bsound\n"), {}},
        {"nothing typed, for saving", true, typed("\b\b\b\b\b\n"), {}},
        {"a FIFO, for saving", true, typed("\b\b\b\b\bpipe.qv2\n"), {}},
        {"a device, for saving", true, typed("\b\b\b\b\bzero.qv2\n"), {}},
    };
    // No file to load: the load would wait on the FIFO for a writer and
    // read the device without end. Nor one to save over: the save would
    // wait likewise on its question whether the file exists.
    ASSERT_EQ(mkfifo(dir.file("work/pipe.qv2").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.file("work/zero.qv2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = "*.qv2";
        {
            FileDialog dialog(30, 30, 300, 400, "Load game", "Load", &path, font);
            dialog.saving = c.saving;
            std::vector<std::string> press = c.press;
            press.push_back("CANCEL");
            const char* message = c.saving ? "Cannot open file for saving" : "Cannot open file";
            ScriptedRunner runner(mouse, {{"Load game", c.keys, press}, {message, {}, {"Accept"}}});
            dialog.run();
        }
        EXPECT_EQ(path, "") << "closed by CANCEL only";
    }
}

// For saving, a file that the user may not write, or any name in a folder
// the user may not write (the save's new file goes beside it), is refused
// before the chooser closes.
TEST_F(FileDialogTest, a_save_name_the_user_may_not_write_is_refused_with_a_message)
{
    for (const std::string& open : {dir.path(), dir.file("work")})
        fs::permissions(open, fs::perms::all);
    fs::permissions(dir.file("work/game.qv2"), fs::perms(0444));
    fs::create_directories(dir.file("work/locked"));
    dir.write("work/locked/kept.qv2", "");
    fs::permissions(dir.file("work/locked/kept.qv2"), fs::perms::all);
    fs::permissions(dir.file("work/locked"), fs::perms(0555));
    // Typed with Return, or clicked twice in the list.
    struct Case {
        const char* name;
        bool clicked;
    };
    for (const Case& c : {Case{"game.qv2", false}, Case{"locked/new.qv2", false},
                          Case{"locked/kept.qv2", false}, Case{"game.qv2", true}}) {
        SCOPED_TRACE(std::string(c.name) + (c.clicked ? ", clicked twice" : ", typed"));
        std::string path = "*.qv2";
        {
            test::AsAnotherUser other;
            ASSERT_TRUE(other.ok());
            FileDialog dialog(30, 30, 300, 400, "Save game", "Save", &path, font);
            dialog.saving = true;
            const std::string keys = c.clicked ? "" : "\b\b\b\b\b" + std::string(c.name) + "\n";
            ScriptedRunner runner(
                mouse, {{"Save game", typed(keys), {"CANCEL"},
                         c.clicked ? clicks({c.name, c.name}) : std::function<bool(Dialog&)>()},
                        {"Cannot open file for saving", {}, {"Accept"}}});
            dialog.run();
        }
        EXPECT_EQ(path, "") << "closed by CANCEL only";
    }
}

// A save through a symbolic link replaces the file it leads to: the chooser
// judges that file and its folder, not the link's.
TEST_F(FileDialogTest, a_save_through_a_link_is_judged_where_the_link_leads)
{
    for (const std::string& open : {dir.path(), dir.file("work")})
        fs::permissions(open, fs::perms::all);
    dir.write("work/open.qv2", "");
    fs::permissions(dir.file("work/open.qv2"), fs::perms::all);
    fs::create_directories(dir.file("work/links"));
    fs::create_symlink("../open.qv2", dir.file("work/links/to_open.qv2"));
    fs::permissions(dir.file("work/links"), fs::perms(0555));
    fs::create_directories(dir.file("work/locked"));
    dir.write("work/locked/kept.qv2", "");
    fs::permissions(dir.file("work/locked/kept.qv2"), fs::perms::all);
    fs::permissions(dir.file("work/locked"), fs::perms(0555));
    fs::create_symlink("locked/kept.qv2", dir.file("work/to_locked.qv2"));
    struct Case {
        const char* name;
        bool taken;
    };
    for (const Case& c : {Case{"links/to_open.qv2", true}, Case{"to_locked.qv2", false}}) {
        SCOPED_TRACE(c.name);
        std::string path = "*.qv2";
        {
            test::AsAnotherUser other;
            ASSERT_TRUE(other.ok());
            FileDialog dialog(30, 30, 300, 400, "Save game", "Save", &path, font);
            dialog.saving = true;
            const std::string keys = "\b\b\b\b\b" + std::string(c.name) + "\n";
            std::vector<DialogAnswer> answers{{"Save game", typed(keys)}};
            if (!c.taken) {
                answers[0].press = {"CANCEL"};
                answers.push_back({"Cannot open file for saving", {}, {"Accept"}});
            }
            ScriptedRunner runner(mouse, answers);
            dialog.run();
        }
        EXPECT_EQ(path, c.taken ? cwd + "/" + c.name : "") << "Return answers the path whole";
    }
}

// Control keys (Ctrl+J gives a line feed, Tab a tab) and characters
// outside printable ASCII do not go into a name.
// Neither the list nor the entry box changes on its own: the chooser's
// loop draws it once, then the typed letter.
TEST_F(FileDialogTest, an_idle_chooser_is_drawn_once_and_again_for_a_typed_letter)
{
    std::string path = "*.qv2";
    FileDialog dialog(30, 30, 200, 200, "Load game", "Load", &path, font);
    mouse.x = mouse.y = 5;
    FrameWatch watch(mouse, 8, [](int step) {
        if (step == 5) {
            SDL_Event key = key_event(SDLK_a, 'a');
            SDL_PushEvent(&key);
        }
    });
    dialog.run();
    EXPECT_EQ(watch.drawn,
              (std::vector<bool>{true, false, false, false, false, true, false, false}));
    EXPECT_EQ(dialog.typed_name, "*.qv2a");
}

TEST_F(FileDialogTest, the_entry_box_takes_printable_characters_only)
{
    std::string path = "*.qv2";
    FileDialog dialog(30, 30, 300, 400, "Save", "Save", &path, font);
    for (Uint16 code : {9, 10, 27, 127, 233}) dialog.event(key_event(SDLK_j, code));
    EXPECT_EQ(dialog.typed_name, "*.qv2");
    for (const SDL_Event& key : typed(" a~")) dialog.event(key);
    EXPECT_EQ(dialog.typed_name, "*.qv2 a~");
}

TEST_F(FileDialogTest, the_entry_box_takes_32_typed_characters_but_a_clicked_name_whole)
{
    std::string long_name = std::string(40, 'n') + ".txt";
    dir.write("work/" + long_name, "");
    std::string path = "*.txt";
    FileDialog dialog(30, 30, 300, 400, "Open", "Open", &path, font);
    for (const SDL_Event& key : typed(std::string(40, 'k'))) dialog.event(key);
    EXPECT_EQ(dialog.typed_name, "*.txt" + std::string(27, 'k'));
    for (int i = 0; i < 32; ++i) dialog.event(key_event(SDLK_BACKSPACE, 8));
    for (const SDL_Event& key : typed("*.txt")) dialog.event(key);
    ASSERT_TRUE(click(dialog, long_name));
    EXPECT_EQ(dialog.typed_name, long_name);
}

// A name wider than the entry box shows its tail with the cursor, and
// nothing of it lies right of the box.
TEST_F(FileDialogTest, a_long_name_shows_its_tail_and_the_cursor_inside_the_entry_box)
{
    // The box's columns, and the rows of its text (the cursor may lie below it).
    const int left = 30 + 5, right = 30 + 120 - 5, top = 30 + 200 - 40;
    const int bottom = top + 2 + font_height() + 2;
    auto draw_with = [&](const std::string& name) {
        std::string path = name;
        FileDialog dialog(30, 30, 120, 200, "Save", "Save", &path, font);
        SDL_FillRect(screen, nullptr, 0);
        return run_step(dialog, mouse, 0, 0, 0, screen) && run_step(dialog, mouse, 0, 0, 0, screen);
    };
    auto white_in = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (get_pixel(screen, x, y) == 0xFFFFFF) return true;
        return false;
    };
    // With no name the cursor is alone: its lowest row is the cursor's line.
    ASSERT_TRUE(draw_with(""));
    int cursor_row = -1;
    for (int y = top; y < bottom; ++y)
        if (white_in(left, right, y, y + 1)) cursor_row = y;
    ASSERT_GE(cursor_row, 0);
    // Dashes, which never reach that row.
    ASSERT_TRUE(draw_with(std::string(32, '-')));
    EXPECT_TRUE(white_in(left + 60, right, cursor_row, cursor_row + 1))
        << "the cursor ends the tail shown";
    EXPECT_FALSE(white_in(right, 30 + 120 + 300, top, bottom)) << "drawn right of the box";
}

TEST_F(FileDialogTest, paths_nested_past_300_characters_are_walked_and_answered_whole)
{
    std::string relative;
    std::vector<std::string> levels;
    for (int i = 0; i < 7; ++i) {
        levels.push_back(std::string(50, char('a' + i)));
        relative += levels.back() + "/";
    }
    relative += "deep.png";
    dir.write("work/" + relative, "");
    ASSERT_GT(relative.size(), 300u);

    std::string path = "*.png";
    FileDialog dialog(30, 30, 300, 400, "Grab", "Load", &path, font);
    for (const std::string& level : levels) ASSERT_TRUE(click(dialog, level));
    EXPECT_EQ(dialog.directory.size(), cwd.size() + 1 + relative.size() - 8);
    ASSERT_TRUE(click(dialog, "deep.png"));
    EXPECT_FALSE(click(dialog, "deep.png"));
    EXPECT_EQ(path, relative);
}

// The form a chosen path is kept in names the very file chosen: short below
// the working directory, full elsewhere. "<cwd>" stands for the working
// directory and "<up>" for the folder above it; the link leads into another
// folder, so the ".." after it leaves that one.
TEST_F(FileDialogTest, a_kept_path_names_the_file_chosen)
{
    dir.write("other/snd.wav", "elsewhere");
    dir.write("work/snd.wav", "the game's own");
    fs::create_directories(dir.file("other/inner"));
    fs::create_directories(dir.file("work/sound/inner"));
    fs::create_symlink(dir.file("other/inner"), dir.file("work/link"));
    fs::create_symlink("sound/inner", dir.file("work/up"));
    const std::string up = cwd.substr(0, cwd.find_last_of('/'));
    auto expand = [&](std::string text) {
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"<cwd>", cwd}, {"<up>", up}})
            for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
        return text;
    };
    struct Case {
        const char* name;
        std::string answer, kept;
        bool from_root = false;  // the working directory is "/"
    };
    const Case cases[] = {
        {"after a link, .. leaves where it leads", "link/../snd.wav", "<up>/other/snd.wav"},
        {"the same, absolute", "<cwd>/link/../snd.wav", "<up>/other/snd.wav"},
        {"a link walked into only", "link/x.wav", "link/x.wav"},
        {"a link that leads below", "up/../x.wav", "sound/x.wav"},
        {"a missing folder, taken by its text", "nosuch/../x.wav", "x.wav"},
        {"a name beginning with two dots", "..x.wav", "..x.wav"},
        {"the same, absolute", "<cwd>/..x.wav", "..x.wav"},
        {"the folder itself", "<cwd>", "<cwd>"},
        {"the folder with a slash", "<cwd>/", "<cwd>"},
        {"the folder as .", ".", "<cwd>"},
        {"doubled slashes", "<cwd>//images///tiles.png", "images/tiles.png"},
        {"a trailing slash", "images/", "images"},
        {". and .. mixed", "./images/../sound/./../images/tiles.png", "images/tiles.png"},
        {"a sibling that starts alike", "<up>/work2/x.wav", "<up>/work2/x.wav"},
        {"the same, by ..", "../work2/x.wav", "<up>/work2/x.wav"},
        {".. above the root", "/../../a.png", "/a.png"},
        {"more .. than folders", "../../../../../../../../../../../../../../../../a.png", "/a.png"},
        {"bytes that are not UTF-8", "\xff\xfe.wav", "\xff\xfe.wav"},
        {"the same, absolute", "<cwd>/images/\xe9t\xe9.png", "images/\xe9t\xe9.png"},
        {"the root as the folder", "/x.wav", "x.wav", true},
        {"the root itself", "/", "/", true},
        {"above the root as the folder", "../x.wav", "x.wav", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<WorkingDir> root;
        if (c.from_root) root = std::make_unique<WorkingDir>("/");
        EXPECT_EQ(path_below_working_directory(expand(c.answer)), expand(c.kept));
    }

    // Into the link by a click, then "../snd.wav" and Return: the file the
    // chooser found is the one kept.
    std::string path = "*.png";
    {
        FileDialog dialog(30, 30, 300, 400, "Grab", "Load", &path, font);
        ScriptedRunner runner(mouse, {{"Grab", typed("\b\b\b\b\b../snd.wav\n"), {}, clicks({"link"})}});
        dialog.run();
    }
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path_below_working_directory(path), up + "/other/snd.wav");
}

// Folders nested under an open folder, each 250 bytes long, deeper than a
// path of the system's length can name; removed the same way, one folder
// at a time, as no path reaches the deepest.
class DeepFolders {
public:
    DeepFolders(const std::string& under, int count) : top(open(under.c_str(), O_RDONLY | O_DIRECTORY))
    {
        int at = top;
        for (int i = 0; i < count && at >= 0; ++i) {
            const std::string name = std::string(250, char('a' + i));
            if (mkdirat(at, name.c_str(), 0755) != 0) break;
            names.push_back(name);
            at = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY);
            if (at >= 0) folders.push_back(at);
        }
    }
    ~DeepFolders()
    {
        for (size_t i = folders.size(); i-- > 0;) {
            // Whatever a test made in a folder is a file or a link.
            for (const std::string& made : made_in[i]) unlinkat(folders[i], made.c_str(), 0);
            close(folders[i]);
            unlinkat(i ? folders[i - 1] : top, names[i].c_str(), AT_REMOVEDIR);
        }
        if (top >= 0) close(top);
    }
    DeepFolders(const DeepFolders&) = delete;
    DeepFolders& operator=(const DeepFolders&) = delete;

    bool whole() const { return !names.empty() && folders.size() == names.size(); }
    // The folders as one relative path, from the folder under which they lie.
    std::string chain() const
    {
        std::string text;
        for (const std::string& name : names) text += (text.empty() ? "" : "/") + name;
        return text;
    }
    // A link or a file in folder `level` (0 the first), removed with it.
    bool link(size_t level, const std::string& name, const std::string& target)
    {
        made_in[level].push_back(name);
        return symlinkat(target.c_str(), folders[level], name.c_str()) == 0;
    }
    bool file(size_t level, const std::string& name)
    {
        made_in[level].push_back(name);
        int fd = openat(folders[level], name.c_str(), O_WRONLY | O_CREAT, 0644);
        return fd >= 0 && close(fd) == 0;
    }

private:
    int top;
    std::vector<std::string> names;
    std::vector<int> folders;
    std::map<size_t, std::vector<std::string>> made_in;
};

// A ".." after a link whose target's real path is longer than the system's
// limit cannot be resolved: the answer is kept whole, as the chooser checked
// it, and names the same file; not the working directory's own file of that
// name. The link leads through two links of ten long folders each.
TEST_F(FileDialogTest, a_path_past_a_link_that_cannot_be_resolved_is_kept_whole)
{
    dir.write("work/x.wav", "the game's own");
    fs::create_directories(dir.file("far"));
    DeepFolders first(dir.file("far"), 10);
    ASSERT_TRUE(first.whole());
    fs::create_symlink(first.chain(), dir.file("far/first"));
    DeepFolders second(dir.file("far/" + first.chain()), 10);
    ASSERT_TRUE(second.whole());
    ASSERT_TRUE(first.link(9, "next", second.chain()));
    ASSERT_TRUE(second.file(8, "x.wav"));
    fs::create_symlink(dir.file("far/first/next"), dir.file("work/deep"));
    ASSERT_GT(first.chain().size() + second.chain().size(), size_t(PATH_MAX));
    char* resolved = realpath(dir.file("work/deep").c_str(), nullptr);
    EXPECT_EQ(resolved, nullptr) << "the link's real path can be had";
    std::free(resolved);

    struct stat chosen, own;
    ASSERT_EQ(stat(dir.file("work/deep/../x.wav").c_str(), &chosen), 0);
    ASSERT_EQ(stat(dir.file("work/x.wav").c_str(), &own), 0);
    ASSERT_NE(chosen.st_ino, own.st_ino);
    struct Case {
        const char* name;
        std::string answer, kept;
    };
    const Case cases[] = {
        {"relative", "deep/../x.wav", cwd + "/deep/../x.wav"},
        {"absolute", cwd + "/deep/../x.wav", cwd + "/deep/../x.wav"},
        {". and .. before the link", "./images/..//deep/../x.wav", cwd + "/./images/..//deep/../x.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string kept = path_below_working_directory(c.answer);
        EXPECT_EQ(kept, c.kept);
        struct stat opened;
        ASSERT_EQ(stat(kept.c_str(), &opened), 0) << kept;
        EXPECT_EQ(opened.st_dev, chosen.st_dev);
        EXPECT_EQ(opened.st_ino, chosen.st_ino);
    }
}

// After a link to a folder whose real path only just fits, the next folder
// can have a name too long for lstat: it cannot be told from a link, so the
// answer is kept whole. Here it is a link into "elsewhere", whose x.wav the
// answer names; taking its ".." by the text would name the x.wav beside it.
TEST_F(FileDialogTest, a_path_past_a_folder_too_long_to_look_at_is_kept_whole)
{
    dir.write("work/x.wav", "the game's own");
    dir.write("elsewhere/x.wav", "the chosen");
    fs::create_directories(dir.file("elsewhere/inner"));
    const std::string up = cwd.substr(0, cwd.find_last_of('/'));
    // A first folder of a length that brings the deepest to just under the
    // limit, so that realpath of the link into it succeeds.
    const size_t deepest = PATH_MAX - 2, step = 251;
    const size_t count = (deepest - up.size() - 2) / step;
    const std::string pad((deepest - up.size() - 1) - count * step, 'p');
    fs::create_directories(up + "/" + pad);
    DeepFolders deep(up + "/" + pad, int(count));
    ASSERT_TRUE(deep.whole());
    const std::string bottom = up + "/" + pad + "/" + deep.chain();
    ASSERT_EQ(bottom.size(), deepest);
    const std::string above = bottom.substr(0, bottom.find_last_of('/'));
    const std::string link_name(255, 'L');
    ASSERT_TRUE(deep.link(count - 2, link_name, up + "/elsewhere/inner"));
    ASSERT_TRUE(deep.file(count - 2, "x.wav"));
    fs::create_symlink("../" + pad + "/" + deep.chain(), dir.file("work/into"));

    char* resolved = realpath(dir.file("work/into").c_str(), nullptr);
    ASSERT_NE(resolved, nullptr) << "the link's real path cannot be had";
    EXPECT_EQ(resolved, bottom);
    std::free(resolved);
    struct stat info;
    errno = 0;
    EXPECT_NE(lstat((above + "/" + link_name).c_str(), &info), 0);
    EXPECT_EQ(errno, ENAMETOOLONG);

    struct stat chosen, own;
    ASSERT_EQ(stat(dir.file("elsewhere/x.wav").c_str(), &chosen), 0);
    ASSERT_EQ(stat(dir.file("work/x.wav").c_str(), &own), 0);
    const std::string typed = "into/../" + link_name + "/../x.wav";
    struct Case {
        const char* name;
        std::string answer;
    };
    const Case cases[] = {
        {"relative", typed},
        {"absolute", cwd + "/" + typed},
        {". and .. before the link", "./sound/..//" + typed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string whole = c.answer[0] == '/' ? c.answer : cwd + "/" + c.answer;
        const std::string kept = path_below_working_directory(c.answer);
        EXPECT_EQ(kept, whole);
        struct stat opened;
        ASSERT_EQ(stat(whole.c_str(), &opened), 0);
        ASSERT_EQ(opened.st_ino, chosen.st_ino) << "the answer opens another file";
        ASSERT_EQ(stat(kept.c_str(), &opened), 0) << kept;
        EXPECT_EQ(opened.st_dev, chosen.st_dev);
        EXPECT_EQ(opened.st_ino, chosen.st_ino);
        EXPECT_NE(opened.st_ino, own.st_ino);
    }
}

}  // namespace
}  // namespace qrv2::test
