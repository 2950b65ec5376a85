/*
 * Tests the answers that conditions, read from their text form, give when evaluated in the running
 * script world: logic and comparisons, where evaluation stops, timers, object identity and
 * existence, an object's own flags, keys, room bounds, collisions and sensing. Each test builds a
 * ScriptWorld, takes a context from room_context or object_context, parses texts with
 * tree<Condition> and checks evaluate, and often also the object a condition leaves in the foreign
 * slot. check_cases runs a table of texts against one context, and answers replays a condition
 * from its reset to follow a timer's count. Some tests run twice, once with an application and
 * once alone as in network play, so both ways the running game is asked are covered.
 */
#include "model/script/Condition.h"

#include "foundation/RandomGenerator.h"
#include "model/records/ObjectPlacement.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "tests/runtime/running_rooms.h"
#include "tests/runtime/script/script_world.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::ScriptWorld;
using test::tree;

// One condition text and the answer its evaluation must give.
struct Case {
    std::string text;
    bool expected;
};

// Each case gets a freshly parsed tree, so state such as a timer's count never carries from one
// case to the next; SCOPED_TRACE names the failing text.
void check_cases(const std::vector<Case>& cases, const ExecutionContext& context, Game* game)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto condition = tree<Condition>(c.text, game);
        EXPECT_EQ(condition->evaluate(context), c.expected);
    }
}

// The answers of a condition evaluated again and again from a reset.
std::vector<bool> answers(Condition& condition, const ExecutionContext& context, int times)
{
    // Resetting first makes the sequence start from a zero count whatever was evaluated before,
    // which is why two calls on the same condition must give equal vectors.
    condition.reset();
    std::vector<bool> out;
    for (int i = 0; i < times; ++i) out.push_back(condition.evaluate(context));
    return out;
}

// The table pins the edge rules: AND of no terms is true and OR of none false; an INTEGER never
// equals a STRING, even "3"; ordering an INTEGER against a STRING is false either way round; the
// empty text is found in "a" but not in "".
TEST(ConditionEvaluate, logic_texts_and_comparisons)
{
    ScriptWorld world;
    check_cases(
        {
            {"TRUE", true},
            {"FALSE", false},
            {"NOT ( FALSE )", true},
            {"AND ( )", true},
            {"OR ( )", false},
            {"AND ( TRUE , TRUE , FALSE )", false},
            {"OR ( FALSE , TRUE )", true},
            {"TEST INTEGER 3 = INTEGER 3", true},
            {"TEST INTEGER 3 = STRING \"3\"", false},
            {"TEST STRING \"ab\" = STRING \"ab\"", true},
            {"TEST STRING \"ab\" = STRING \"abc\"", false},
            {"TEST SAMPLE ? = SAMPLE ?", false},  // two missing texts
            {"TEST VARIABLE 0 none = VARIABLE 0 none", false},  // NONE against NONE
            {"TEST INTEGER 4 > INTEGER 3", true},
            {"TEST INTEGER 3 > INTEGER 3", false},
            {"TEST INTEGER 3 >= INTEGER 3", true},
            {"TEST INTEGER -4 < INTEGER 3", true},
            {"TEST INTEGER 3 <= INTEGER 2", false},
            {"TEST STRING \"1\" < INTEGER 2", false},
            {"TEST INTEGER 1 < STRING \"2\"", false},
            {"FIND_SUBSTRING ( STRING \"bc\" , STRING \"abcd\" )", true},
            {"FIND_SUBSTRING ( STRING \"x\" , STRING \"abcd\" )", false},
            {"FIND_SUBSTRING ( STRING \"\" , STRING \"a\" )", true},
            {"FIND_SUBSTRING ( STRING \"\" , STRING \"\" )", false},
            {"FIND_SUBSTRING ( INTEGER 1 , STRING \"1\" )", false},
            {"LOADGAME ( STRING \"slot\" )", false},
            {"SAVEGAME ( STRING \"slot\" )", false},
        },
        world.room_context(), &world.game);
    // A default Condition marked DELETED answers false rather than failing.
    Condition deleted;
    deleted.kind = ConditionKind::DELETED;
    EXPECT_FALSE(deleted.evaluate(world.room_context()));
}

// Evaluation stops where the answer is known: the later terms and operands
// are not evaluated, so their timers do not count and they draw nothing.
TEST(ConditionEvaluate, stops_evaluating_once_the_answer_is_known)
{
    ScriptWorld world;
    ExecutionContext context = world.room_context();
    // AND meets FALSE first and OR meets TRUE first, so the timers in their second terms must keep
    // a count of 0.
    auto guarded = tree<Condition>("AND ( FALSE , TIMMER ( INTEGER 0 ) )");
    auto either = tree<Condition>("OR ( TRUE , TIMMER ( INTEGER 5 ) )");
    guarded->evaluate(context);
    either->evaluate(context);
    EXPECT_EQ(guarded->child_conditions.get(1)->timer_count, 0);
    EXPECT_EQ(either->child_conditions.get(1)->timer_count, 0);

    // The expected generator is seeded 0 to follow the world's generator draw by draw: the two
    // texts below draw nothing, the "=" text draws once, so after one matching draw here both must
    // give the same next number.
    RandomGenerator expected(0);
    // A STRING ordered against anything is already false, and LOADGAME is false here, so neither
    // RANDOM operand may be evaluated.
    for (const char* text : {"TEST STRING \"a\" > RANDOM ( INTEGER 0 , INTEGER 9 )",
                             "LOADGAME ( RANDOM ( INTEGER 0 , INTEGER 9 ) )"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(tree<Condition>(text)->evaluate(context));
    }
    // TEST "=" evaluates both sides whatever the first gives.
    EXPECT_FALSE(tree<Condition>("TEST STRING \"a\" = RANDOM ( INTEGER 0 , INTEGER 9 )")
                     ->evaluate(context));
    // This draw stands for the single draw the "=" text made.
    expected.irandom(0, 9);
    EXPECT_EQ(world.running.generator().irandom(0, 1000000), expected.irandom(0, 1000000));
}

// A timer with count n answers false n times and then true until reset; 0 and negative counts hold
// at once, and a STRING count never holds.
TEST(ConditionEvaluate, a_timer_holds_after_its_count_of_evaluations_until_reset)
{
    ScriptWorld world;
    ExecutionContext context = world.room_context();
    // Each text paired with the answers of its first evaluations after a reset.
    const struct {
        const char* text;
        std::vector<bool> expected;
    } cases[] = {
        {"TIMMER ( INTEGER 3 )", {false, false, false, true, true}},
        {"TIMMER ( INTEGER 0 )", {true, true}},
        {"TIMMER ( INTEGER -2 )", {true}},
        {"TIMMER ( STRING \"3\" )", {false, false, false, false, false}},
        {"NOT ( TIMMER ( INTEGER 1 ) )", {true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto timer = tree<Condition>(c.text);
        // Run twice: the second run, after another reset, must repeat the first exactly.
        EXPECT_EQ(answers(*timer, context, static_cast<int>(c.expected.size())), c.expected);
        EXPECT_EQ(answers(*timer, context, static_cast<int>(c.expected.size())), c.expected);
    }
    // A count of the wrong type does not even advance timer_count.
    auto never = tree<Condition>("TIMMER ( STRING \"3\" )");
    answers(*never, context, 4);
    EXPECT_EQ(never->timer_count, 0);
}

// Objects compared by "=": one that was deleted counts as no object; a
// linked copy in a neighbouring room is the same object.
TEST(ConditionEvaluate, objects_are_equal_as_the_same_or_a_linked_copy_or_both_gone)
{
    // The same checks run with an application and without one.
    for (bool with_application : {false, true}) {
        SCOPED_TRACE(with_application ? "application" : "network play");
        ScriptWorld world(with_application);
        ObjectType* type = world.type("thing");
        ObjectInstance* self = world.add_object(type, 0, 0);
        ObjectInstance* other = world.add_object(type, 16, 0);
        ObjectInstance* copy = world.add_object(type, 32, 0);
        // Appending to other's copies makes copy a linked copy of other; equality then holds from
        // other to copy but not from copy back to other.
        other->copies.append(copy);
        const struct {
            const char* name;
            ObjectRef object;
        } variables[] = {{"me", reference_to(self)},   {"other", reference_to(other)},
                         {"copy", reference_to(copy)}, {"gone1", world.gone(type)},
                         {"gone2", world.gone(type)},  {"nobody", ObjectRef()}};
        // The references become self's own variables, read by VARIABLE 0 in self's context.
        for (const auto& v : variables) self->variables.append(new Variable(v.name, v.object));
        check_cases(
            {
                {"TEST VARIABLE 0 me = VARIABLE 0 me", true},
                {"TEST VARIABLE 0 me = VARIABLE 0 other", false},
                {"TEST VARIABLE 0 other = VARIABLE 0 copy", true},
                {"TEST VARIABLE 0 copy = VARIABLE 0 other", false},  // only a's copies count
                {"TEST VARIABLE 0 gone1 = VARIABLE 0 gone2", true},
                {"TEST VARIABLE 0 gone1 = VARIABLE 0 nobody", true},
                {"TEST VARIABLE 0 gone1 = VARIABLE 0 me", false},
                {"VALID_OBJECT ( VARIABLE 0 other )", true},
                {"VALID_OBJECT ( VARIABLE 0 gone1 )", false},
                {"VALID_OBJECT ( VARIABLE 0 nobody )", false},
                {"VALID_OBJECT ( STRING \"other\" )", false},
            },
            world.object_context(self), &world.game);
        // With neither application nor game there is nothing to ask, so even a live object is not
        // valid.
        ExecutionContext bare;  // no application, no game: nothing to ask
        bare.object = self;
        check_cases({{"VALID_OBJECT ( VARIABLE 0 other )", false}}, bare, &world.game);
    }
}

// Each row is checked four ways that must agree: VALID_OBJECT, equality with an empty reference, a
// DOT read and a DOT write.
TEST(ConditionEvaluate, an_object_exists_as_a_character_in_an_active_room_or_in_an_interface)
{
    for (bool with_application : {false, true}) {
        SCOPED_TRACE(with_application ? "application" : "network play");
        ScriptWorld world(with_application);
        ObjectType* thing = world.type("thing");
        // Every thing gets a tag of 1, so a DOT read shows INTEGER 1 only where the object exists,
        // and a write of 5 sticks only there.
        thing->variables.append(new Variable("tag", 1));
        // Always active and multiroom: it keeps the world's room running.
        ObjectType* keeper = world.type("keeper");
        keeper->active = keeper->multiroom = true;
        world.add_object(keeper, 8, 8);
        ObjectInstance* self = world.add_object(thing, 0, 0);
        ObjectInstance* awake = world.add_object(thing, 16, 0);
        ObjectInstance* awake_child = test::add_child(awake, thing, false);
        // A second room, run and then left to go inactive, holds the objects that should stop
        // counting.
        RoomInstance* far = world.run_room(world.add_room(10, 10));
        ObjectInstance* asleep = test::join(far, 0, thing, 8, 8);
        ObjectInstance* asleep_child = test::add_child(asleep, thing, true);
        ObjectInstance* player = test::join(far, 0, thing, 4, 4);
        // The player is made a character with a null name entry, so it still counts although its
        // room goes inactive.
        world.running.characters.append(player);
        world.running.player_names.append(nullptr);
        ObjectInstance* player_child = test::add_child(player, thing, false);
        // A multiroom object of the far room, and its child, which is not.
        ObjectType* roamer = world.type("roamer");
        roamer->multiroom = true;
        ObjectInstance* source = test::join(far, 0, roamer, 8, 8);
        test::add_child(source, thing, false);
        // The interface object is given a tag of its own so the DOT checks apply to it too.
        ObjectInstance* shown = test::add_game_window(world.game, world.running);
        shown->variables.append(new Variable("tag", 1));
        // Nothing keeps the far room running: it goes inactive.
        world.running_map->cycle(nullptr, 0);
        ASSERT_TRUE(world.running_map->inactive_rooms.contains(far));
        // Its linked copy in the active room holds a copy of the child,
        // which lives there with the copy.
        ObjectInstance* copy = world.add_object(roamer, 32, 0);
        copy->link(source);
        copy->sync_copy(source);
        ASSERT_EQ(copy->independent_children.length(), 1);
        ObjectInstance* copy_child = copy->independent_children.get(0);
        ASSERT_EQ(copy_child->room, world.running_room);

        // CREATEOBJECT leaves the new object in the room context's foreign slot, here made, before
        // any cycle has joined it to the room.
        ObjectRef made;
        ExecutionContext room = world.room_context();
        room.foreign_slot = &made;
        running_copy(*tree<Action>(
            "CREATEOBJECT ( STRING \"thing\" , INTEGER 0 , INTEGER 0 , INTEGER 0 )", &world.game))
            ->execute(room);
        ASSERT_NE(made.get(), nullptr);
        // them is repointed at each row's object; nobody stays empty for the equality check.
        auto* them = new Variable("them", ObjectRef());
        self->variables.append(them);
        self->variables.append(new Variable("nobody", ObjectRef()));
        const struct {
            const char* name;
            ObjectRef object;
            bool exists;
        } rows[] = {
            {"in an active room", reference_to(awake), true},
            {"a child in an active room", reference_to(awake_child), true},
            {"in a room gone inactive", reference_to(asleep), false},
            {"a child in a room gone inactive", reference_to(asleep_child), false},
            {"a character in a room gone inactive", reference_to(player), true},
            {"a character's child in a room gone inactive", reference_to(player_child), true},
            {"a child under a linked copy in an active room", reference_to(copy_child), true},
            {"in an interface", reference_to(shown), true},
            {"just created, not joined yet", made, false},
            {"deleted", world.gone(thing), false},
        };
        // Each row expects VALID_OBJECT to match exists, equality with nobody its opposite, the
        // read to give the tag or NONE and the write to reach only existing objects.
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            them->set_object(row.object);
            ExecutionContext context = world.object_context(self);
            EXPECT_EQ(tree<Condition>("VALID_OBJECT ( VARIABLE 0 them )")->evaluate(context),
                      row.exists);
            EXPECT_EQ(tree<Condition>("TEST VARIABLE 0 them = VARIABLE 0 nobody")->evaluate(context),
                      !row.exists);
            auto read = tree<Value>("DOT ( VARIABLE 0 them , STRING \"tag\" )");
            EXPECT_EQ(test::evaluate(*read, context).shown(), row.exists ? "INTEGER 1" : "NONE");
            running_copy(*tree<Action>("SET DOT ( VARIABLE 0 them , STRING \"tag\" ) = INTEGER 5"))
                ->execute(context);
            // For rows with a live pointer, contains_object must agree and the tag must be 5 only
            // if the write landed; it is put back to 1 so later rows start alike.
            if (ObjectInstance* object = row.object.get()) {
                // The debugger keeps a selection by the same rule.
                EXPECT_EQ(world.running.contains_object(object), row.exists);
                int tag = 0;
                object->get_variable("tag", &tag, nullptr, nullptr);
                EXPECT_EQ(tag, row.exists ? 5 : 1);
                object->set_int_variable("tag", 1);
            }
        }
        // Once its room's cycle admits it, the new object exists.
        world.running_room->cycle(nullptr, 0);
        EXPECT_TRUE(world.running.contains_object(made.get()));
    }
}

// Both flags come from the object in the context, not from the script.
TEST(ConditionEvaluate, invincibility_and_ladders_are_the_objects_own)
{
    ObjectPlacement ladder;  // outlives the object that stands on it
    ScriptWorld world;
    ObjectInstance* self = world.add_object(world.type("hero"), 0, 0);
    ExecutionContext context = world.object_context(self);
    check_cases({{"INVINCIBLE", false}, {"INLADDER", false}}, context, &world.game);
    // Any invincible_script at all, even an empty Action, makes INVINCIBLE true.
    self->invincible_script = std::make_unique<Action>();
    self->ladder = &ladder;
    check_cases({{"INVINCIBLE", true}, {"INLADDER", true}}, context, &world.game);
    // A room context has no object, so both answer false.
    check_cases({{"INVINCIBLE", false}, {"INLADDER", false}}, world.room_context(), &world.game);
}

// Keys pressed: the object's own key slots, any key, codes outside the key
// picture and the input states the object is steered by.
TEST(ConditionEvaluate, keys_are_tested_in_the_searched_input_states)
{
    // first holds key 273 just pressed and second key 100 held from before: KEYPRESS asks for a
    // fresh press, KEYPRESSED for any held key.
    ScriptWorld world;
    auto first = test::quiet_input();
    auto second = test::quiet_input();
    InputState* states[] = {first.get(), second.get()};
    ObjectInstance* self = world.add_object(world.type("hero"), 0, 0);
    self->key_up = 273;
    self->key_fire4 = -1;  // any key
    first->set_key(273, 1, 0);   // went down now
    second->set_key(100, 1, 1);  // held since before

    ExecutionContext context = world.object_context(self);
    // With input_index left alone, both states are searched.
    context.input_states = states;
    context.input_count = 2;
    check_cases(
        {
            {"KEYPRESS ( INTEGER 273 )", true},
            {"KEYPRESSED ( INTEGER 273 )", true},
            {"KEYPRESS ( INTEGER -3 )", true},
            {"KEYPRESS ( INTEGER -4 )", false},
            {"KEYPRESS ( INTEGER -8 )", true},
            {"KEYPRESS ( INTEGER -9 )", true},
            {"KEYPRESS ( INTEGER -20 )", true},
            {"KEYPRESS ( INTEGER 100 )", false},
            {"KEYPRESSED ( INTEGER 100 )", true},
            {"KEYPRESSED ( INTEGER 100000 )", false},
            {"KEYPRESSED ( STRING \"a\" )", false},
        },
        context, &world.game);

    // Steered by state 1: only its keys count; an index outside the states,
    // none.
    self->input_index = 1;
    // With input_index 1 only the second state counts: 273 is no longer seen, 100 still is.
    check_cases({{"KEYPRESSED ( INTEGER 273 )", false},
                 {"KEYPRESSED ( INTEGER 100 )", true},
                 {"KEYPRESS ( INTEGER -9 )", false}},
                context, &world.game);
    // Indexes past the two states, and a negative one other than the default, find no state and so
    // no key.
    for (int index : {2, 7, -5}) {
        self->input_index = index;
        check_cases({{"KEYPRESSED ( INTEGER -9 )", false}}, context, &world.game);
    }

    // Without input states, or without an object for its own keys.
    self->input_index = -1;
    // With no states at all, even the key pressed in the first state is not seen.
    context.input_count = 0;
    check_cases({{"KEYPRESSED ( INTEGER 273 )", false}}, context, &world.game);
    // A room script has no object, so codes naming an object's own key slots answer false while
    // plain key codes still search the states.
    ExecutionContext room_script = world.room_context();
    room_script.input_states = states;
    room_script.input_count = 2;
    check_cases({{"KEYPRESS ( INTEGER -3 )", false}, {"KEYPRESS ( INTEGER 273 )", true}},
                room_script, &world.game);
}

// The room is 64 by 64 pixels; the object's box is 16 by 16 from its
// position. Offsets are hundredths of a pixel added to the remainders.
TEST(ConditionEvaluate, inside_the_room_wholly_or_partly_with_or_without_children)
{
    // The box spans x 47 to 62 and y 10 to 25 of the 64 by 64 room. An offset of 99 moves it under
    // one pixel; 100 makes x 48 and its right edge 64, outside. Up 1000 puts y at 0, up 1100 at
    // -1. Left 6300 makes x -16 so one column remains; 6400 leaves none.
    ScriptWorld world;
    ObjectType* type = world.type("box");
    ObjectInstance* self = world.add_object(type, 47, 10);
    ExecutionContext context = world.object_context(self);
    check_cases(
        {
            {"INSIDE_ROOM ( INTEGER 0 , INTEGER 0 )", true},
            {"INSIDE_ROOM ( INTEGER 99 , INTEGER 0 )", true},
            {"INSIDE_ROOM ( INTEGER 100 , INTEGER 0 )", false},  // right = W
            {"INSIDE_ROOM ( INTEGER 0 , INTEGER -1000 )", true},
            {"INSIDE_ROOM ( INTEGER 0 , INTEGER -1100 )", false},
            {"PARTIALLY_INSIDE_ROOM ( INTEGER -6300 , INTEGER 0 )", true},  // right = 0
            {"PARTIALLY_INSIDE_ROOM ( INTEGER -6400 , INTEGER 0 )", false},
            {"PARTIALLY_INSIDE_ROOM ( INTEGER 1600 , INTEGER 0 )", true},  // left = 63
            {"PARTIALLY_INSIDE_ROOM ( INTEGER 1700 , INTEGER 0 )", false},
            {"INSIDE_ROOM ( STRING \"0\" , INTEGER 0 )", false},
        },
        context, &world.game);

    // 50 already held plus 50 added makes a whole pixel, so the box moves to x 48 and no longer
    // fits.
    self->remainder_x = 50;  // half a pixel already on the way
    check_cases({{"INSIDE_ROOM ( INTEGER 50 , INTEGER 0 )", false}}, context, &world.game);
    self->remainder_x = 0;

    // The child spans x 60 to 75, past the right edge: the plain kinds ignore it, the H_ kinds
    // include it.
    auto* child = new ObjectInstance(60, 10, -1, type, world.running_room, nullptr);
    self->add_child(child, true);
    check_cases({{"INSIDE_ROOM ( INTEGER 0 , INTEGER 0 )", true},
                 {"H_INSIDE_ROOM ( INTEGER 0 , INTEGER 0 )", false},
                 {"H_PARTIALLY_INSIDE_ROOM ( INTEGER -6300 , INTEGER 0 )", true},
                 {"PARTIALLY_INSIDE_ROOM ( INTEGER -6400 , INTEGER 0 )", false}},
                context, &world.game);

    // With horizontal wrapping the right edge stops counting, but 100 pixels down still leaves the
    // room.
    world.room->h_circular = true;
    check_cases({{"INSIDE_ROOM ( INTEGER 100 , INTEGER 0 )", true},
                 {"INSIDE_ROOM ( INTEGER 0 , INTEGER 10000 )", false}},
                context, &world.game);
    // With both ways wrapping any offset stays inside; a room script has no box, so it answers
    // false.
    world.room->v_circular = true;
    check_cases({{"INSIDE_ROOM ( INTEGER 100000 , INTEGER 100000 )", true}}, context, &world.game);
    check_cases({{"INSIDE_ROOM ( INTEGER 0 , INTEGER 0 )", false}}, world.room_context(),
                &world.game);
}

// The collision kinds ask the map's pixel tests: every object here is a
// 16 by 16 square that collides on every pixel. Offsets are hundredths of a
// pixel.
TEST(ConditionEvaluate, collisions_answer_from_the_pixel_tests_of_the_moved_object)
{
    // The hero spans 0 to 15 each way, the floor y 32 to 47, the wall x 22 to 37 and the coin y
    // -24 to -9, so 17 pixels down reaches the floor and 7 right reaches the wall while 6 do not.
    ScriptWorld world;
    world.tile->set_collision_mode(TileCollisionMode::FULL, nullptr);
    ObjectInstance* self = world.add_object(world.type("hero"), 0, 0);
    ObjectInstance* floor = world.add_object(world.type("floor", CollisionKind::SOLID_SFC), 0, 32);
    ObjectType* wall_type = world.type("wall", CollisionKind::SOLID);
    wall_type->active = true;  // a static SOLID would count only as a placement
    ObjectInstance* wall = world.add_object(wall_type, 22, 0);
    ObjectInstance* coin = world.add_object(world.type("coin", CollisionKind::ITEM), 0, -24);
    // The tail is taken out of the room's own list and glued to the hero at x -16, so it moves
    // only as the hero's child.
    ObjectInstance* child = world.add_object(world.type("tail"), 0, 0);
    world.running_room->objects[0].remove_item(child);
    self->add_child(child, true);  // glued 16 pixels left of the hero
    child->previous_x = -16;
    child->set_x(-16);
    world.running_room->cycle(nullptr, 0);  // fills the collision grid

    ObjectRef slot = reference_to(self);
    // The hero's own slot receives the object met by the COLLISION_WITH_OBJECT texts.
    ExecutionContext context = world.object_context(self, &slot);
    check_cases(
        {
            {"COLLISION ( INTEGER 0 , INTEGER 100 )", false},
            {"COLLISION ( INTEGER 0 , INTEGER 1700 )", true},   // onto the floor
            {"COLLISION ( INTEGER 700 , INTEGER 0 )", true},    // into the wall
            {"COLLISION ( INTEGER 600 , INTEGER 0 )", false},   // next to it
            {"COLLISION ( INTEGER 0 , INTEGER -1700 )", false}, // an ITEM does not block
            {"COLLISION ( INTEGER 1600 , INTEGER 1700 )", false},
            {"H_COLLISION ( INTEGER 1600 , INTEGER 1700 )", true},  // the tail meets the floor
        },
        context, &world.game);
    // Already standing in the floor, moving down is not stopped by it.
    self->set_y(20);
    check_cases({{"COLLISION ( INTEGER 0 , INTEGER 100 )", false}}, context, &world.game);
    self->set_y(0);

    // Each text is paired with the object it must leave in the slot, or null where it answers
    // false.
    const std::vector<std::pair<std::string, ObjectInstance*>> found = {
        {"COLLISION_WITH_OBJECT ( STRING \"solid\" , INTEGER 700 , INTEGER 0 , TRUE )", wall},
        {"COLLISION_WITH_OBJECT ( STRING \"item\" , INTEGER 0 , INTEGER -1000 , TRUE )", coin},
        {"COLLISION_WITH_OBJECT ( STRING \"item\" , INTEGER 0 , INTEGER -1000 , FALSE )", nullptr},
        {"COLLISION_WITH_OBJECT ( STRING \"stone\" , INTEGER 700 , INTEGER 0 , TRUE )", nullptr},
        // Only the H_ kind takes the tail along.
        {"COLLISION_WITH_OBJECT ( STRING \"solid_sfc\" , INTEGER 1600 , INTEGER 1700 , TRUE )",
         nullptr},
        {"H_COLLISION_WITH_OBJECT ( STRING \"solid_sfc\" , INTEGER 1600 , INTEGER 1700 , TRUE )",
         floor},
    };
    for (const auto& [text, object] : found) {
        SCOPED_TRACE(text);
        // The slot is preset to the hero, so each text must overwrite it, clearing it on a false
        // answer.
        slot = reference_to(self);
        EXPECT_EQ(tree<Condition>(text)->evaluate(context), object != nullptr);
        EXPECT_EQ(slot.get(), object);
    }
    // A room script has no moving object, so no collision is found.
    ExecutionContext room_script = world.room_context();
    check_cases({{"COLLISION ( INTEGER 0 , INTEGER 1700 )", false}}, room_script, &world.game);
}

TEST(ConditionEvaluate, a_collision_slot_reads_empty_once_the_object_met_is_gone_and_replaced)
{
    ScriptWorld world;
    world.tile->set_collision_mode(TileCollisionMode::FULL, nullptr);
    ObjectInstance* self = world.add_object(world.type("hero"), 0, 0);
    ObjectType* coin_type = world.type("coin", CollisionKind::ITEM);
    // The coin lives in storage of the test's own, so that the object made
    // after it takes its address in every build (sanitizers included).
    void* storage = ::operator new(sizeof(ObjectInstance));
    // Every coin is built in the same storage and added to layer 0's object and cycled lists.
    auto place = [&](int tag) {
        auto* object = new (storage) ObjectInstance(0, 0, -1, coin_type, world.running_room, nullptr);
        object->variables.append(new Variable("tag", tag));
        world.running_room->objects[0].append(object);
        world.running_room->cycled[0].append(object);
        return object;
    };
    // Removes the object from room, game and map, then destroys it while keeping the storage for
    // the next coin.
    auto take_away = [&](ObjectInstance* object) {
        world.running_room->remove_object(object);
        world.running.forget_tree(object);
        world.running_map->forget_object(object);
        object->~ObjectInstance();
    };
    ObjectInstance* coin = place(1);
    world.running_room->cycle(nullptr, 0);  // fills the collision grid

    ObjectRef slot;
    ExecutionContext context = world.object_context(self, &slot);
    ASSERT_TRUE(tree<Condition>(
                    "COLLISION_WITH_OBJECT ( STRING \"item\" , INTEGER 0 , INTEGER 0 , TRUE )")
                    ->evaluate(context));
    ASSERT_EQ(slot.get(), coin);
    // VARIABLE 4 reads from the object in the foreign slot, here the coin's tag of 1.
    ASSERT_EQ(test::evaluate(*tree<Value>("VARIABLE 4 tag"), context).shown(), "INTEGER 1");

    take_away(coin);
    ObjectInstance* successor = place(7);
    // The successor sits at the coin's address, yet the slot reads null and its variable NONE: a
    // reference does not revive for a new object at a reused address.
    ASSERT_EQ(static_cast<void*>(successor), static_cast<void*>(coin));
    EXPECT_EQ(slot.get(), nullptr);
    EXPECT_EQ(test::evaluate(*tree<Value>("VARIABLE 4 tag"), context).shown(), "NONE");
    EXPECT_FALSE(tree<Condition>("VALID_OBJECT ( VARIABLE 4 this )")->evaluate(context));

    // The successor is destroyed in place and only then is the raw storage freed.
    take_away(successor);
    ::operator delete(storage);
}

// A sensing text and the object it must leave in the foreign slot.
struct SenseCase {
    std::string text;
    ObjectInstance* found;  // left in the foreign slot; null for a false answer
};

// The room is 64 pixels square; every object is 16 by 16 from its position.
TEST(ConditionEvaluate, sensing_finds_the_first_object_in_the_rectangle_that_passes)
{
    // The last argument places each object on a layer: hero, wall and floor on 1, coin on 2, far
    // on 3.
    ScriptWorld world;
    ObjectInstance* self =
        world.add_object(world.type("hero", CollisionKind::CHARACTER), 20, 20, 1);
    ObjectInstance* wall = world.add_object(world.type("wall", CollisionKind::SOLID), 0, 20, 1);
    ObjectInstance* floor =
        world.add_object(world.type("floor", CollisionKind::SOLID_SFC), 40, 40, 1);
    ObjectInstance* coin = world.add_object(world.type("coin", CollisionKind::ITEM), 40, 0, 2);
    ObjectInstance* far = world.add_object(world.type("coin", CollisionKind::ITEM), 60, 60, 3);
    coin->variables.append(new Variable("worth", 5));
    far->variables.append(new Variable("worth", 1));
    // Giving layer 3 a horizontal speed makes it a parallax plane, so far is never a candidate.
    world.room->h_speed[3] = 50;  // a parallax plane is never sensed

    ObjectRef slot;
    ExecutionContext context = world.object_context(self, &slot);
    // Offsets are from the hero at 20, 20: the first rectangle spans x 4 to 19 and y 20 to 35,
    // meeting only the wall; the third spans x 40 on and y 20 on, leaving out the wall and finding
    // the floor.
    const std::vector<SenseCase> cases = {
        // Relative to the object: the square to its left.
        {"SENSE_OBJECT ( STRING \"solid\" , INTEGER -16 , INTEGER 0 , INTEGER 16 , INTEGER 16 , "
         "TRUE )",
         wall},
        {"SENSE_OBJECT ( STRING \"solid_sfc\" , INTEGER -20 , INTEGER -20 , INTEGER 64 , "
         "INTEGER 64 , TRUE )",
         wall},
        {"SENSE_OBJECT ( STRING \"solid_sfc\" , INTEGER 20 , INTEGER 0 , INTEGER 44 , INTEGER 44 "
         ", TRUE )",
         floor},
        {"SENSE_OBJECT ( STRING \"weapon ladder\" , INTEGER -20 , INTEGER -20 , INTEGER 64 , "
         "INTEGER 64 , TRUE )",
         nullptr},
        {"SENSE_OBJECT ( STRING \"stone\" , INTEGER -20 , INTEGER -20 , INTEGER 64 , INTEGER 64 , "
         "TRUE )",
         nullptr},
        {"SENSE_OBJECT ( STRING \"character\" , INTEGER -20 , INTEGER -20 , INTEGER 64 , "
         "INTEGER 64 , TRUE )",
         nullptr},  // never itself
        {"SENSE_OBJECT ( STRING \"solid\" , INTEGER -16 , INTEGER 0 , INTEGER 16 , INTEGER 16 , "
         "FALSE )",
         nullptr},
        {"SENSE_SPECIFIC_OBJECT ( STRING \"coin\" , INTEGER -20 , INTEGER -20 , INTEGER 64 , "
         "INTEGER 64 , TEST VARIABLE 4 worth > INTEGER 2 )",
         coin},
        {"SENSE_SPECIFIC_OBJECT ( STRING \"coin\" , INTEGER -20 , INTEGER -20 , INTEGER 64 , "
         "INTEGER 64 , TEST VARIABLE 4 worth < INTEGER 2 )",
         nullptr},  // far sits in the parallax plane
        {"SENSE_SPECIFIC_OBJECT ( STRING \"coin\" , INTEGER -20 , INTEGER -20 , INTEGER 64 , "
         "INTEGER 64 , KEYPRESSED ( INTEGER -9 ) )",
         nullptr},  // no input for the candidates
        {"SENSE_SPECIFIC_OBJECT ( STRING \"Coin\" , INTEGER -20 , INTEGER -20 , INTEGER 64 , "
         "INTEGER 64 , TRUE )",
         nullptr},
    };
    // Input is given to the context so the KEYPRESSED case shows that the candidates are still
    // judged without it.
    auto keys = test::quiet_input();
    keys->set_key(5, 1, 0);
    InputState* states[] = {keys.get()};
    context.input_states = states;
    context.input_count = 1;
    for (const SenseCase& c : cases) {
        SCOPED_TRACE(c.text);
        slot = reference_to(self);  // something left over from before
        EXPECT_EQ(tree<Condition>(c.text)->evaluate(context), c.found != nullptr);
        EXPECT_EQ(slot.get(), c.found);
    }
    // An operand of the wrong type answers false and changes nothing.
    auto failed = tree<Condition>("SENSE_SPECIFIC_OBJECT ( STRING \"coin\" , INTEGER 0 , "
                                  "INTEGER 0 , INTEGER 64 , STRING \"64\" , TRUE )");
    slot = reference_to(self);
    EXPECT_FALSE(failed->evaluate(context));
    EXPECT_EQ(slot.get(), self);

    // A room script's rectangle is in room pixels; without a slot of its
    // own the answer is the same.
    ExecutionContext room_script = world.room_context();
    // The room's rectangle 0, 20, 1 by 1 touches the wall's corner, and the wall is left in the
    // running room's own foreign slot.
    auto square = tree<Condition>("SENSE_OBJECT ( STRING \"solid\" , INTEGER 0 , INTEGER 20 , "
                                  "INTEGER 1 , INTEGER 1 , TRUE )");
    EXPECT_TRUE(square->evaluate(room_script));
    EXPECT_EQ(world.running_room->foreign.get(), wall);
    // Without any slot the answer is still true.
    room_script.foreign_slot = nullptr;
    EXPECT_TRUE(square->evaluate(room_script));
}

// The hero is at 0, 20 and the wall spans x 56 to 71 and y 20 to 35 of the 64 pixel room.
TEST(ConditionEvaluate, sensing_reaches_across_the_edges_of_a_wrapping_room)
{
    ScriptWorld world;
    ObjectInstance* self = world.add_object(world.type("hero"), 0, 20);
    ObjectInstance* across = world.add_object(world.type("wall", CollisionKind::SOLID), 56, 20);
    ObjectRef slot;
    ExecutionContext context = world.object_context(self, &slot);
    // x -4 to -1 lies left of the room and reaches the wall only when the room wraps horizontally
    // to x 60 to 63.
    auto left = tree<Condition>("SENSE_OBJECT ( STRING \"solid\" , INTEGER -4 , INTEGER 0 , "
                                "INTEGER 4 , INTEGER 4 , TRUE )");
    // y 80 to 87 lies below the room; with vertical wrapping it becomes y 16 to 23, which meets
    // the wall.
    auto below = tree<Condition>("SENSE_OBJECT ( STRING \"solid\" , INTEGER 56 , INTEGER 60 , "
                                 "INTEGER 4 , INTEGER 8 , TRUE )");
    EXPECT_FALSE(left->evaluate(context));
    EXPECT_FALSE(below->evaluate(context));
    world.room->h_circular = true;
    EXPECT_TRUE(left->evaluate(context));
    EXPECT_EQ(slot.get(), across);
    EXPECT_FALSE(below->evaluate(context));
    world.room->v_circular = true;
    EXPECT_TRUE(below->evaluate(context));
}

}  // namespace
}  // namespace qrv2
