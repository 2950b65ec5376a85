#include "runtime/RoomInstance.h"

#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "runtime/BackgroundMask.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace qrv2 {
namespace {

std::unique_ptr<GridCell[]> make_cells(int count) { return std::make_unique<GridCell[]>(count); }

int pixels_of(int tiles)
{
    std::int64_t pixels = std::int64_t{tiles} * Room::tile_size;
    return static_cast<int>(std::clamp<std::int64_t>(pixels, 0, INT_MAX));
}

// The cell of a coordinate, truncated towards zero and kept in the grid;
// clamped before the conversion so that far positions stay defined.
int cell_index(double position, double cell_size, int count)
{
    double index = position / cell_size;
    if (index < 1) return 0;
    if (index >= count - 1) return count - 1;
    return static_cast<int>(index);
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

    grid_columns = std::clamp(definition->collision_columns, 1,
                              std::max(1, std::min(width_pixels(), MAX_CELLS)));
    grid_rows = std::clamp(definition->collision_rows, 1,
                           std::max(1, std::min(height_pixels(), MAX_CELLS / grid_columns)));
    cell_count = grid_columns * grid_rows;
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

void GridCell::remove_item(const ObjectInstance* object)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == object) continue;
        entries[kept] = entries[i];
        slots[kept] = slots[i];
        ++kept;
    }
    entries.resize(kept);
    slots.resize(kept);
}

bool GridCell::contains(const ObjectInstance* object) const
{
    return std::find(entries.begin(), entries.end(), object) != entries.end();
}

int RoomInstance::width_pixels() const { return pixels_of(definition->width()); }

int RoomInstance::height_pixels() const { return pixels_of(definition->height()); }

void RoomInstance::cells_of(int x0, int y0, int x1, int y1, int* c0, int* r0, int* c1,
                            int* r1) const
{
    // At least a pixel, so that a room of size 0 never divides by zero.
    // Worked out again only when the room's size is not the one they were
    // worked out for: every collision test asks, and the divisions cost
    // more than the rest of it.
    const int w = width_pixels(), h = height_pixels();
    if (w != cell_size.width || h != cell_size.height)
        cell_size = {w, h, std::max(1, w / grid_columns), std::max(1, h / grid_rows)};
    const double cell_w = cell_size.cell_w;
    const double cell_h = cell_size.cell_h;
    const double margin = definition->collision_tolerance;
    *c0 = cell_index(x0 - margin, cell_w, grid_columns);
    *r0 = cell_index(y0 - margin, cell_h, grid_rows);
    *c1 = cell_index(x1 + margin, cell_w, grid_columns);
    *r1 = cell_index(y1 + margin, cell_h, grid_rows);
}

bool RoomInstance::contains_object(const ObjectInstance* object) const
{
    for (const List<ObjectInstance>& plane : objects)
        for (ListNode<ObjectInstance>* n = plane.first(); n; n = n->next())
            if (n->item()->contains(object)) return true;
    return false;
}

void RoomInstance::remove_object(ObjectInstance* object)
{
    for (int p = 0; p < PLANES; ++p) {
        objects[p].remove_item(object);
        cycled[p].remove_item(object);
    }
    while (plane_changes.remove_item(object)) {
    }
    // Wherever it goes next, it joins the draw order there as a newcomer.
    object->draw_rank = -1;
    // The grid listed it only in the cells of its last filling here; should
    // another room's grid have listed it since, every cell is searched.
    const int* cells = object->grid_cells;
    const bool kept = object->grid_room == this && 0 <= cells[0] && cells[0] <= cells[2] &&
                      cells[2] < grid_columns && 0 <= cells[1] && cells[1] <= cells[3] &&
                      cells[3] < grid_rows && grid_columns * grid_rows <= cell_count;
    object->grid_room = nullptr;
    if (kept) {
        for (int c = cells[0]; c <= cells[2]; ++c)
            for (int r = cells[1]; r <= cells[3]; ++r)
                cell_of(c, r, cells[0], cells[1]).remove_item(object);
        return;
    }
    for (int i = 0; i < cell_count; ++i) {
        origin_cells[i].remove_item(object);
        top_cells[i].remove_item(object);
        left_cells[i].remove_item(object);
        inner_cells[i].remove_item(object);
    }
}

ValueType RoomInstance::get_variable(const char* name, int* int_out, const char** text_out,
                                     ObjectInstance** object_out)
{
    const Variable* variable = first_variable(variables, name);
    return variable ? variable->get(int_out, text_out, object_out) : ValueType::NONE;
}

void RoomInstance::set_int_variable(const char* name, int value)
{
    if (Variable* variable = first_variable(variables, name)) variable->set_int(value);
}

void RoomInstance::set_string_variable(const char* name, const char* text)
{
    if (Variable* variable = first_variable(variables, name)) variable->set_string(text);
}

void RoomInstance::set_object_variable(const char* name, ObjectInstance* object)
{
    if (Variable* variable = first_variable(variables, name))
        variable->set_object(reference_to(object));
}

}  // namespace qrv2
