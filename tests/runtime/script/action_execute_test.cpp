#include "model/script/Action.h"

#include "foundation/RandomGenerator.h"
#include "model/records/ObjectType.h"
#include "model/script/Variable.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/Viewport.h"
#include "model/records/ObjectPlacement.h"
#include "tests/runtime/script/actions_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace qrv2 {
namespace {

using test::ActionWorld;
using test::mark;

// Runs a script in self's context, one call per cycle, and tells what
// happened in which call: every mark left, with the call's number ("a1"),
// and "=n" for the call in which the script finished; nothing more when it
// has not finished after max_calls calls.
std::string trace(ActionWorld& world, const std::string& text, int max_calls = 8)
{
    std::unique_ptr<Action> action = world.script(text);
    ExecutionContext context = world.object_context();
    std::string out;
    for (int call = 1; call <= max_calls; ++call) {
        int before = world.self->variables.length();
        bool finished = action->execute(context);
        for (int i = before; i < world.self->variables.length(); ++i)
            out += (out.empty() ? "" : " ") + std::string(world.self->variables.get(i)->name()) +
                   std::to_string(call);
        if (finished) return out + (out.empty() ? "=" : " =") + std::to_string(call);
    }
    return out;
}

// Script text with marks: "M(a)" stands for the action that leaves mark a.
std::string with_marks(std::string text)
{
    for (size_t at = text.find("M("); at != std::string::npos; at = text.find("M(")) {
        size_t end = text.find(')', at);
        text.replace(at, end - at + 1, mark(text.substr(at + 2, end - at - 2).c_str()));
    }
    return text;
}

struct FlowCase {
    std::string script;
    const char* trace;
};

// n counts up in the loops below: a variable of self that starts at 0.
const char* const count_up = "SET VARIABLE 0 n = ADD ( VARIABLE 0 n , INTEGER 1 )";

TEST(ActionExecute, control_flow_runs_its_parts_in_the_calls_that_each_kind_gives)
{
    const std::string inc = count_up;
    const FlowCase cases[] = {
        {"NONE", "=1"},
        {"GAMEMODE ( INTEGER 1 , INTEGER 2 )", "=1"},
        // SEQ: each element needs a call of its own.
        {"SEQ (  )", "=1"},
        {"SEQ ( M(a) , M(b) )", "a1 b2 =2"},
        {"SEQ ( PAUSE ( INTEGER 2 ) , M(a) , M(b) )", "a3 b4 =4"},
        // PARALLEL: a finished element is not run again.
        {"PARALLEL ( PAUSE ( INTEGER 2 ) , PAUSE ( INTEGER 4 ) )", "=4"},
        {"PARALLEL ( M(a) , PAUSE ( INTEGER 3 ) , M(b) )", "a1 b1 =3"},
        {"PARALLEL ( SEQ ( PAUSE ( INTEGER 2 ) , M(a) ) , M(b) )", "b1 a3 =3"},
        // IF: the branch the first test chose runs to its end.
        {"IF ( TRUE ) M(a) ELSE M(b)", "a1 =1"},
        {"IF ( FALSE ) M(a) ELSE M(b)", "b1 =1"},
        {"IF ( TRUE ) SEQ ( PAUSE ( INTEGER 2 ) , M(a) ) ELSE M(b)", "a3 =3"},
        // WHILE: tested at the start of each iteration only.
        {"WHILE ( FALSE ) { M(a) }", "=1"},
        {"WHILE ( TEST VARIABLE 0 n < INTEGER 2 ) { SEQ ( " + inc + " , M(a) ) }",
         "a2 a4 =5"},
        // DO: the body first, the test when it has finished.
        {"DO { M(a) } WHILE ( FALSE )", "a1 =1"},
        {"DO { SEQ ( " + inc + " , M(a) ) } WHILE ( TEST VARIABLE 0 n < INTEGER 2 )",
         "a2 a4 =4"},
        // WHILE_ELSE: the ELSE branch once the test fails, then to its end.
        {"WHILE_ELSE ( FALSE ) { M(a) } ELSE { M(b) }", "b1 =1"},
        {"WHILE_ELSE ( TEST VARIABLE 0 n < INTEGER 1 ) { SEQ ( " + inc +
             " , M(a) ) } ELSE { SEQ ( M(b) , M(c) ) }",
         "a2 b3 c4 =4"},
        // PAUSE: finished in the n-th call; never without a number.
        {"PAUSE ( INTEGER 3 )", "=3"},
        {"PAUSE ( INTEGER 1 )", "=1"},
        {"PAUSE ( INTEGER 0 )", "=1"},
        {"PAUSE ( INTEGER -4 )", "=1"},
        {"PAUSE ( STRING \"3\" )", ""},
        {"SEQ ( PAUSE ( STRING \"3\" ) , M(a) )", ""},
        // ATOMIC: the whole body within one call.
        {"ATOMIC ( PAUSE ( INTEGER 25 ) )", "=1"},
        {"ATOMIC ( SEQ ( M(a) , PAUSE ( INTEGER 3 ) , M(b) ) )", "a1 b1 =1"},
        {"SEQ ( ATOMIC ( SEQ ( M(a) , M(b) ) ) , M(c) )", "a1 b1 c2 =2"},
        // CASE: the first branch whose value equals, else finished at once.
        {"CASE ( INTEGER 2 ) { INTEGER 1 M(a) , INTEGER 2 M(b) , INTEGER 2 M(c) }", "b1 =1"},
        {"CASE ( INTEGER 9 ) { INTEGER 1 M(a) , INTEGER 2 M(b) }", "=1"},
        {"CASE ( STRING \"2\" ) { INTEGER 2 M(a) }", "=1"},
        {"CASE ( INTEGER 2 ) { STRING \"2\" M(a) , INTEGER 2 M(b) }", "b1 =1"},
        {"CASE ( INTEGER 1 ) { INTEGER 1 SEQ ( M(a) , M(b) ) }", "a1 b2 =2"},
        // RANDOM_CASE without a positive weight finishes without a branch.
        {"RANDOM_CASE {  }", "=1"},
        {"RANDOM_CASE { INTEGER 0 M(a) }", "=1"},
        {"RANDOM_CASE { INTEGER -2 M(a) , INTEGER 1 M(b) }", "=1"},
        {"RANDOM_CASE { INTEGER 0 M(a) , INTEGER 5 SEQ ( M(b) , M(c) ) }", "b1 c2 =2"},
        {"RANDOM_CASE { STRING \"9\" M(a) , INTEGER 1 M(b) }", "b1 =1"},
        // TERMINATE finishes; the object goes after the cycle.
        {"SEQ ( TERMINATE , M(a) )", "a2 =2"},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.script);
        ActionWorld world;
        world.self->variables.append(new Variable("n", 0));
        EXPECT_EQ(trace(world, with_marks(c.script)), c.trace);
    }
}

TEST(ActionExecute, a_kind_outside_the_table_never_finishes)
{
    ActionWorld world;
    Action action;
    action.kind = ActionKind::DELETED;
    action.reset();
    ExecutionContext context = world.object_context();
    for (int call = 1; call <= 3; ++call) EXPECT_FALSE(action.execute(context));
    EXPECT_EQ(action.tick_count, 3);
}

TEST(ActionExecute, atomic_gives_up_after_a_bounded_number_of_rounds_and_goes_on_later)
{
    ActionWorld world;
    ExecutionContext context = world.object_context();
    // A body that cannot finish within one cycle.
    std::unique_ptr<Action> endless = world.script("ATOMIC ( WHILE ( TRUE ) { NONE } )");
    EXPECT_FALSE(endless->execute(context));
    EXPECT_FALSE(endless->execute(context));

    // The next call continues the count of the body where the last stopped.
    std::unique_ptr<Action> long_pause = world.script("ATOMIC ( PAUSE ( INTEGER 15000 ) )");
    EXPECT_FALSE(long_pause->execute(context));
    EXPECT_EQ(long_pause->child_actions.get(0)->tick_count, 10000);
    EXPECT_TRUE(long_pause->execute(context));
    EXPECT_EQ(long_pause->child_actions.get(0)->tick_count, 15000);
}

TEST(ActionExecute, random_case_chooses_by_weight_with_the_games_generator)
{
    ActionWorld world;
    ExecutionContext context = world.object_context();
    std::unique_ptr<Action> action =
        world.script(with_marks("RANDOM_CASE { INTEGER 1 M(a) , INTEGER 3 M(b) }"));
    // Without an application the game draws from its own generator, seeded
    // with 0: one draw from 0 to 3 per run, 0 choosing a.
    RandomGenerator same(0);
    std::string expected, chosen;
    for (int run = 0; run < 40; ++run) {
        action->reset();
        EXPECT_TRUE(action->execute(context));
        expected += same.irandom(0, 3) == 0 ? 'a' : 'b';
        chosen += world.self->variables.get(run)->name();
    }
    EXPECT_EQ(chosen, expected);
    EXPECT_NE(chosen.find('a'), std::string::npos);
    EXPECT_NE(chosen.find('b'), std::string::npos);
}

TEST(ActionExecute, random_case_draws_from_the_applications_generator)
{
    ActionWorld world(test::WorldOptions().run_by_application());
    ApplicationInstance& application = *world.application;
    ExecutionContext context = world.object_context();
    context.application = &application;
    std::unique_ptr<Action> action =
        world.script(with_marks("RANDOM_CASE { INTEGER 1 M(a) , INTEGER 1 M(b) }"));
    RandomGenerator same(0);
    for (int run = 0; run < 10; ++run) {
        action->reset();
        action->execute(context);
        same.irandom(0, 1);
    }
    EXPECT_EQ(application.generator.irandom(0, 1000000), same.irandom(0, 1000000));
}

TEST(ActionExecute, terminate_marks_the_object_or_stops_the_application)
{
    ActionWorld world(test::WorldOptions().run_by_application());
    ApplicationInstance& application = *world.application;
    ExecutionContext context = world.object_context();
    context.application = &application;
    EXPECT_TRUE(world.script("TERMINATE")->execute(context));
    EXPECT_TRUE(world.self->terminated);
    EXPECT_FALSE(application.stop_requested);

    context.object = nullptr;
    EXPECT_TRUE(world.script("TERMINATE")->execute(context));
    EXPECT_TRUE(application.stop_requested);

    context.application = nullptr;  // network play: nothing to stop
    EXPECT_TRUE(world.script("TERMINATE")->execute(context));
}

// The integer variable of that name in a list, or -1000 when it has none.
int int_of(const List<Variable>& variables, const char* name)
{
    Variable* variable = first_variable(variables, name);
    int value = -1000;
    if (variable) variable->get(&value, nullptr, nullptr);
    return variable ? value : -1000;
}

TEST(ActionExecute, set_writes_only_variables_that_the_holder_has)
{
    ActionWorld world;
    world.running.variables.append(new Variable("lives", 3));
    world.self->variables.append(new Variable("n", 0));
    ExecutionContext context = world.object_context();
    world.script("SET VARIABLE 3 lives = ADD ( VARIABLE 3 lives , INTEGER 1 )")->execute(context);
    EXPECT_EQ(int_of(world.running.variables, "lives"), 4);
    world.script("SET VARIABLE 3 score = INTEGER 1")->execute(context);
    EXPECT_EQ(first_variable(world.running.variables, "score"), nullptr);
    // A target that is no variable: nothing happens, and it still finishes.
    EXPECT_TRUE(world.script("SET INTEGER 5 = INTEGER 1")->execute(context));
    EXPECT_EQ(int_of(world.self->variables, "n"), 0);

    // A variable named at run time, built-in or the object's own.
    world.script("SET MAKE_VARIABLE ( STRING \"x\" , STRING \"object\" ) = INTEGER 33")
        ->execute(context);
    EXPECT_EQ(world.self->x, 33);
    world.script("SET MAKE_VARIABLE ( STRING \"n\" , STRING \"nowhere\" ) = INTEGER 10")
        ->execute(context);
    EXPECT_EQ(int_of(world.self->variables, "n"), 0);
}

TEST(ActionExecute, set_of_a_foreign_variable_reaches_the_linked_copies_of_a_living_object)
{
    ActionWorld world;
    ObjectInstance* target = world.add_object(world.thing, 1, 1, 0);
    ObjectInstance* copy = world.add_object(world.thing, 1, 1, 1);
    target->copies.append(copy);
    copy->copies.append(target);
    for (ObjectInstance* object : {target, copy}) object->variables.append(new Variable("hp", 1));
    ExecutionContext context = world.object_context();
    world.foreign = reference_to(target);
    world.script("SET VARIABLE 4 hp = INTEGER 7")->execute(context);
    EXPECT_EQ(int_of(target->variables, "hp"), 7);
    EXPECT_EQ(int_of(copy->variables, "hp"), 7);

    // Once the object has gone, the slot names nothing, not even an object
    // built after it (perhaps at its address).
    world.remove(target);
    ObjectInstance* newer = world.add_object(world.thing, 1, 1, 0);
    newer->variables.append(new Variable("hp", 1));
    world.script("SET VARIABLE 4 hp = INTEGER 9")->execute(context);
    world.script("SET DOT ( VARIABLE 4 this , STRING \"hp\" ) = INTEGER 9")->execute(context);
    EXPECT_EQ(int_of(newer->variables, "hp"), 1);
    EXPECT_EQ(int_of(copy->variables, "hp"), 7);
}

TEST(ActionExecute, newvariable_and_killvariable_work_on_the_first_holder)
{
    ActionWorld world;
    ExecutionContext context = world.object_context();
    world.script("NEWVARIABLE ( STRING \"a\" )")->execute(context);
    world.script("NEWVARIABLE ( STRING \"a\" )")->execute(context);
    EXPECT_EQ(world.self->variables.length(), 2);
    world.script("KILLVARIABLE ( STRING \"a\" )")->execute(context);
    world.script("KILLVARIABLE ( STRING \"x\" )")->execute(context);  // a built-in stays
    EXPECT_EQ(world.self->variables.length(), 1);

    // An interface script has neither object nor room nor map: the game.
    ExecutionContext interface_context;
    interface_context.game = &world.running;
    world.script("NEWVARIABLE ( STRING \"b\" )")->execute(interface_context);
    EXPECT_EQ(int_of(world.running.variables, "b"), 0);
    world.script("NEWVARIABLE ( INTEGER 3 )")->execute(interface_context);
    EXPECT_EQ(world.running.variables.length(), 1);
}

// An object finds a name it read before without searching for it again:
// what it finds must follow the variables that scripts kill and make, on
// each object that runs the script, whatever its type.
TEST(ActionExecute, variables_read_again_follow_killvariable_and_newvariable)
{
    ActionWorld world;
    ObjectInstance* self = world.self;
    for (const auto& [name, value] : {std::pair{"a", 1}, {"b", 2}, {"a", 3}})
        self->variables.append(new Variable(name, value));
    ObjectType* other_type = test::add_type(world.game, "other", test::add_tile(world.game, 0));
    ObjectInstance* other = world.add_object(other_type, 40, 40);
    other->variables.append(new Variable("b", 7));
    other->variables.append(new Variable("a", 8));
    world.running.variables.append(new Variable("seen", 0));

    // Each read runs one script, kept and run again, that copies the
    // object's variable into the game's "seen" (-1 stays when it reads none).
    std::map<std::string, std::unique_ptr<Action>> reads;
    auto read = [&](ObjectInstance* object, const std::string& name) {
        std::unique_ptr<Action>& script = reads[name];
        if (!script) script = world.script("SET VARIABLE 3 seen = VARIABLE 0 " + name);
        first_variable(world.running.variables, "seen")->set_int(-1);
        ExecutionContext context = world.object_context();
        context.object = object;
        script->reset();
        script->execute(context);
        return int_of(world.running.variables, "seen");
    };
    auto run = [&](const std::string& text) {
        ExecutionContext context = world.object_context();
        world.script(text)->execute(context);
    };

    const struct {
        const char* script;  // run first in self's context; empty: none
        ObjectInstance* object;
        const char* name;
        int seen;
    } steps[] = {
        {"", self, "a", 1},
        {"", other, "a", 8},  // the same script on an object of another type
        {"", self, "b", 2},
        {"KILLVARIABLE ( STRING \"a\" )", self, "a", 3},  // the second comes forward
        {"", other, "a", 8},
        {"KILLVARIABLE ( STRING \"a\" )", self, "a", -1},
        {"NEWVARIABLE ( STRING \"a\" )", self, "a", 0},
        {"SET VARIABLE 0 a = INTEGER 4", self, "a", 4},
        {"", self, "b", 2},
        // A name read as none, then made.
        {"", self, "c", -1},
        {"NEWVARIABLE ( STRING \"c\" )", self, "c", 0},
        // A built-in read from the own variables, none until one is made.
        {"", self, "text_font", -1},
        {"NEWVARIABLE ( STRING \"text_font\" )", self, "text_font", 0},
        {"", self, "x", 10},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.script) + " / " + step.name);
        if (*step.script) run(step.script);
        EXPECT_EQ(read(step.object, step.name), step.seen);
    }
    EXPECT_EQ(int_of(other->variables, "a"), 8);
}

TEST(ActionExecute, get_child_and_terminate_child_walk_the_direct_children)
{
    ActionWorld world;
    ObjectType* spark = test::add_type(world.game, "spark", nullptr);
    auto child = [&](ObjectType* type, bool glued) {
        auto* made = new ObjectInstance(0, 0, -1, type, world.running_room, nullptr);
        world.self->add_child(made, glued);
        return made;
    };
    ObjectInstance* free_spark = child(spark, false);
    ObjectInstance* glued_thing = child(world.thing, true);
    ObjectInstance* glued_spark = child(spark, true);
    ExecutionContext context = world.object_context();

    world.foreign = reference_to(world.self);
    EXPECT_TRUE(world.script("GET_CHILD ( STRING \"ghost\" , TRUE )")->execute(context));
    EXPECT_EQ(world.foreign.get(), nullptr);
    world.script("GET_CHILD ( STRING \"spark\" , TRUE )")->execute(context);
    EXPECT_EQ(world.foreign.get(), glued_spark);  // glued children first
    // The condition sees each candidate in the foreign slot.
    free_spark->variables.append(new Variable("hot", 1));
    glued_spark->variables.append(new Variable("hot", 0));
    world.script("GET_CHILD ( STRING \"spark\" , TEST VARIABLE 4 hot = INTEGER 1 )")
        ->execute(context);
    EXPECT_EQ(world.foreign.get(), free_spark);

    world.script("TERMINATE_CHILD ( STRING \"spark\" , TRUE )")->execute(context);
    EXPECT_TRUE(free_spark->terminated);
    EXPECT_TRUE(glued_spark->terminated);
    EXPECT_FALSE(glued_thing->terminated);
    EXPECT_EQ(world.foreign.get(), nullptr);

    // Without a foreign slot of the script, the call lends one of its own.
    context.foreign_slot = nullptr;
    glued_spark->terminated = false;
    world.script("TERMINATE_CHILD ( STRING \"spark\" , TEST VARIABLE 4 hot = INTEGER 0 )")
        ->execute(context);
    EXPECT_TRUE(glued_spark->terminated);
}

TEST(ActionExecute, get_parent_and_get_root_fill_the_foreign_slot)
{
    ActionWorld world;
    auto* child = new ObjectInstance(0, 0, -1, world.thing, world.running_room, nullptr);
    world.self->add_child(child, false);
    auto* grandchild = new ObjectInstance(0, 0, -1, world.thing, world.running_room, nullptr);
    child->add_child(grandchild, true);
    ExecutionContext context = world.object_context();
    context.object = grandchild;
    world.script("GET_PARENT")->execute(context);
    EXPECT_EQ(world.foreign.get(), child);
    world.script("GET_ROOT")->execute(context);
    EXPECT_EQ(world.foreign.get(), world.self);
    context.object = world.self;
    world.script("GET_PARENT")->execute(context);
    EXPECT_EQ(world.foreign.get(), nullptr);
    world.script("GET_ROOT")->execute(context);
    EXPECT_EQ(world.foreign.get(), world.self);
}

TEST(ActionExecute, object_actions_need_an_object_and_set_invincible_waits_for_one)
{
    ActionWorld world;
    ExecutionContext room = world.room_context();
    for (const char* text : {"STATE ( INTEGER 0 )", "MOVE ( INTEGER 100 , INTEGER 0 )",
                             "LEAVELADDER", "GET_CHILD ( STRING \"thing\" , TRUE )"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(world.script(text)->execute(room));
    }
    EXPECT_FALSE(world.script("SET_INVINCIBLE ( NONE )")->execute(room));

    ExecutionContext context = world.object_context();
    world.script("MOVE ( INTEGER 250 , INTEGER -100 )")->execute(context);
    EXPECT_EQ(world.self->x, 12);
    EXPECT_EQ(world.self->y, 9);
    world.script("MOVE ( STRING \"1\" , INTEGER 100 )")->execute(context);
    EXPECT_EQ(world.self->y, 9);
}

TEST(ActionExecute, state_accepts_only_the_states_of_the_objects_kind)
{
    ActionWorld world;
    ObjectType* body = test::add_type(world.game, "body", nullptr);
    body->kind = ObjectKind::CHARACTER;
    ObjectInstance* player = world.add_object(body, 0, 0, 0);
    player->walking_speed = 400;
    ExecutionContext context = world.object_context();
    context.object = player;
    world.script("STATE ( INTEGER 23 )")->execute(context);
    world.script("STATE ( INTEGER -1 )")->execute(context);
    EXPECT_FALSE(player->state_requested);
    EXPECT_EQ(player->state, 0);
    world.script("STATE ( INTEGER 19 )")->execute(context);
    EXPECT_TRUE(player->state_requested);
    EXPECT_EQ(player->state, 19);
    EXPECT_EQ(player->jump_inertia, 400);

    // A STANDARD object without user states has no state to go to.
    ObjectInstance* plain = world.add_object(test::add_type(world.game, "plain", nullptr), 0, 0, 0);
    context.object = plain;
    world.script("STATE ( INTEGER 0 )")->execute(context);
    EXPECT_FALSE(plain->state_requested);
}

TEST(ActionExecute, set_invincible_installs_a_reset_copy_of_its_script)
{
    ActionWorld world;
    ExecutionContext context = world.object_context();
    std::unique_ptr<Action> action = world.script("SET_INVINCIBLE ( PAUSE ( INTEGER 3 ) )");
    EXPECT_TRUE(action->execute(context));
    ASSERT_NE(world.self->invincible_script, nullptr);
    Action* installed = world.self->invincible_script.get();
    EXPECT_EQ(installed->kind, ActionKind::PAUSE);
    EXPECT_NE(installed, action->child_actions.get(0));
    EXPECT_EQ(installed->tick_count, 0);

    // Again: the same script object takes the new body, reset.
    installed->execute(context);
    world.script("SET_INVINCIBLE ( SEQ ( NONE , NONE ) )")->execute(context);
    EXPECT_EQ(world.self->invincible_script.get(), installed);
    EXPECT_EQ(installed->kind, ActionKind::SEQ);
    EXPECT_EQ(installed->tick_count, 0);
}

TEST(ActionExecute, set_invincible_inside_the_invincibility_script_replaces_it_after_the_call)
{
    // Scripts that replace themselves from inside, at several depths: the
    // nodes on the call stack are not touched until the call is over.
    const char* scripts[] = {
        "SET_INVINCIBLE ( PAUSE ( INTEGER 2 ) )",
        "SEQ ( SET_INVINCIBLE ( PAUSE ( INTEGER 2 ) ) , NONE , NONE )",
        "PARALLEL ( SEQ ( SET_INVINCIBLE ( PAUSE ( INTEGER 2 ) ) ) , PAUSE ( INTEGER 9 ) )",
        "IF ( TRUE ) SEQ ( NONE , SET_INVINCIBLE ( PAUSE ( INTEGER 2 ) ) ) ELSE NONE",
    };
    for (const char* text : scripts) {
        SCOPED_TRACE(text);
        ActionWorld world;
        ExecutionContext context = world.object_context();
        world.self->invincible_script = world.script(text);
        Action* script = world.self->invincible_script.get();
        // The call that replaces the script does not finish it, though the
        // SET_INVINCIBLE finished.
        for (int call = 0; call < 3 && script->kind != ActionKind::PAUSE; ++call)
            EXPECT_FALSE(script->execute(context));
        // The script became PAUSE ( INTEGER 2 ), reset: two more calls.
        EXPECT_EQ(world.self->invincible_script.get(), script);
        EXPECT_EQ(world.self->invincible_replacement, nullptr);
        ASSERT_EQ(script->kind, ActionKind::PAUSE);
        EXPECT_FALSE(script->execute(context));
        EXPECT_TRUE(script->execute(context));
    }
}

TEST(ActionExecute, leaveladder_takes_the_object_off_its_ladder)
{
    ActionWorld world;
    ObjectPlacement ladder;
    world.self->ladder = &ladder;
    world.script("LEAVELADDER")->execute(world.object_context());
    EXPECT_EQ(world.self->ladder, nullptr);
}

}  // namespace
}  // namespace qrv2
