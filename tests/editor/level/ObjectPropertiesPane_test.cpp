#include "editor/level/ObjectPropertiesPane.h"

#include "editor/level/object_type_edits.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "model/records/Animation.h"
#include "model/records/Sample.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "tests/editor/level/object_view_fixture.h"

#include <cstring>

namespace qrv2::test {
namespace {

// Button centres of the header.
constexpr std::pair<int, int> cons{29, 10}, ctrl{145, 10}, state_button{34, 26},
    state_sub{90, 26}, c_state{155, 26}, c_sub{216, 26}, variables{54, 42},
    drawing_mode{170, 42};

class ObjectPropertiesPaneTest : public ObjectViewTest {
public:
    void SetUp() override
    {
        ObjectViewTest::SetUp();
        pane = std::make_unique<ObjectPropertiesPane>(0, 0, 0, 0, app.get(), font);
    }
    void press_at(std::pair<int, int> at, Uint8 held = SDL_BUTTON_LMASK)
    {
        press(*pane, at.first, at.second, held);
    }
    // A press at a content point with the dialogs it opens answered in
    // turn; the titles of the dialogs that opened.
    std::vector<std::string> click(int cx, int cy, std::vector<DialogAnswer> answers,
                                   Uint8 held = SDL_BUTTON_LMASK)
    {
        ScriptedRunner runner(mouse, std::move(answers));
        press(*pane, cx, cy, held);
        return titles(runner);
    }
    // A point of row y below the reach of the row above it.
    int in_row(int y) const { return y + font_height() - 10; }
    int content_height()
    {
        int w = 0, h = 0;
        pane->content_size(&w, &h);
        return h;
    }
    int content_width()
    {
        int w = 0, h = 0;
        pane->content_size(&w, &h);
        return w;
    }

    std::unique_ptr<ObjectPropertiesPane> pane;
};

DialogAnswer menu(const char* title, const char* choice)
{
    return DialogAnswer(title, {}, {choice});
}

TEST_F(ObjectPropertiesPaneTest, cons_and_ctrl_step_through_their_kinds_and_back)
{
    const int collision[] = {2, 64, 4, 8, 16, 32, 1};
    for (int expected : collision) {
        press_at(cons);
        EXPECT_EQ(int(type->collision_kind), expected);
    }
    const int kinds[] = {2, 3, 1, 4, 0};
    for (int expected : kinds) {
        press_at(ctrl);
        EXPECT_EQ(int(type->kind), expected);
    }
    // Values outside the tables show no name and step to the first.
    EXPECT_EQ(collision_kind_name(3), nullptr);
    EXPECT_EQ(object_kind_name(7), nullptr);
    type->collision_kind = CollisionKind(3);
    type->kind = ObjectKind(7);
    EXPECT_EQ(pane->rows_end(), 60);
    press_at(cons);
    press_at(ctrl);
    EXPECT_EQ(type->collision_kind, CollisionKind::NONE);
    EXPECT_EQ(type->kind, ObjectKind::STANDARD);
}

TEST_F(ObjectPropertiesPaneTest, a_kind_switch_keeps_the_hidden_states)
{
    press_at(state_button);
    press_at(state_button);
    press_at(c_state);
    type->user_state_animations[0][1]->kind = AnimationKind::SINGLE;
    const std::string before = record();
    for (int i = 0; i < 5; ++i) press_at(ctrl);  // through CHARACTER back to STANDARD
    EXPECT_EQ(record(), before);
}

TEST_F(ObjectPropertiesPaneTest, check_boxes_flip_on_either_button_inside_the_view_only)
{
    press_at({245, 5}, SDL_BUTTON_RMASK);
    EXPECT_TRUE(type->active);
    press_at({253, 19 + 9});
    EXPECT_TRUE(type->pushable);
    press_at({245, 5}, SDL_BUTTON_LMASK);
    EXPECT_FALSE(type->active);
    press_at({254, 34});  // just right of the box
    EXPECT_FALSE(type->multiroom);
    // Shown in a pane too small for it, the box lies outside the view.
    pane->draw(screen, 0, 0, 200, 100);
    mouse.sample(245, 50, 0);
    pane->cycle(0, 0);
    mouse.sample(245, 50, SDL_BUTTON_LMASK);
    pane->cycle(0, 0);
    EXPECT_FALSE(type->test_collision);
}

TEST_F(ObjectPropertiesPaneTest, content_heights_by_kind_and_cells_widen_it)
{
    for (int i = 0; i < 2; ++i) press_at(state_button);
    press_at(c_state);
    EXPECT_EQ(content_height(), 190);
    type->kind = ObjectKind::TEXT;
    EXPECT_EQ(content_height(), 160);
    type->kind = ObjectKind::STANDARD;
    // Every cell can be reached: four parts need 540 pixels.
    type->part_count = 4;
    EXPECT_GE(content_width(), 140 + 4 * 100);
    type->kind = ObjectKind::TEXT;  // shows no cells
    EXPECT_LT(content_width(), 540);
}

TEST_F(ObjectPropertiesPaneTest, cell_texts_are_cut_after_twelve_characters)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"123456789012", "123456789012"},
        {"1234567890123", "12345678901..."},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(cell_text(text), shown);
}

TEST_F(ObjectPropertiesPaneTest, a_cell_text_stays_whole_over_the_cell_of_the_row_below)
{
    // States 0 and 1 of a CHARACTER lie 10 pixels apart, each with a cell.
    type->kind = ObjectKind::CHARACTER;
    type->part_count = 1;
    for (int s : {0, 1}) {
        Animation* animation = type->state_animations[0][s];
        animation->kind = AnimationKind::LOOP;
        animation->frames.append(new AnimationFrame{1, 0, 0, nullptr, 100});
    }
    char* made = type->state_animations[0][0]->to_text();
    const std::string shown = cell_text(made);
    free_text(made);
    ASSERT_NE(shown.find(','), std::string::npos);
    // The text alone on its cell, and the pane as painted.
    SurfacePtr alone(create_surface(0, 100, font_height() + 2, false));
    SDL_FillRect(alone.get(), nullptr, 32);
    draw_text(shown.c_str(), font, 255, 255, 255, alone.get(), 10, 1);
    SurfacePtr target(create_surface(0, content_width(), content_height(), false));
    pane->draw(target.get(), 0, 0, content_width(), content_height());
    int low = 0;  // white pixels of the text in its lowest rows, where the next cell begins
    for (int y = 0; y < alone->h; ++y)
        for (int x = 0; x < alone->w; ++x) {
            if ((get_pixel(alone.get(), x, y) & 0xFFFFFF) != 0xFFFFFF) continue;
            if (y >= 10) ++low;
            EXPECT_EQ(get_pixel(pane->cache.get(), 140 + x, 59 + y) & 0xFFFFFF, 0xFFFFFFu)
                << x << "," << y;
        }
    EXPECT_GT(low, 0);
}

TEST_F(ObjectPropertiesPaneTest, a_cell_of_every_part_opens_the_animation_editor)
{
    press_at(state_button);
    type->part_count = 5;
    const int anim_row = 70;
    for (int p : {0, 4}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(click(140 + 100 * p + 50, in_row(anim_row), {DialogAnswer("ANIMATION EDITOR")}),
                  std::vector<std::string>{"ANIMATION EDITOR"});
    }
    type->kind = ObjectKind::MENU;  // no ANIM row: the same place is the ACTION row
    EXPECT_EQ(click(145, in_row(anim_row), {DialogAnswer("SCRIPT EDITOR")}),
              std::vector<std::string>{"SCRIPT EDITOR"});
}

TEST_F(ObjectPropertiesPaneTest, character_layout_places_rows_lines_and_boxes)
{
    type->kind = ObjectKind::CHARACTER;
    EXPECT_EQ(pane->rows_end(), 400);
    const std::pair<Button*, std::pair<int, int>> boxes[] = {
        {pane->ladder_box.get(), {4, 210}},
        {pane->stop_at_each_floor_box.get(), {20, 290}},
        {pane->jump_box.get(), {4, 310}},
        {pane->variable_jump_box.get(), {20, 350}},
        {pane->controllable_box.get(), {20, 360}},
    };
    for (auto [box, at] : boxes) EXPECT_EQ(std::pair(box->x, box->y), at);
    struct Case {
        const char* name;
        int cx, row;
        const char* title;
        std::string typed;
        int ObjectType::*field;
        int value;
    };
    const Case cases[] = {
        {"walking", 50, 190, "Enter walking speed:", "321", &ObjectType::walking_speed, 321},
        {"ladder up", 50, 270, "Enter up ladder speed:", "12", &ObjectType::ladder_up_speed, 12},
        {"ladder down", 50, 280, "Enter down ladder speed:", "13",
         &ObjectType::ladder_down_speed, 13},
        {"jump ctnt", 50, 370, "Enter jump ctnt:", "123", &ObjectType::jumping_ctnt, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(click(c.cx, in_row(c.row), {DialogAnswer(c.title, retyped(c.typed))}),
                  std::vector<std::string>{c.title});
        EXPECT_EQ(type->*c.field, c.value);
    }
    EXPECT_EQ(click(50, in_row(380), {DialogAnswer("Enter key:", {}, {"CANCEL"})}),
              std::vector<std::string>{"Enter key:"});
    // States 13 to 22 are not in use: their labels and cells open nothing.
    EXPECT_TRUE(click(20, in_row(210), {}).empty());
    EXPECT_TRUE(click(150, in_row(310), {}).empty());
    // The boxes flip their flags where the layout put them.
    // The variable jump box's top rows lie in state 22's label, which then
    // takes the press.
    for (auto [bx, by] : {std::pair{5, 211}, {21, 291}, {5, 311}, {21, 356}, {21, 361}})
        EXPECT_TRUE(click(bx, by, {}).empty());
    // Two start clear, three set.
    EXPECT_TRUE(type->ladder_on);
    EXPECT_FALSE(type->stop_at_each_floor);
    EXPECT_TRUE(type->jump_on);
    EXPECT_FALSE(type->variable_jump);
    EXPECT_FALSE(type->controllable);
    // In use, the ladder and jump states have cells, and no row moved.
    EXPECT_EQ(pane->rows_end(), 400);
    EXPECT_EQ(click(150, in_row(210), {DialogAnswer("ANIMATION EDITOR")}),
              std::vector<std::string>{"ANIMATION EDITOR"});
    EXPECT_EQ(click(20, in_row(340), {menu("Choose sample parameter:", "CANCEL")}),
              std::vector<std::string>{"Choose sample parameter:"});
    // The special states follow at 400, with their ANIM rows.
    press_at(c_state);
    EXPECT_EQ(content_height(), 460);
    EXPECT_EQ(click(10, in_row(400), {menu("Choose action:", "CANCEL")}),
              std::vector<std::string>{"Choose action:"});
    EXPECT_EQ(click(150, in_row(420), {DialogAnswer("ANIMATION EDITOR")}),
              std::vector<std::string>{"ANIMATION EDITOR"});
}

TEST_F(ObjectPropertiesPaneTest, one_press_opens_one_dialog_where_rows_overlap)
{
    type->kind = ObjectKind::CHARACTER;
    ASSERT_GT(font_height(), 11);
    // State 0's label reaches into state 1's row; the walking line's into
    // nothing but state 12's label reaches into it.
    EXPECT_EQ(click(20, 71, {menu("Choose sample parameter:", "play once")}),
              std::vector<std::string>{"Choose sample parameter:"});
    EXPECT_EQ(int(type->state_sound_modes[0]), 1);
    EXPECT_EQ(int(type->state_sound_modes[1]), 0);
    EXPECT_EQ(click(50, 30 + 180 + 1, {menu("Choose sample parameter:", "CANCEL")}),
              std::vector<std::string>{"Choose sample parameter:"});
}

TEST_F(ObjectPropertiesPaneTest, sample_parameters_of_a_state)
{
    type->kind = ObjectKind::CHARACTER;
    type->state_sound_steps[3] = 9;
    const int row3 = 90;
    auto parameter = [&](const char* choice) {
        return click(20, in_row(row3), {menu("Choose sample parameter:", choice)});
    };
    parameter("repeat synchronized");
    EXPECT_EQ(type->state_sound_modes[3], StateSoundMode::REPEAT_SYNCHRONIZED);
    EXPECT_EQ(type->state_sound_steps[3], 4);
    EXPECT_EQ(type->state_sound_volumes[3], 100);
    EXPECT_EQ(pane->rows_end(), 420);
    // The two lines below the row: sample, volume and step.
    auto* sample = new Sample("boom", "missing.wav");
    app->game->samples.append(sample);
    click(30, in_row(row3 + 10), {DialogAnswer("", {}, {"ACCEPT"}, [&](Dialog& d) {
              return press_in(d, 15, 14);  // the first line of the list
          })});
    EXPECT_EQ(type->state_samples[3], sample);
    click(30, in_row(row3 + 10), {DialogAnswer("", {}, {"CANCEL"})});
    EXPECT_EQ(type->state_samples[3], sample);  // a cancelled choice changes nothing
    click(30, in_row(row3 + 20), {DialogAnswer("Enter Volume:", retyped("1234"))});
    EXPECT_EQ(type->state_sound_volumes[3], 123);
    click(150, in_row(row3 + 20), {DialogAnswer("Enter Step:", retyped("7"))});
    EXPECT_EQ(type->state_sound_steps[3], 7);

    // Another mode keeps the sample; "no sample" removes it and keeps the
    // step.
    parameter("play once (pan)");
    EXPECT_EQ(type->state_samples[3], sample);
    EXPECT_TRUE(click(150, in_row(row3 + 20), {}).empty());  // no step line
    parameter("no sample");
    EXPECT_EQ(type->state_sound_modes[3], StateSoundMode::NO_SAMPLE);
    EXPECT_EQ(type->state_samples[3], nullptr);
    EXPECT_EQ(type->state_sound_steps[3], 7);
    EXPECT_EQ(pane->rows_end(), 400);
    const std::string before = record();
    parameter("CANCEL");
    EXPECT_EQ(record(), before);
}

TEST_F(ObjectPropertiesPaneTest, a_sound_mode_from_a_file_outside_the_table_shows_lines)
{
    type->kind = ObjectKind::CHARACTER;
    type->state_sound_modes[13] = StateSoundMode(9);
    // Not in use, and still the two sound lines react.
    EXPECT_EQ(pane->rows_end(), 420);
    pane->draw(screen, 0, 0, 800, 600);
    EXPECT_EQ(click(30, in_row(220 + 10), {DialogAnswer("Enter Volume:", retyped("5"))}),
              std::vector<std::string>{"Enter Volume:"});
}

TEST_F(ObjectPropertiesPaneTest, duplicate_appends_an_independent_copy_at_the_end)
{
    for (int i = 0; i < 3; ++i) press_at(state_button);
    type->user_state_names[0] = (free_text(type->user_state_names[0]), copy_text("walk"));
    type->user_state_animations[1][0]->kind = AnimationKind::SINGLE;
    EXPECT_EQ(click(10, in_row(60), {menu("Choose action:", "Duplicate")}),
              std::vector<std::string>{"Choose action:"});
    ASSERT_EQ(type->user_state_count, 4);
    EXPECT_STREQ(type->user_state_names[3], "walk");
    EXPECT_STREQ(type->user_state_names[1], "");
    EXPECT_NE(type->user_state_scripts[3], type->user_state_scripts[0]);
    EXPECT_NE(type->user_state_animations[1][3], type->user_state_animations[1][0]);
    EXPECT_EQ(type->user_state_animations[1][3]->kind, AnimationKind::SINGLE);
    // Editing the copy leaves the original.
    type->user_state_animations[1][3]->kind = AnimationKind::LOOP;
    EXPECT_EQ(type->user_state_animations[1][0]->kind, AnimationKind::SINGLE);
    // A description longer than the entry's 80 is cut when it is edited.
    click(70, in_row(60), {DialogAnswer("Enter state description:", typed(std::string(90, 'a') + "\n"))});
    EXPECT_EQ(std::strlen(type->user_state_names[0]), 80u);
}

TEST_F(ObjectPropertiesPaneTest, special_state_rows_and_their_operations)
{
    for (int i = 0; i < 3; ++i) press_at(c_state);
    // A new special state: FALSE, NONE, NO and 0.
    char* condition = type->special_state_conditions[0]->to_text();
    char* script = type->special_state_scripts[0]->to_text();
    EXPECT_STREQ(condition, "FALSE");
    EXPECT_STREQ(script, "NONE");
    free_text(condition);
    free_text(script);
    EXPECT_FALSE(type->special_state_exclusive[0]);
    EXPECT_EQ(type->special_state_priorities[0], 0);
    // STANDARD: the user rows take 10, each special state 60 from 70.
    const int second = 70 + 60, exclusive_row = 40;
    click(145, in_row(second + exclusive_row), {});
    click(205, in_row(second + exclusive_row), {DialogAnswer("Enter priority ctnt:", retyped("42"))});
    EXPECT_TRUE(type->special_state_exclusive[1]);
    EXPECT_EQ(type->special_state_priorities[1], 42);
    Condition* moved = type->special_state_conditions[1];
    type->special_state_names[1] = (free_text(type->special_state_names[1]), copy_text("one"));
    click(10, in_row(second), {menu("Choose action:", "Move down")});
    EXPECT_STREQ(type->special_state_names[2], "one");
    EXPECT_TRUE(type->special_state_exclusive[2]);
    EXPECT_EQ(type->special_state_priorities[2], 42);
    EXPECT_EQ(type->special_state_conditions[2], moved);
    EXPECT_FALSE(type->special_state_exclusive[1]);
    click(10, in_row(second + 60), {menu("Choose action:", "Move down")});  // the last: nothing
    click(10, in_row(60 + 10), {menu("Choose action:", "Move up")});        // the first: nothing
    EXPECT_STREQ(type->special_state_names[2], "one");
    click(10, in_row(second + 60), {menu("Choose action:", "Duplicate")});
    ASSERT_EQ(type->special_state_count, 4);
    EXPECT_STREQ(type->special_state_names[3], "one");
    EXPECT_EQ(type->special_state_priorities[3], 42);
    EXPECT_NE(type->special_state_conditions[3], moved);
    // The CONDITION and ACTION rows open the script editor.
    EXPECT_EQ(click(145, in_row(second + 10), {DialogAnswer("SCRIPT EDITOR")}),
              std::vector<std::string>{"SCRIPT EDITOR"});
    EXPECT_EQ(click(145, in_row(second + 30), {DialogAnswer("SCRIPT EDITOR")}),
              std::vector<std::string>{"SCRIPT EDITOR"});
}

TEST_F(ObjectPropertiesPaneTest, sub_removes_the_last_state_only)
{
    for (int i = 0; i < 19; ++i) add_special_state(*type);
    for (int i = 0; i < 2; ++i) add_user_state(*type);
    const std::string nineteen = record();
    press_at(c_state);
    ASSERT_EQ(type->special_state_count, 20);
    press_at(c_sub);
    EXPECT_EQ(record(), nineteen);
    press_at(state_sub);
    press_at(state_sub);
    press_at(state_sub);  // none left: nothing
    EXPECT_EQ(type->user_state_count, 0);
    EXPECT_EQ(type->special_state_count, 19);
}

TEST_F(ObjectPropertiesPaneTest, variables_and_drawing_mode_open_their_dialogs)
{
    EXPECT_EQ(click(variables.first, variables.second, {DialogAnswer("", {}, {"ACCEPT"})}).size(),
              1u);
    EXPECT_EQ(click(drawing_mode.first, drawing_mode.second, {DialogAnswer("", {}, {"CANCEL"})})
                  .size(),
              1u);
    // Without a current type nothing reacts.
    app->object_view.object_type = nullptr;
    EXPECT_TRUE(click(variables.first, variables.second, {}).empty());
    press_at(cons);
}

}  // namespace
}  // namespace qrv2::test
