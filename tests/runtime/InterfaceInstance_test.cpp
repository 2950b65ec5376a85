/*
 * Tests InterfaceInstance's variables by name and its cycle. The cycle moves admitted objects into
 * their planes, applies pending plane changes and removes terminated objects. RunningInterface
 * builds a running game whose viewport owns the interface instance. Its add helper keeps the rule
 * the cycle tests check: every object sits in objects[p], and only non-passive ones also sit in
 * cycled[p]. The cycle tests then read the objects, cycled, admitted and plane_changes lists and
 * the background cache.
 */
#include "runtime/InterfaceInstance.h"

#include "model/records/Interface.h"
#include "model/script/Variable.h"
#include "runtime/ObjectInstance.h"
#include "runtime/Viewport.h"
#include "tests/runtime/running_world.h"

#include <gtest/gtest.h>

#include <memory>

namespace qrv2 {
namespace {

// A running interface shown in a viewport of a running game, with an acting
// and a passive object type.
struct RunningInterface : test::RunningWorld {
    // The viewport owns the instance through unique_ptr. hud only points into it and stays valid
    // while running.viewports holds the viewport.
    RunningInterface()
    {
        acting = test::add_type(game, "acting", nullptr);
        // Only this type is made active, which gives the tests an acting and a passive kind.
        acting->active = true;
        passive = test::add_type(game, "passive", nullptr);
        layout = new Interface("hud", &game);
        game.interfaces.append(layout);
        auto* viewport = new Viewport();
        viewport->interface = std::make_unique<InterfaceInstance>(layout, &running);
        running.viewports.append(viewport);
        hud = viewport->interface.get();
    }

    ObjectInstance* add(ObjectType* type, int p)
    {
        auto* object = new ObjectInstance(0, 0, -1, type, nullptr, hud);
        hud->objects[p].append(object);
        // Passive objects stay out of cycled, matching what the cycle does for newcomers.
        if (!object->is_passive()) hud->cycled[p].append(object);
        return object;
    }

    ObjectType* acting;
    ObjectType* passive;
    Interface* layout;
    InterfaceInstance* hud;
};

TEST(InterfaceInstance, variables_by_name_with_the_unclamped_focusing_point)
{
    RunningInterface world;
    world.layout->variables.append(new Variable("lives", 3));
    // A second instance built from the same record, separate from the fixture's hud.
    InterfaceInstance hud(world.layout, &world.running);
    ObjectInstance* marker = world.add(world.acting, 1);

    int number = 0;
    const char* text = nullptr;
    ObjectInstance* object = nullptr;
    hud.set_int_variable("interf_focusing_x", 300);
    // -70000 is read back as set. Focusing values are not clamped here; clamping only shows when
    // drawing.
    hud.set_int_variable("interf_focusing_y", -70000);
    EXPECT_EQ(hud.get_variable("interf_focusing_x", &number, &text, &object), ValueType::INTEGER);
    EXPECT_EQ(number, 300);
    EXPECT_EQ(hud.focusing_x, 300);
    EXPECT_EQ(hud.get_variable("interf_focusing_y", &number, &text, &object), ValueType::INTEGER);
    EXPECT_EQ(number, -70000);

    test::expect_own_variables(hud, hud.variables, "lives", marker);
    // The focusing names take no texts or objects, and a name differing in
    // case is no focusing name.
    hud.set_int_variable("Interf_focusing_x", 5);
    hud.set_string_variable("interf_focusing_x", "5");
    EXPECT_EQ(hud.focusing_x, 300);
    EXPECT_EQ(hud.variables.length(), 1);
    EXPECT_EQ(world.layout->variables.get(0)->int_value, 3);  // the record keeps its own
}

TEST(InterfaceInstance, objects_created_in_a_cycle_join_at_its_end)
{
    RunningInterface world;
    InterfaceInstance* hud = world.hud;
    ObjectInstance* acting = new ObjectInstance(0, 0, -1, world.acting, nullptr, hud);
    ObjectInstance* passive0 = new ObjectInstance(0, 0, -1, world.passive, nullptr, hud);
    ObjectInstance* passive2 = new ObjectInstance(0, 0, -1, world.passive, nullptr, hud);
    // Newcomers wait in admitted, one list per plane, until the cycle moves them in.
    hud->admitted[4].append(acting);
    hud->admitted[0].append(passive0);
    hud->admitted[2].append(passive2);
    // Gives the interface a cache, so the test can see whether the cycle drops it.
    hud->background_cache.reset(SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0, 0, 0, 0));

    hud->cycle(nullptr, 0);

    EXPECT_TRUE(hud->objects[4].contains(acting));
    EXPECT_TRUE(hud->cycled[4].contains(acting));
    EXPECT_TRUE(hud->objects[0].contains(passive0));
    EXPECT_TRUE(hud->objects[2].contains(passive2));
    // Passive newcomers join objects but not cycled.
    EXPECT_FALSE(hud->cycled[0].contains(passive0));
    EXPECT_FALSE(hud->cycled[2].contains(passive2));
    for (const List<ObjectInstance>& plane : hud->admitted) EXPECT_TRUE(plane.is_empty());
    // A passive newcomer of plane 0 belongs in the background.
    EXPECT_EQ(hud->background_cache, nullptr);
}

TEST(InterfaceInstance, a_passive_newcomer_above_plane_0_keeps_the_background)
{
    RunningInterface world;
    InterfaceInstance* hud = world.hud;
    hud->admitted[1].append(new ObjectInstance(0, 0, -1, world.passive, nullptr, hud));
    SDL_Surface* cache = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0, 0, 0, 0);
    hud->background_cache.reset(cache);
    hud->cycle(nullptr, 0);
    // The same surface is still held, so a passive newcomer on plane 1 does not drop the cache.
    EXPECT_EQ(hud->background_cache.get(), cache);
}

TEST(InterfaceInstance, plane_changes_move_objects_found_in_a_plane_to_a_valid_one)
{
    struct Case {
        const char* name;
        bool acting;
        int from;
        int to;
        int expected;  // the plane that holds it after the cycle
    };
    // Planes 16 and -1 are out of range, so the object stays where it was.
    const Case cases[] = {
        {"acting, up", true, 1, 3, 3},
        {"acting, down to 0", true, 5, 0, 0},
        {"passive", false, 2, 7, 7},
        {"into plane 16", true, 2, 16, 2},
        {"into plane -1", true, 2, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningInterface world;
        InterfaceInstance* hud = world.hud;
        // Placed first in the target plane, or in plane 0 when the target is invalid, so the index
        // check below can show the mover was appended after it.
        ObjectInstance* before = world.add(world.acting, c.to >= 0 && c.to < 16 ? c.to : 0);
        ObjectInstance* object = world.add(c.acting ? world.acting : world.passive, c.from);
        object->object_plane = c.to;
        hud->plane_changes.append(object);

        hud->cycle(nullptr, 0);

        EXPECT_TRUE(hud->plane_changes.is_empty());
        EXPECT_TRUE(hud->objects[c.expected].contains(object));
        // It rejoins cycled only when it is acting.
        EXPECT_EQ(hud->cycled[c.expected].contains(object), c.acting);
        if (c.expected != c.from) {
            EXPECT_FALSE(hud->objects[c.from].contains(object));
            EXPECT_FALSE(hud->cycled[c.from].contains(object));
            EXPECT_EQ(object->object_plane, c.to);
            // Appended at the end, after what the plane held.
            EXPECT_EQ(hud->objects[c.to].index_of(object), hud->objects[c.to].index_of(before) + 1);
        }
    }

    // An object in no plane list is dropped from the changes untouched.
    RunningInterface world;
    // A stack object held by no plane list. The cycle must only drop it from plane_changes.
    ObjectInstance loose(0, 0, -1, world.acting, nullptr, world.hud);
    loose.object_plane = 3;
    world.hud->plane_changes.append(&loose);
    world.hud->cycle(nullptr, 0);
    EXPECT_TRUE(world.hud->plane_changes.is_empty());
    EXPECT_TRUE(world.hud->objects[3].is_empty());
}

TEST(InterfaceInstance, terminated_objects_are_removed_and_forgotten)
{
    RunningInterface world;
    InterfaceInstance* hud = world.hud;
    ObjectType* window_type = test::add_type(world.game, "window", nullptr);
    // A GWINDOW object gets a focus list that must be cleaned when an object it holds dies.
    window_type->kind = ObjectKind::GWINDOW;
    ObjectInstance* window = world.add(window_type, 0);
    ObjectInstance* doomed = world.add(world.acting, 2);
    ObjectInstance* survivor = world.add(world.acting, 2);
    window->focus.append(doomed);
    hud->foreign = reference_to(doomed);
    // The pending move to plane 5 must not take effect for a terminated object.
    hud->plane_changes.append(doomed);
    doomed->object_plane = 5;
    doomed->terminated = true;

    hud->cycle(nullptr, 0);

    EXPECT_EQ(hud->objects[2].length(), 1);
    EXPECT_EQ(hud->objects[2].get(0), survivor);
    EXPECT_EQ(hud->cycled[2].length(), 1);
    // The terminated object left plane 2 and did not reach plane 5. It is also gone from the
    // window's focus and from foreign.
    EXPECT_TRUE(hud->objects[5].is_empty());
    EXPECT_TRUE(window->focus.is_empty());
    EXPECT_EQ(hud->foreign.get(), nullptr);
}

}  // namespace
}  // namespace qrv2
