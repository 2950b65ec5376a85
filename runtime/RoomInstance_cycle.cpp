#include "runtime/RoomInstance.h"

#include "model/records/Room.h"
#include "model/script/Action.h"
#include "model/script/ExecutionContext.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/plane_lists.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qrv2 {

bool RoomInstance::cycle(InputState* const* inputs, int input_count)
{
    // Without a room script nothing runs between the grid's filling and the
    // objects' begin_cycle: one walk over the objects does both.
    const bool begun = has_grid() && !script;
    if (has_grid()) fill_grid(begun);
    cycle_stamp = game ? game->cycle_count() : 0;
    build_collision_mask();
    draw_commands.clear();
    run_script(inputs, input_count);

    // The walks use the lists' own cursors, which step over an object that a
    // script takes out of the room meanwhile.
    ObjectInstance* object = nullptr;
    if (!begun)
        for (List<ObjectInstance>& plane : cycled)
            for (plane.rewind(); plane.next_item(&object);) object->begin_cycle();

    std::vector<std::pair<int, ObjectInstance*>> ended;
    for (int p = 0; p < PLANES; ++p) {
        for (cycled[p].rewind(); cycled[p].next_item(&object);) {
            object->cycle(inputs, input_count);
            if (object->terminated) ended.emplace_back(p, object);
        }
    }
    for (const auto& [p, ended_object] : ended) remove_terminated(ended_object, p);

    for (List<ObjectInstance>& plane : objects)
        for (plane.rewind(); plane.next_item(&object);) object->end_cycle();

    admit_created();
    move_planes();
    return true;
}

void RoomInstance::fill_grid(bool begin_cycles)
{
    grid_filled = true;
    for (int i = 0; i < cell_count; ++i) {
        origin_cells[i].clear();
        top_cells[i].clear();
        left_cells[i].clear();
        inner_cells[i].clear();
    }
    candidate_boxes.clear();
    ++grid_fills;
    for (int p = 0; p < PLANES; ++p) {
        const bool entered = definition->h_speed[p] == 100 && definition->v_speed[p] == 100;
        if (!entered && !begin_cycles) continue;
        // The cycled objects are those of objects in the same order, less
        // the passive ones: each is met as the walk passes it. Begun first,
        // so that its entry holds what begin_cycle left (a folded angle).
        ListNode<ObjectInstance>* next_cycled = begin_cycles ? cycled[p].first() : nullptr;
        for (ListNode<ObjectInstance>* n = objects[p].first(); n; n = n->next()) {
            ObjectInstance* object = n->item();
            if (next_cycled && next_cycled->item() == object) {
                object->begin_cycle();
                next_cycled = next_cycled->next();
            }
            if (!entered) continue;
            int left = 0, top = 0, right = 0, bottom = 0;
            object->bounding_box_with_children(&left, &top, &right, &bottom);
            int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
            cells_of(left, top, right, bottom, &c0, &r0, &c1, &r1);
            const int slot = static_cast<int>(candidate_boxes.size());
            candidate_boxes.push_back(candidate_box(*object));
            for (int c = c0; c <= c1; ++c)
                for (int r = r0; r <= r1; ++r) cell_of(c, r, c0, r0).append(object, slot);
            object->grid_room = this;
            object->grid_slot = slot;
            object->grid_fill = grid_fills;
            object->grid_cells[0] = c0;
            object->grid_cells[1] = r0;
            object->grid_cells[2] = c1;
            object->grid_cells[3] = r1;
        }
        // Should a list have left that order, the rest begin here.
        for (; next_cycled; next_cycled = next_cycled->next()) next_cycled->item()->begin_cycle();
    }
}

void RoomInstance::run_script(InputState* const* inputs, int input_count)
{
    if (!script) return;
    ExecutionContext context;
    context.room = this;
    context.map = map;
    context.game = game;
    context.application = game ? game->application : nullptr;
    context.foreign_slot = &foreign;
    context.owner_scope = VariableScope::ROOM;
    context.input_states = inputs;
    context.input_count = input_count;
    // Once finished it never runs again in this instance.
    if (script->execute(context)) script.reset();
}

void RoomInstance::remove_terminated(ObjectInstance* object, int plane)
{
    // A script may have moved it to another room during the cycle.
    if (!objects[plane].contains(object)) return;
    remove_object(object);
    if (game) game->object_removed = true;
    delete_object(object);
}

void RoomInstance::admit_created()
{
    // The cache holds plane 0's passive objects; drawing rebuilds it.
    if (admit_to_planes(admitted, objects, cycled)) background_cache.reset();
}

void RoomInstance::move_planes()
{
    move_between_planes(plane_changes, objects, cycled, true);
}

}  // namespace qrv2
