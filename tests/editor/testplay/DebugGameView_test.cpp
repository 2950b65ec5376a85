#include "editor/testplay/DebugGameView.h"

#include "editor/testplay/protocol/Network.h"
#include "foundation/font_text.h"
#include "model/records/ObjectPlacement.h"
#include "model/script/Condition.h"
#include "model/script/ExecutionContext.h"
#include "model/script/Variable.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/Viewport.h"
#include "tests/editor/testplay/protocol/testplay_game.h"
#include "tests/editor/ui/ui_fixture.h"
#include "tests/model/script/script_fixture.h"
#include "tests/runtime/running_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::TempDir;

std::string address(const void* pointer)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

std::vector<std::string> labels_of(const std::vector<ScriptTab>& tabs)
{
    std::vector<std::string> labels;
    for (const ScriptTab& tab : tabs) labels.push_back(tab.label);
    return labels;
}

Uint32 pixel(SDL_Surface* surface, int x, int y)
{
    SDL_LockSurface(surface);
    auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 value = reinterpret_cast<Uint32*>(row)[x] & 0xFFFFFF;
    SDL_UnlockSurface(surface);
    return value;
}

// A debug run of the test game with one player whose generated game
// window shows the room right of the debugger's strip: screen (100 + x, y)
// is room point (x, y) while the window's camera stays at 0, 0.
class DebugViewTest : public test::UiTest {
protected:
    void SetUp() override
    {
        test::UiTest::SetUp();
        Player* one = world.add_player("one");
        one->x = 100;
        one->y = 0;
        one->w = 320;
        one->h = 192;
    }

    std::unique_ptr<DebugGameView> make_view(ReplayMode mode = ReplayMode::NORMAL,
                                             const std::string& path = "")
    {
        auto held = std::make_unique<test::HeldKeys>();
        keys = held.get();
        auto made = std::make_unique<DebugGameView>(640, 480, font, statistics, &world.game, mode,
                                                    false, path.c_str(), world.players,
                                                    std::move(held));
        focused_pane = made.get();
        return made;
    }

    RoomInstance* running_room() { return view->game->maps.at(0)->active_rooms.at(0); }
    Viewport* viewport() { return view->game->viewports.at(0); }
    ObjectInstance* window() { return viewport()->interface->objects[0].at(0); }

    // The camera and the viewport's draw position where a drawing would
    // have left them for an unscrolled window.
    void hold_the_camera()
    {
        viewport()->draw_x = 100;
        viewport()->draw_y = 0;
        window()->gw_view_x = 0;
        window()->gw_view_y = 0;
    }

    ObjectInstance* add_object(ObjectType* type, int x, int y, int plane)
    {
        return test::join(running_room(), plane, type, x, y);
    }

    ObjectInstance* glue(ObjectInstance* parent, int x, int y)
    {
        auto* child = new ObjectInstance(x, y, -1, world.rock, running_room(), nullptr);
        child->set_parent(parent);
        parent->glued_children.append(child);
        return child;
    }

    // One step of the run as its loop takes it; false ends the run.
    bool step(int mx = 0, int my = 0, Uint8 held = 0)
    {
        mouse.sample(mx, my, held);
        if (!view->cycle(0, 0)) return false;
        view->after_step();
        return true;
    }
    bool click(int mx, int my, Uint8 held = SDL_BUTTON_LMASK)
    {
        hold_the_camera();
        return step(mx, my, 0) && step(mx, my, held);
    }
    bool click_step() { return click(20, 80); }

    int cycles() const { return view->application->cycle_count(); }

    test::TestPlayGame world;
    RunStatistics statistics;
    std::unique_ptr<DebugGameView> view;
    test::HeldKeys* keys = nullptr;
};

TEST_F(DebugViewTest, starts_stopped_and_steps_one_cycle_per_step_click)
{
    view = make_view();
    EXPECT_EQ(view->run_state, RunState::STOP);
    view->draw_run_frame(screen);
    EXPECT_EQ(pixel(screen, 0, 40), 0xFFFFFFu);  // STOP's outline highlighted
    EXPECT_EQ(pixel(screen, 0, 70), 127u);
    EXPECT_EQ(pixel(screen, 0, 100), 127u);
    for (int i = 0; i < 5; i++) ASSERT_TRUE(step());
    EXPECT_EQ(cycles(), 0);

    for (int clicks = 1; clicks <= 3; clicks++) {
        ASSERT_TRUE(click_step());
        for (int i = 0; i < 4; i++) ASSERT_TRUE(step());
        EXPECT_EQ(cycles(), clicks);
        EXPECT_EQ(view->run_state, RunState::STOP);
    }

    ASSERT_TRUE(click(20, 110));  // RUN
    for (int i = 0; i < 10; i++) ASSERT_TRUE(step());
    EXPECT_EQ(cycles(), 13);
    ASSERT_TRUE(click(20, 50, SDL_BUTTON_RMASK));  // STOP, with the right button
    int stopped_at = cycles();
    for (int i = 0; i < 10; i++) ASSERT_TRUE(step());
    EXPECT_EQ(cycles(), stopped_at);
    EXPECT_EQ(stopped_at, 15);  // both steps of the click still ran
}

TEST_F(DebugViewTest, the_loop_draws_the_stopped_game_until_step_is_clicked)
{
    view = make_view();
    // Two clicks on STEP, then F12; every pass of the loop runs one step.
    clock.script = [this](int read) {
        bool down = (read >= 10 && read < 12) || (read >= 20 && read < 22);
        mouse.x = 20;
        mouse.y = 80;
        mouse.buttons = down ? SDL_BUTTON_LMASK : 0;
        if (read == 40) {
            SDL_Event f12 = test::key_event(SDLK_F12);
            SDL_PushEvent(&f12);
        }
        return Uint32(40 * read);
    };
    view->run();
    EXPECT_EQ(cycles(), 2);
    EXPECT_EQ(display_state().screen->w, 800);
}

TEST_F(DebugViewTest, tabs_name_the_game_the_maps_and_their_active_rooms)
{
    Room* second_room = world.add_room(21, Room::unplaced, 20, 12);
    Map* map_two = world.add_map("level two");
    Room* rooms_two[2];
    for (int r = 0; r < 2; r++)
        rooms_two[r] = world.add_room(10 * r, Room::unplaced, 10, 10, map_two);
    GameInstance game(&world.game);
    for (Room* room : {world.room, second_room, rooms_two[0], rooms_two[1]})
        ASSERT_NE(game.room_instance(room), nullptr);

    std::vector<ScriptTab> tabs = script_tabs(game, nullptr);
    EXPECT_EQ(labels_of(tabs),
              (std::vector<std::string>{"G", "M0", "R1-0", "R1-1", "M1", "R2-0", "R2-1"}));
    EXPECT_EQ(tabs[0].script, game.script.get());
    EXPECT_EQ(tabs[4].script, game.maps.at(1)->script.get());
    EXPECT_EQ(tabs[6].script, game.maps.at(1)->active_rooms.at(1)->script.get());
}

TEST_F(DebugViewTest, a_selected_object_adds_its_state_tabs)
{
    ObjectType* machine = test::add_type(world.game, "machine", world.rock->frame_tiles[0]);
    for (int s = 0; s < 4; s++) test::add_user_state(machine, {});
    for (int c = 0; c < 3; c++) test::add_special_state(machine, 0, false, nullptr);
    world.place_object(world.room, machine, 40, 20);
    view = make_view();
    ObjectInstance* object = running_room()->objects[0].at(1);
    ASSERT_EQ(object->type, machine);

    struct Case {
        const char* name;
        ObjectKind kind;
        int state;
        bool special_active;
        std::vector<std::string> object_tabs;
    };
    const Case cases[] = {
        {"STANDARD in user state 3", ObjectKind::STANDARD, 3, false, {"O3"}},
        {"with special state 2 active", ObjectKind::STANDARD, 3, true, {"O3", "OC2"}},
        {"a CHARACTER gets no O tab", ObjectKind::CHARACTER, 3, true, {"OC2"}},
        {"a state past the user states", ObjectKind::STANDARD, 4 + 2, true, {"OC2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine->kind = c.kind;
        object->state = c.state;
        object->special_active[2] = c.special_active;
        std::vector<ScriptTab> tabs = script_tabs(*view->game, object);
        std::vector<std::string> labels = labels_of(tabs);
        ASSERT_EQ(labels.size(), 3 + c.object_tabs.size());
        EXPECT_EQ(std::vector<std::string>(labels.begin() + 3, labels.end()), c.object_tabs);
        if (c.object_tabs[0] == "O3") {
            EXPECT_EQ(tabs[3].script, object->user_state_scripts[3].get());
        }
    }
    machine->kind = ObjectKind::STANDARD;
}

TEST_F(DebugViewTest, a_tab_click_turns_its_label_red_and_fills_the_state_pane)
{
    view = make_view();
    ASSERT_TRUE(step());
    ASSERT_EQ(view->tabs.size(), 3u);  // G, M0, R1-0
    int g_width = text_width("G", font);
    int m_x = 300 + g_width + 10;
    ASSERT_TRUE(click(m_x + 1, 332));
    EXPECT_EQ(view->selected_script, view->tabs[1].script);
    ASSERT_TRUE(click(301, 332, SDL_BUTTON_RMASK));
    ASSERT_NE(view->selected_script, nullptr);
    EXPECT_EQ(view->selected_script, view->game->script.get());
    EXPECT_EQ(view->state_pane->state, view->selected_script);

    SDL_FillRect(screen, nullptr, 0);
    view->draw_run_frame(screen);
    bool red = false, pane_lit = false;
    for (int y = 330; y < 340; y++)
        for (int x = 300; x < 300 + g_width; x++)
            if (pixel(screen, x, y) == 0xFF0000) red = true;
    for (int y = 350; y < 380; y++)
        for (int x = 300; x < 400; x++)
            if (pixel(screen, x, y)) pane_lit = true;
    EXPECT_TRUE(red);
    EXPECT_TRUE(pane_lit);

    // A click beside the tabs keeps the choice.
    ASSERT_TRUE(click(600, 332));
    EXPECT_EQ(view->selected_script, view->game->script.get());
}

// The keys of a debug run reach the game as in plain test play: a key held
// through the loop's passes moves the hero at every cycle, a press on the
// state pane does not keep key presses from the game, and one Escape ends
// the run.
// The keys of a debug run reach the game as in plain test play: a key held
// through the loop's passes is down for the hero at every cycle of the
// hold, a press on the state pane does not keep key presses from the game,
// and one Escape ends the run.
TEST_F(DebugViewTest, a_held_key_reaches_every_cycle_and_one_escape_ends_the_run)
{
    view = make_view();
    ASSERT_EQ(view->game->characters.length(), 1);
    const int right = view->game->characters.at(0)->key_right;
    int cycles_down = 0, escaped_at = -1;
    bool a_queued = false;
    // Every pass runs one step: RUN is clicked at reads 3 and 4, the G tab
    // at 6 and 7, the state pane at 9 and 10; "a" is pressed at 12, Right
    // held from 14 to 24 (the cycles of reads 14 to 23), Escape pressed
    // once at 30.
    clock.script = [&](int read) {
        auto press_at = [&](int x, int y, int first) {
            mouse.x = x;
            mouse.y = y;
            mouse.buttons = read == first + 1 ? SDL_BUTTON_LMASK : 0;
        };
        if (read <= 4)
            press_at(20, 110, 3);
        else if (read <= 7)
            press_at(301, 332, 6);
        else if (read <= 10)
            press_at(310, 400, 9);
        // What the cycle of the pass before read sampled.
        if (read > 14 && view->inputs[0]->is_down(right)) ++cycles_down;
        if (read == 12) {
            SDL_Event a = test::key_event(SDLK_a);
            SDL_PushEvent(&a);
        }
        // The pass after the push has queued it for the coming cycle.
        if (read == 13) a_queued = !view->inputs[0]->events.is_empty();
        keys->hold(read >= 14 && read < 24 ? std::vector<int>{right} : std::vector<int>{});
        if (read == 30) {
            SDL_Event escape = test::key_event(SDLK_ESCAPE);
            SDL_PushEvent(&escape);
            escaped_at = view->application->cycle_count();
        }
        if (read > 200) {  // the run did not end: end it
            SDL_Event f12 = test::key_event(SDLK_F12);
            SDL_PushEvent(&f12);
        }
        return Uint32(40 * read);
    };
    view->run();
    EXPECT_EQ(view->run_state, RunState::RUN);
    EXPECT_NE(view->selected_script, nullptr);
    EXPECT_TRUE(a_queued) << "a key press after a press on the state pane was lost";
    EXPECT_EQ(cycles_down, 10);
    // The pass that pushed Escape still ran its step; the next one ended.
    EXPECT_EQ(view->application->cycle_count(), escaped_at + 1) << "Escape did not end the run";
}

class PickTest : public DebugViewTest {
protected:
    void SetUp() override
    {
        DebugViewTest::SetUp();
        view = make_view();
        hold_the_camera();
        parent = add_object(world.rock, 40, 20, 0);
        child = glue(parent, 52, 20);
        low = add_object(world.rock, 120, 20, 0);
        later = add_object(world.rock, 124, 20, 0);
        high = add_object(world.rock, 128, 20, 1);
    }
    ObjectInstance* parent;
    ObjectInstance* child;
    ObjectInstance* low;
    ObjectInstance* later;
    ObjectInstance* high;
};

TEST_F(PickTest, the_deepest_last_object_under_the_point_wins)
{
    struct Case {
        const char* name;
        int room_x, room_y;
        ObjectInstance* const* expected;  // null: nothing
    };
    const Case cases[] = {
        {"the parent alone", 42, 25, &parent},
        {"where parent and glued child overlap", 54, 25, &child},
        {"the glued child alone", 66, 25, &child},
        {"one object", 121, 25, &low},
        {"the later of one plane", 126, 25, &later},
        {"the higher plane", 130, 25, &high},
        {"nothing", 90, 25, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectInstance* expected = c.expected ? *c.expected : nullptr;
        EXPECT_EQ(pick_object(*view->game, 100 + c.room_x, c.room_y), expected);
    }

    // Zoom 2 halves the distance from the viewport's drawing.
    viewport()->zoom = 2.0f;
    viewport()->rect.w = 540;
    EXPECT_EQ(pick_object(*view->game, 100 + 2 * 121, 2 * 25), low);
    EXPECT_EQ(pick_object(*view->game, 100 + 2 * 66, 2 * 25), child);
    // A scrolled camera and a moved drawing shift the point alike.
    viewport()->zoom = 1.0f;
    viewport()->draw_x = 110;
    window()->gw_view_x = 80;
    EXPECT_EQ(pick_object(*view->game, 110 + 42, 25), low);
}

TEST_F(PickTest, clicks_outside_the_game_area_keep_the_selection)
{
    ASSERT_TRUE(click(100 + 42, 25));
    ASSERT_EQ(view->selected_object.get(), parent);
    // A viewport over the whole screen whose window is moved so that a rock
    // lies under each point: only the game area picks.
    ObjectInstance* rock = add_object(world.rock, 90, 20, 0);
    viewport()->rect = SDL_Rect{0, 0, 640, 480};
    const int outside[][2] = {{99, 25}, {60, 320}, {200, 400}};
    for (const auto& point : outside) {
        SCOPED_TRACE(point[0]);
        // Screen point to room point (95, 25).
        window()->set_x(point[0] - 100 - 95);
        window()->set_y(point[1] - 25);
        ASSERT_EQ(pick_object(*view->game, point[0], point[1]), rock);
        ASSERT_TRUE(click(point[0], point[1]));
        EXPECT_EQ(view->selected_object.get(), parent);
    }
    window()->set_position(0, 0);
    ASSERT_TRUE(click(100 + 130, 25, SDL_BUTTON_RMASK));
    EXPECT_EQ(view->selected_object.get(), high);
    ASSERT_TRUE(click(100 + 95, 319));
    EXPECT_EQ(view->selected_object.get(), nullptr);
}

TEST_F(DebugViewTest, an_object_removed_by_its_script_drops_selection_tabs_and_pane)
{
    ObjectType* bomb = test::add_type(world.game, "bomb", world.rock->frame_tiles[0]);
    test::add_user_state(bomb, {}, "SEQ ( PAUSE ( INTEGER 2 ) , TERMINATE )");
    world.place_object(world.room, bomb, 200, 20);
    // A hero that keeps its room running, as a game's player does.
    world.hero->active = true;
    world.hero->multiroom = true;
    view = make_view();
    ASSERT_TRUE(click(100 + 204, 25));
    ASSERT_NE(view->selected_object.get(), nullptr);
    EXPECT_EQ(view->selected_object.get()->type, bomb);
    ASSERT_EQ(view->tabs.back().label, "O0");
    int tab_x = 300;
    for (size_t t = 0; t + 1 < view->tabs.size(); t++)
        tab_x += text_width(view->tabs[t].label.c_str(), font) + 10;
    ASSERT_TRUE(click(tab_x + 1, 332));
    ASSERT_NE(view->selected_script, nullptr);
    EXPECT_EQ(view->selected_script, view->selected_object.get()->user_state_scripts[0].get());

    ASSERT_TRUE(click(20, 110));  // RUN
    ASSERT_TRUE(step());
    EXPECT_NE(view->selected_object.get(), nullptr);  // still pausing
    for (int i = 0; i < 5; i++) {
        ASSERT_TRUE(step());
        view->draw_run_frame(screen);  // the inspector and the pane read only what lives
    }
    EXPECT_EQ(view->selected_object.get(), nullptr);
    EXPECT_EQ(view->selected_script, nullptr);
    EXPECT_EQ(view->state_pane->state, nullptr);
    EXPECT_EQ(labels_of(view->tabs), (std::vector<std::string>{"G", "M0", "R1-0"}));
}

// The debugger keeps a selection while the running game still contains it,
// by the same rule as a script's VALID_OBJECT: an object left behind in a
// room that went inactive no longer counts.
TEST_F(DebugViewTest, a_selection_left_in_a_room_gone_inactive_drops_as_a_script_sees_it)
{
    ObjectType* stone = test::add_type(world.game, "stone", world.rock->frame_tiles[0]);
    world.place_object(world.room, stone, 200, 20);
    view = make_view();
    ASSERT_TRUE(click(100 + 204, 25));
    ObjectRef selected = view->selected_object;
    ASSERT_NE(selected.get(), nullptr);
    ASSERT_EQ(selected.get()->type, stone);
    ObjectInstance* holder = view->game->characters.at(0);
    holder->variables.append(new Variable("picked", selected));
    ExecutionContext context;
    context.object = holder;
    context.game = view->game;
    context.application = view->application.get();
    auto valid = test::tree<Condition>("VALID_OBJECT ( VARIABLE 0 picked )");
    EXPECT_TRUE(valid->evaluate(context));

    // Nothing keeps the room running: at the next cycle it goes inactive.
    RoomInstance* room = running_room();
    const int before = cycles();
    ASSERT_TRUE(click_step());
    for (int i = 0; i < 10 && cycles() == before; ++i) ASSERT_TRUE(step());
    ASSERT_GT(cycles(), before);
    ASSERT_TRUE(view->game->maps.at(0)->inactive_rooms.contains(room));
    ASSERT_NE(selected.get(), nullptr);  // alive, in the inactive room
    EXPECT_FALSE(valid->evaluate(context));
    EXPECT_EQ(view->selected_object.get(), nullptr);
}

TEST_F(DebugViewTest, inspector_lines_print_the_object)
{
    test::RunningWorld running;
    ObjectType* hero = running.add_character_type("hero");
    ObjectType* sword = test::add_type(running.game, "sword", test::add_tile(running.game, 0));
    sword->collision_kind = CollisionKind::WEAPON;
    ObjectType* shield = test::add_type(running.game, "shield", test::add_tile(running.game, 0));
    shield->collision_kind = CollisionKind::WEAPON;
    replace_text(&shield->damage_type, "fire");

    ObjectInstance* character = running.add_object(hero, 5, 6);
    character->remainder_x = 40;
    character->remainder_y = -3;
    character->energy = 90;
    character->state = 3;
    character->previous_state = 2;
    character->state_timer = 7;
    character->jump_inertia = 120;
    character->jump_stopped = true;
    character->looking_right_in_ladder = false;
    character->variables.append(new Variable("lives", 3));
    character->variables.append(new Variable("title", "sir"));
    character->variables.append(new Variable("friend", reference_to(character)));
    const std::string story(600, 's');  // lines are not cut
    character->variables.append(new Variable("story", story.c_str()));
    ObjectInstance* a = running.add_object(sword, 0, 0);
    a->damage = 4;
    auto* first = new ObjectInstance(0, 0, -1, sword, running.running_room, nullptr);
    auto* second = new ObjectInstance(0, 0, -1, shield, running.running_room, nullptr);
    first->set_parent(a);
    second->set_parent(a);
    first->glue_part = 0;
    first->glue_hot_spot = 1;
    first->relative_precedence = -2;
    a->glued_children.append(first);
    a->glued_children.append(second);
    ObjectInstance* b = running.add_object(shield, 0, 0);
    b->damage = 9;

    std::vector<std::string> lines = inspector_lines(character);
    const std::vector<std::string> hero_lines = {
        "SELECTED OBJECT: hero(" + address(character) + ")",
        "PARENT: -",
        "GLUED CHILDREN:",
        "INDEPENDENT CHILDREN:",
        "STATE: 3/2 TIMMER: 7",
        "STATE BEFORE SPECIAL: 0",
        "PART TILES: , 0",
        "POSITION: (5,6) + (40,-3)/100",
        "ENERGY: 90",
        "JUMP: INERTIA: 120  STOPPED: true",
        "LOOKING_RIGHT_IN_LADDER: false",
        "VARIABLE lives: 3",
        "VARIABLE title: sir",
        "VARIABLE friend: #OBJ#",
        "VARIABLE story: " + story,
    };
    EXPECT_EQ(lines, hero_lines);

    lines = inspector_lines(a);
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[2], "GLUED CHILDREN: , sword(" + address(first) + ") , shield(" +
                            address(second) + ")");
    EXPECT_EQ(lines.back(), "DAMAGE: 4, TYPE: -");
    EXPECT_EQ(inspector_lines(b).back(), "DAMAGE: 9, TYPE: fire");
    EXPECT_EQ(inspector_lines(first)[1],
              "PARENT: " + address(a) + " -> sword [GLUED TO PART 0(1) + (0,0)] PRECEDENCE: -2");
    EXPECT_EQ(inspector_lines(nullptr), std::vector<std::string>{"SELECTED OBJECT: -"});
}

TEST_F(DebugViewTest, a_saved_replay_holds_only_the_cycles_that_ran)
{
    std::string path = dir.file("debug.rpl");
    view = make_view(ReplayMode::SAVE_REPLAY, path);
    for (int i = 0; i < 5; i++) ASSERT_TRUE(step());
    ASSERT_TRUE(click_step());
    ASSERT_TRUE(click_step());
    for (int i = 0; i < 5; i++) ASSERT_TRUE(step());
    view.reset();
    std::string text = TempDir::read(path);
    size_t first = text.find("NEWCYCLE");
    ASSERT_NE(first, std::string::npos);
    size_t second = text.find("NEWCYCLE", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(text.find("NEWCYCLE", second + 1), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "END\n");

    // Played back: one recorded cycle per STEP, then the end.
    view = make_view(ReplayMode::LOAD_REPLAY, path);
    EXPECT_EQ(view->game->characters.length(), 1);
    for (int i = 0; i < 5; i++) ASSERT_TRUE(step());
    EXPECT_EQ(cycles(), 0);
    ASSERT_TRUE(click_step());
    ASSERT_TRUE(step());
    EXPECT_EQ(cycles(), 1);
    ASSERT_TRUE(click(20, 110));  // RUN
    EXPECT_TRUE(step());
    EXPECT_EQ(cycles(), 2);
    EXPECT_FALSE(step());  // "END"
}

}  // namespace
}  // namespace qrv2
