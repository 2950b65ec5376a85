// Helpers of the running room and map tests: block types, a game window,
// lists read back as vectors, and the variables-by-name checks that rooms
// and maps share.
#pragma once

#include "foundation/text.h"
#include "model/records/Interface.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/script/Variable.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/Viewport.h"
#include "tests/runtime/running_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qrv2::test {

// A 16 x 16 type; active (so cycled) or static (passive).
inline ObjectType* block_type(Game& game, const char* name, bool active)
{
    ObjectType* type = add_type(game, name, add_tile(game, 0));
    type->active = active;
    return type;
}

// A viewport of the game whose interface holds one game window in plane p;
// returns the running window.
inline ObjectInstance* add_game_window(Game& game, GameInstance& running, int p = 1)
{
    auto* window_type = new ObjectType("window");
    window_type->kind = ObjectKind::GWINDOW;
    game.object_types.append(window_type);
    auto* layout = new Interface("hud", &game);
    game.interfaces.append(layout);
    layout->object_placements[p].append(
        new ObjectPlacement(0, 0, window_type, &game, nullptr, layout));
    auto* viewport = new Viewport();
    viewport->interface = std::make_unique<InterfaceInstance>(layout, &running);
    running.viewports.append(viewport);
    return viewport->interface->objects[p].get(0);
}

template <class T>
std::vector<T*> items_of(const List<T>& list)
{
    std::vector<T*> items;
    for (ListNode<T>* n = list.first(); n; n = n->next()) items.push_back(n->item());
    return items;
}

// The objects a focus list reads as, in order (null for an entry whose
// object has gone).
inline std::vector<ObjectInstance*> items_of(const ObjectRefList& list)
{
    std::vector<ObjectInstance*> items;
    for (const ObjectRef& entry : list) items.push_back(entry.get());
    return items;
}

// Rooms and maps read and write their variables by name alike: the first
// of the name, NONE for an unknown name (out-values untouched), setters
// that never make a variable. variables is the holder's list; target is
// only stored.
template <class Holder>
void check_variables_by_name(Holder& holder, List<Variable>& variables, ObjectInstance* target)
{
    variables.append(new Variable("score", 7));
    variables.append(new Variable("label", "start"));
    variables.append(new Variable("score", 99));  // shadowed by the first

    int number = -1;
    const char* text = nullptr;
    ObjectInstance* object = nullptr;
    EXPECT_EQ(holder.get_variable("score", &number, &text, &object), ValueType::INTEGER);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(holder.get_variable("label", &number, &text, &object), ValueType::STRING);
    EXPECT_STREQ(text, "start");

    holder.set_int_variable("label", 5);  // the value's type follows the setter
    EXPECT_EQ(holder.get_variable("label", &number, nullptr, nullptr), ValueType::INTEGER);
    EXPECT_EQ(number, 5);
    char buffer[] = "goal";
    holder.set_string_variable("score", buffer);
    buffer[0] = 'c';  // the holder keeps its own copy
    EXPECT_EQ(holder.get_variable("score", nullptr, &text, nullptr), ValueType::STRING);
    EXPECT_STREQ(text, "goal");
    holder.set_object_variable("score", target);
    EXPECT_EQ(holder.get_variable("score", nullptr, nullptr, &object), ValueType::OBJECT);
    EXPECT_EQ(object, target);
    EXPECT_EQ(variables.get(2)->int_value, 99);

    for (const char* unknown : {"Score", "", "missing"}) {
        SCOPED_TRACE(unknown);
        number = 123;
        text = "kept";
        object = nullptr;
        EXPECT_EQ(holder.get_variable(unknown, &number, &text, &object), ValueType::NONE);
        EXPECT_EQ(number, 123);
        EXPECT_STREQ(text, "kept");
        EXPECT_EQ(object, nullptr);
        holder.set_int_variable(unknown, 1);
        holder.set_string_variable(unknown, "x");
        holder.set_object_variable(unknown, target);
    }
    EXPECT_EQ(variables.length(), 3);
}

}  // namespace qrv2::test
