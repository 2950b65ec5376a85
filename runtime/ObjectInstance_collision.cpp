#include "runtime/ObjectInstance.h"

#include "model/script/Condition.h"
#include "model/script/ExecutionContext.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/BackgroundMask.h"
#include "runtime/GameInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/collision_parts.h"

#include <cstdlib>

namespace qrv2 {
namespace {

constexpr int every_kind = 127;
constexpr int solid = static_cast<int>(CollisionKind::SOLID);
constexpr int solid_surface = static_cast<int>(CollisionKind::SOLID_SFC);

// Whether self's subtree, placed at (at_x, at_y) in map pixels with its own
// parts showing own_frames, meets mask at (mask_x, mask_y).
bool tree_meets_mask(ObjectInstance& self, long long at_x, long long at_y, const int* own_frames,
                     const CollisionMask* mask, long long mask_x, long long mask_y, int own_mask,
                     bool with_children)
{
    CollisionCounters spare;
    CollisionCounters& counters = collision_counters(self, spare);
    auto hit = [&](const CollisionMask* part, long long x, long long y) {
        return masks_collide(part, x, y, mask, mask_x, mask_y, counters);
    };
    return any_part_of_tree(self, at_x, at_y, own_frames, own_mask, with_children, hit);
}

// As tree_meets with the frames of the start of the cycle on the other
// side, answering the first object met that the condition accepts.
ObjectInstance* first_previous_hit(const PlacedParts& own, const ObjectInstance& self,
                                   ObjectInstance& other, int other_mask, Condition* condition,
                                   const ExecutionContext& asked)
{
    ++own.counters().collision_tests;
    ObjectRef* slot = asked.foreign_slot;
    if (other.type->has_frame(other.previous_frames[0])) {
        long long ox = 0, oy = 0;
        room_origin(other, &ox, &oy);
        bool accepted = false;
        auto hit = [&](const CollisionMask* mask, long long x, long long y) {
            if (!own.meets(mask, x, y)) return false;
            *slot = reference_to(&other);
            accepted = !condition || condition->evaluate(asked);
            if (!accepted) *slot = ObjectRef();
            return accepted;
        };
        any_part(other, ox + other.x, oy + other.y, other.previous_frames, other_mask, hit);
        if (accepted) return &other;
    }
    for (List<ObjectInstance>* children : {&other.independent_children, &other.glued_children})
        for (ListNode<ObjectInstance>* n = children->first(); n; n = n->next())
            if (n->item() != &self)
                if (ObjectInstance* found =
                        first_previous_hit(own, self, *n->item(), other_mask, condition, asked))
                    return found;
    return nullptr;
}

}  // namespace

bool tree_meets(const PlacedParts& own, const ObjectInstance& self, ObjectInstance& other,
                int other_mask)
{
    ++own.counters().collision_tests;
    if (own.meets_parts(other, other_mask)) return true;
    for (List<ObjectInstance>* children : {&other.independent_children, &other.glued_children})
        for (ListNode<ObjectInstance>* n = children->first(); n; n = n->next())
            if (n->item() != &self && tree_meets(own, self, *n->item(), other_mask)) return true;
    return false;
}

bool ObjectInstance::collides_with(int at_x, int at_y, ObjectInstance* other, int own_mask,
                                   int other_mask, bool with_children)
{
    if (!other) return false;
    long long ox = 0, oy = 0;
    room_origin(*this, &ox, &oy);
    const PlacedParts own(*this, ox + at_x, oy + at_y, frames, own_mask, with_children);
    return tree_meets(own, *this, *other, other_mask);
}

bool ObjectInstance::collides_with(ObjectInstance* other, bool with_children)
{
    return collides_with(x, y, other, every_kind, every_kind, with_children);
}

bool ObjectInstance::collides_with(ObjectInstance* other, int own_mask, int other_mask,
                                   bool with_children)
{
    return collides_with(x, y, other, own_mask, other_mask, with_children);
}

bool ObjectInstance::collides_with(int at_x, int at_y, ObjectInstance* other, bool with_children)
{
    return collides_with(at_x, at_y, other, every_kind, every_kind, with_children);
}

bool ObjectInstance::collides_with_mask(int at_x, int at_y, int mask_x, int mask_y,
                                        CollisionMask* mask, int own_mask, bool with_children)
{
    return tree_meets_mask(*this, at_x, at_y, frames, mask, mask_x, mask_y, own_mask,
                           with_children);
}

ObjectInstance* ObjectInstance::collides_with_previous(int at_x, int at_y, ObjectInstance* other,
                                                       int own_mask, int other_mask,
                                                       Condition* condition,
                                                       ObjectRef* foreign_slot,
                                                       bool with_children)
{
    if (!other) return nullptr;
    ObjectRef own_slot;
    ExecutionContext asked;
    asked.object = this;
    asked.room = room;
    asked.map = map_instance();
    asked.game = game();
    asked.interface = interface;
    asked.application = asked.game ? asked.game->application : nullptr;
    asked.foreign_slot = foreign_slot ? foreign_slot : &own_slot;
    asked.owner_scope = VariableScope::OBJECT;
    long long ox = 0, oy = 0;
    room_origin(*this, &ox, &oy);
    const PlacedParts own(*this, ox + at_x, oy + at_y, previous_frames, own_mask, with_children);
    return first_previous_hit(own, *this, *other, other_mask, condition, asked);
}

bool ObjectInstance::collides_with_previous(int at_x, int at_y, int mask_x, int mask_y,
                                            CollisionMask* mask, int own_mask, bool with_children)
{
    return tree_meets_mask(*this, at_x, at_y, previous_frames, mask, mask_x, mask_y, own_mask,
                           with_children);
}

namespace {

// The search of step_out from the object's place, which overlaps a SOLID:
// the nearest place by the sum of the offsets, at one distance larger
// horizontal offsets first, right before left and down before up. False
// when none is free within reach: the object stays.
bool step_out_of_solid(ObjectInstance& object, MapInstance& map, int a, int b)
{
    long long origin_x = 0, origin_y = 0;
    room_origin(object, &origin_x, &origin_y);
    const int x = object.x, y = object.y;
    auto free_at = [&](int at_x, int at_y) {
        return !(map.collision_flags(&object, int(origin_x + at_x), int(origin_y + at_y), true) &
                 solid);
    };
    for (int d = 1; d < a + b; ++d) {
        for (int i = d; i >= 0; --i) {
            const int j = d - i;
            if (i >= a || j >= b) continue;
            const int candidates[4][2] = {{x + i, y + j}, {x + i, y - j}, {x - i, y + j},
                                          {x - i, y - j}};
            for (const auto& c : candidates) {
                if (free_at(c[0], c[1])) {
                    object.set_position(c[0], c[1]);
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace

// Movement checks test the object with its children, in map pixels; an
// object without a room (an interface's) is never checked.
void ObjectInstance::move_checked()
{
    MapInstance* map = map_instance();
    if (!map) return;
    if (x == previous_x && y == previous_y && total_scale() == previous_total_scale &&
        total_angle() == previous_total_angle)
        return;
    // A new place that meets nothing is kept as it is.
    const int here = map->collides_here(this, true);
    if (!here) return;
    long long origin_x = 0, origin_y = 0;
    room_origin(*this, &origin_x, &origin_y);
    auto flags_at = [&](int at_x, int at_y) {
        return map->collision_flags(this, int(origin_x + at_x), int(origin_y + at_y), true);
    };

    int target_x = previous_x, target_y = previous_y;
    bool found = false;
    const int surface = flags_at(previous_x, previous_y) & solid_surface;
    // The last free place in scan order wins: the free one nearest the new
    // position, whatever lies in between.
    auto last_free = [](int from, int to, int* place, auto&& is_free) {
        bool any = false;
        const int step = to > from ? 1 : -1;
        for (int i = from;; i += step) {
            if (is_free(i)) {
                *place = i;
                any = true;
            }
            if (i == to) return any;
        }
    };
    if (x != previous_x)
        found = last_free(previous_x, x, &target_x,
                          [&](int i) { return !(flags_at(i, previous_y) & solid); });
    if (y != previous_y) {
        // Falling, anything not already touched stops the object, so it may
        // keep sliding down a surface it stood in.
        const int blocking = y < previous_y ? solid : ~surface;
        found = last_free(previous_y, y, &target_y,
                          [&](int j) { return !(flags_at(target_x, j) & blocking); });
    }
    // A place the scans found free has no SOLID there: the last scan tested
    // it.
    if (found) {
        set_position(target_x, target_y);
        return;
    }
    // Otherwise the object steps out from the new place; a SOLID it cannot
    // leave sends it back. (Meeting only surfaces, it stays.)
    if ((here & solid) && !step_out_of_solid(*this, *map, std::abs(x - previous_x) + 8,
                                             std::abs(y - previous_y) + 8)) {
        set_position(previous_x, previous_y);
    }
}

// Only an overlap with a SOLID is stepped out of: an object standing in a
// solid surface stays where it is.
void ObjectInstance::step_out(int a, int b)
{
    MapInstance* map = map_instance();
    if (map && (map->collides_here(this, true) & solid)) step_out_of_solid(*this, *map, a, b);
}

}  // namespace qrv2
