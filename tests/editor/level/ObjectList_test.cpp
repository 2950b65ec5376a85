/*
 * Tests the level editor's object type list by building the game's type list, pressing its NEW
 * OBJECT button or clicking rows, and then checking the names in list order and the view's chosen
 * type and bitmap slot. Right clicks open a menu whose dialogs a ScriptedRunner answers in turn,
 * so each test can go through rename, duplicate and delete without a person. The fixture's
 * set_types clears the view's choice before it empties the list, so no test starts with a choice
 * from an earlier list. One test saves a game with two equally named types, loads it back and
 * checks that both are listed and can be told apart.
 */
#include "editor/level/ObjectList.h"

#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/script/Variable.h"
#include "tests/editor/level/lists_fixture.h"

#include <cstdio>
#include <vector>

namespace qrv2::test {
namespace {

using S = PaneSlot;

// Saves the type to a temporary file and reads the whole text back, so two types can be compared
// through everything save writes.
std::string type_text(const ObjectType& type, const Game& game)
{
    std::FILE* file = std::tmpfile();
    type.save(file, &game);
    std::string text;
    // save leaves the position at the end, so without the rewind the first fgetc would already
    // return EOF.
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(char(c));
    std::fclose(file);
    return text;
}

class ObjectListTest : public ListsTest {
public:
    void SetUp() override
    {
        ListsTest::SetUp();
        app->view = ViewMode::OBJECT;
    }
    ObjectType* add_type(const char* name)
    {
        ObjectType* type = new ObjectType(name);
        game().object_types.append(type);
        return type;
    }
    void set_types(const std::vector<std::string>& names)
    {
        app->object_view.object_type = nullptr;
        game().object_types.clear();
        for (const std::string& name : names) add_type(name.c_str());
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (auto* node = game().object_types.first(); node; node = node->next())
            out.push_back(node->item()->name ? node->item()->name : "");
        return out;
    }
    // A click on the name of row i.
    void click_row(int i, Uint8 button)
    {
        // Two pixels right and two below the row's top land inside row i's name.
        click(S::object_list, 2, pane<ObjectList>(S::object_list).row_top(i) + 2, button);
    }
    void right_click_row(int i, std::vector<DialogAnswer> answers)
    {
        // The runner answers the dialogs that the click opens, in order, and it lives only as long
        // as this one click.
        ScriptedRunner runner(mouse, std::move(answers));
        click_row(i, SDL_BUTTON_RMASK);
    }
};

TEST_F(ObjectListTest, new_object_is_sorted_in_under_the_first_free_name_and_not_chosen)
{
    set_types({"apple", "zebra"});
    press(S::object_list, "NEW OBJECT");
    // "new_object" sorts between apple and zebra, and the second press takes "new_object_1"
    // because the plain name is already in use.
    EXPECT_EQ(names(), (std::vector<std::string>{"apple", "new_object", "zebra"}));
    press(S::object_list, "NEW OBJECT");
    EXPECT_EQ(names(), (std::vector<std::string>{"apple", "new_object", "new_object_1", "zebra"}));
    EXPECT_EQ(app->object_view.object_type, nullptr);
}

TEST_F(ObjectListTest, a_left_click_chooses_the_type_and_no_bitmap_slot)
{
    set_types({"apple", "melon", "zebra"});
    // The slot is set to 3 first, so the click can be seen to reset it to -1.
    app->object_view.object_bitmap = 3;
    click_row(1, SDL_BUTTON_LMASK);
    EXPECT_EQ(app->object_view.object_type, game().object_types.get(1));
    EXPECT_EQ(app->object_view.object_bitmap, -1);
    // Below the last row nothing is chosen.
    click_row(3, SDL_BUTTON_LMASK);
    EXPECT_EQ(app->object_view.object_type, game().object_types.get(1));
}

TEST_F(ObjectListTest, edit_name_renames_and_sorts_again)
{
    // A 100-character stored name is longer than the name entry allows; the cut case expects 40
    // characters after one backspace.
    const std::string long_name(100, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int row;
        std::string keys;
        std::vector<std::string> after;
    };
    // In each case the listed row is right-clicked and then renamed with the given keys. Five
    // backspaces erase a five-letter name such as apple, melon or zebra, and "\n" closes the
    // entry.
    const Case cases[] = {
        {"to a name that sorts first", {"apple", "melon", "zebra"}, 2, "\b\b\b\b\baardvark\n",
         {"aardvark", "apple", "melon"}},
        // Equal names keep their order; the editor goes on at once.
        {"to a name another type has", {"apple", "melon"}, 1, "\b\b\b\b\bapple\n",
         {"apple", "apple"}},
        {"blanks are not taken", {"apple"}, 0, " pie\n", {"applepie"}},
        {"a stored name longer than the entry allows is cut", {long_name, "zebra"}, 0, "\b\n",
         {std::string(40, 'x'), "zebra"}},
        {"closed without a key", {long_name}, 0, "", {long_name}},
        {"emptied, the old name stays", {"apple", "melon"}, 1, "\b\b\b\b\b\n", {"apple", "melon"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_types(c.before);
        // Keeping the pointer shows that the same object is renamed in place and not replaced by a
        // new one.
        ObjectType* renamed = game().object_types.get(c.row);
        right_click_row(c.row, {menu("Choose action:", "Edit name"),
                                DialogAnswer("Enter object name:", typed(c.keys))});
        EXPECT_EQ(names(), c.after);
        EXPECT_TRUE(game().object_types.contains(renamed));
    }
    // The renamed type's row moved to the top.
    set_types({"apple", "melon"});
    ObjectType* melon = game().object_types.get(1);
    right_click_row(1, {menu("Choose action:", "Edit name"),
                        DialogAnswer("Enter object name:", typed("\b\b\b\b\baaa\n"))});
    // melon renamed "aaa" sorts before apple, so the same object is now at index 0.
    EXPECT_EQ(game().object_types.get(0), melon);
}

TEST_F(ObjectListTest, duplicate_adds_deep_copies_under_free_copy_names)
{
    set_types({"crate", "zebra"});
    ObjectType* crate = game().object_types.get(0);
    // A non-default speed and a variable make a lost field or a shared variable show up in the
    // comparisons below.
    crate->walking_speed = 321;
    crate->variables.append(new Variable("hp", 5));
    right_click_row(0, {menu("Choose action:", "Duplicate")});
    right_click_row(0, {menu("Choose action:", "Duplicate")});
    // Both duplicates of row 0 take free copy names and sort between crate and zebra.
    EXPECT_EQ(names(), (std::vector<std::string>{"crate", "object copy", "object copy_1", "zebra"}));
    const std::string original = type_text(*crate, game());
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        ObjectType& copy = *game().object_types.get(i);
        std::string text = type_text(copy, game());
        const std::string name = copy.name;
        // Putting "crate" in place of the copy's name leaves the name as the only difference that
        // is allowed, so the rest of the saved text must match the original.
        text.replace(text.find(name), name.size(), "crate");
        EXPECT_EQ(text, original);
        EXPECT_NE(copy.variables.get(0), crate->variables.get(0));
    }
    // Changing the original's variable leaves the first copy at 5, so the copy holds its own
    // Variable.
    crate->variables.get(0)->int_value = 9;
    EXPECT_EQ(game().object_types.get(1)->variables.get(0)->int_value, 5);
}

TEST_F(ObjectListTest, deleting_the_current_type_leaves_none_even_when_refused)
{
    // Runs once with the type unused, where it is deleted, and once with it placed in a room,
    // where the warning is accepted and it stays; either way the chosen type is cleared.
    for (bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "placed in a room" : "unused");
        set_types({"apple", "crate"});
        ObjectType* crate = game().object_types.get(1);
        game().maps.clear();
        if (placed) {
            Map* map = new Map("m", &game());
            game().maps.append(map);
            // A 4 by 4 room in a new map holds one placement of crate in its first placement list.
            Room* room = new Room(map, 4, 4);
            map->rooms.append(room);
            room->object_placements[0].append(
                new ObjectPlacement(8, 8, crate, &game(), room, nullptr));
        }
        app->object_view.object_type = crate;
        std::vector<DialogAnswer> answers = {menu("Choose action:", "Delete")};
        // The "still being used" warning opens only when the type is placed, so only then does it
        // get an answer.
        if (placed) answers.push_back(menu("This OBJECT is still being used.", "Accept"));
        right_click_row(1, answers);
        EXPECT_EQ(app->object_view.object_type, nullptr);
        EXPECT_EQ(names(), placed ? (std::vector<std::string>{"apple", "crate"})
                                  : std::vector<std::string>{"apple"});
    }
}

TEST_F(ObjectListTest, a_game_file_with_two_equal_names_lists_both)
{
    {
        // The game is built in its own scope, so it is gone before the saved file is loaded.
        Game twins;
        for (int speed : {111, 222}) {
            ObjectType* type = new ObjectType("twin");
            type->walking_speed = speed;
            twins.object_types.append(type);
        }
        dir.write("twins.qv2", saved_text(twins, 1));
    }
    auto loaded = std::make_unique<Game>();
    std::FILE* file = std::fopen(dir.file("twins.qv2").c_str(), "r");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(loaded->load(file));
    std::fclose(file);
    app->replace_game(std::move(loaded));
    app->view = ViewMode::OBJECT;
    EXPECT_EQ(names(), (std::vector<std::string>{"twin", "twin"}));
    // Row 1 having speed 222 shows that the list keeps two entries with one name, in file order,
    // and chooses the second.
    click_row(1, SDL_BUTTON_LMASK);
    ASSERT_NE(app->object_view.object_type, nullptr);
    EXPECT_EQ(app->object_view.object_type->walking_speed, 222);
}

}  // namespace
}  // namespace qrv2::test
