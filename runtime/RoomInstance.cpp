#include "runtime/RoomInstance.h"

#include "foundation/CollisionMask.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"

namespace qrv2 {
namespace {

std::unique_ptr<List<ObjectInstance>[]> make_cells(int count)
{
    std::unique_ptr<List<ObjectInstance>[]> cells(new List<ObjectInstance>[count]);
    for (int i = 0; i < count; ++i) cells[i].own_nodes_only();
    return cells;
}

}  // namespace

RoomInstance::RoomInstance(Room* room, MapInstance* room_map, GameInstance* room_game)
    : definition(room), map(room_map), game(room_game)
{
    for (List<ObjectInstance>& list : cycled) list.own_nodes_only();
    variables.assign(definition->variables);
    cycle_stamp = game ? game->cycle_count() : 0;

    for_each_placement_to_run(
        definition->object_placements, game, [this](int p, ObjectPlacement& placement) {
            auto* object = new ObjectInstance(placement, this, nullptr);
            objects[p].append(object);
            const ObjectType* type = placement.type;
            if (!type->is_static() || type->collision_kind == CollisionKind::SOLID_SFC)
                cycled[p].append(object);
        });

    if (definition->script) script = running_copy(*definition->script);

    int columns = definition->collision_columns > 0 ? definition->collision_columns : 0;
    int rows = definition->collision_rows > 0 ? definition->collision_rows : 0;
    cell_count = columns * rows;
    origin_cells = make_cells(cell_count);
    top_cells = make_cells(cell_count);
    left_cells = make_cells(cell_count);
    inner_cells = make_cells(cell_count);
}

RoomInstance::~RoomInstance()
{
    // No game window or character list may keep an object deleted here.
    if (game) game->forget_planes(objects, admitted);
}

}  // namespace qrv2
