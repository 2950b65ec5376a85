#include "runtime/InterfaceInstance.h"

#include "model/records/Interface.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"

namespace qrv2 {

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
            if (!passive) cycled[p].append(object);
        });
    if (definition->script) script = running_copy(*definition->script);
}

InterfaceInstance::~InterfaceInstance()
{
    // No game window or character list may keep an object deleted here.
    if (game) game->forget_planes(objects, admitted);
}

}  // namespace qrv2
