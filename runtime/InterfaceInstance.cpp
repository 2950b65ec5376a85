/*
 * Builds the running state of an Interface record, then advances it one cycle at a time. The
 * constructor copies the record's variables and script and makes an ObjectInstance for each
 * placement it runs; every object goes into objects, and only non-passive ones also go into
 * cycled. Each cycle runs the script in interface scope, cycles the cycled objects, deletes the
 * terminated ones, and then applies admissions and plane changes. Variable access checks the two
 * focusing names before the copied interface variables.
 */
#include "runtime/InterfaceInstance.h"

#include "model/records/Interface.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/script/Action.h"
#include "model/script/ExecutionContext.h"
#include "model/script/Variable.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/plane_lists.h"

#include <cstring>
#include <utility>
#include <vector>

namespace qrv2 {
namespace {

constexpr const char* focusing_x_name = "interf_focusing_x";
constexpr const char* focusing_y_name = "interf_focusing_y";

// A null name compares false here instead of reaching strcmp.
bool is_name(const char* name, const char* builtin)
{
    return name && std::strcmp(name, builtin) == 0;
}

}  // namespace

InterfaceInstance::InterfaceInstance(Interface* interface, GameInstance* interface_game)
    : definition(interface), game(interface_game)
{
    for (List<ObjectInstance>& list : cycled) list.own_nodes_only();
    variables.assign(definition->variables);
    for_each_placement_to_run(
        definition->object_placements, game, [this](int p, ObjectPlacement& placement) {
            // Plane 0's static objects are drawn into the background cache
            // from the record.
            bool passive = placement.type->is_static();
            if (p == 0 && passive) return;
            auto* object = new ObjectInstance(placement, nullptr, this);
            objects[p].append(object);
            // Passive objects are drawn from objects but never cycled.
            if (!passive) cycled[p].append(object);
        });
    if (definition->script) script = running_copy(*definition->script);
}

InterfaceInstance::~InterfaceInstance()
{
    // No game window or character list may keep an object deleted here.
    if (game) game->forget_planes(objects, admitted);
}

bool InterfaceInstance::cycle(InputState* const* inputs, int input_count)
{
    // Commands from the last cycle are dropped before the script can add new ones.
    draw_commands.clear();
    if (script) {
        ExecutionContext context;
        context.game = game;
        context.interface = this;
        context.application = game ? game->application : nullptr;
        context.foreign_slot = &foreign;
        context.owner_scope = VariableScope::INTERFACE;
        context.input_states = inputs;
        context.input_count = input_count;
        // A true result means the script finished; resetting it stops later cycles from running it
        // again.
        if (script->execute(context)) script.reset();
    }

    // Every cycled object on every plane begins its cycle before any object runs its own.
    for (const List<ObjectInstance>& plane : cycled)
        for (ListNode<ObjectInstance>* o = plane.first(); o; o = o->next())
            o->item()->begin_cycle();
    // Terminated objects are collected with their plane and removed only after all planes are
    // walked, so no list changes while it is being traversed.
    std::vector<std::pair<ObjectInstance*, int>> terminated;
    for (int p = 0; p < PLANES; ++p) {
        for (ListNode<ObjectInstance>* o = cycled[p].first(); o; o = o->next()) {
            o->item()->cycle(inputs, input_count);
            if (o->item()->terminated) terminated.emplace_back(o->item(), p);
        }
    }
    // Each object leaves objects, cycled and plane_changes before deletion, so no list keeps a
    // pointer to it.
    for (const auto& [object, p] : terminated) {
        objects[p].remove_item(object);
        cycled[p].remove_item(object);
        plane_changes.remove_item(object);
        delete_object(object);
    }
    // This walks objects rather than cycled, so passive objects get end_cycle as well; deleted
    // ones are already gone.
    for (const List<ObjectInstance>& plane : objects)
        for (ListNode<ObjectInstance>* o = plane.first(); o; o = o->next())
            o->item()->end_cycle();

    // Newcomers are admitted before plane changes are applied.
    admit_objects();
    change_planes();
    return true;
}

void InterfaceInstance::admit_objects()
{
    // Rebuilt with the newcomer at the next drawing.
    if (admit_to_planes(admitted, objects, cycled)) background_cache.reset();
}

void InterfaceInstance::change_planes()
{
    move_between_planes(plane_changes, objects, cycled, false);
}

ValueType InterfaceInstance::get_variable(const char* name, int* int_out, const char** text_out,
                                          ObjectInstance** object_out)
{
    // The focusing names take precedence, so an interface variable with either name is never read
    // here.
    if (int* focusing = focusing_field(name)) {
        if (int_out) *int_out = *focusing;
        return ValueType::INTEGER;
    }
    const Variable* variable = first_variable(variables, name);
    return variable ? variable->get(int_out, text_out, object_out) : ValueType::NONE;
}

void InterfaceInstance::set_int_variable(const char* name, int value)
{
    if (int* focusing = focusing_field(name))
        *focusing = value;
    else if (Variable* variable = first_variable(variables, name))
        variable->set_int(value);
}

// Only the int setter checks the focusing names; a string or object set on one of them goes to the
// variable lookup instead.
void InterfaceInstance::set_string_variable(const char* name, const char* text)
{
    if (Variable* variable = first_variable(variables, name)) variable->set_string(text);
}

void InterfaceInstance::set_object_variable(const char* name, ObjectInstance* object)
{
    if (Variable* variable = first_variable(variables, name))
        variable->set_object(reference_to(object));
}

// Returns a pointer into this instance, and null for any other name, including a null one.
int* InterfaceInstance::focusing_field(const char* name)
{
    if (is_name(name, focusing_x_name)) return &focusing_x;
    if (is_name(name, focusing_y_name)) return &focusing_y;
    return nullptr;
}

}  // namespace qrv2
