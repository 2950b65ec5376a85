#include "runtime/ObjectInstance.h"

#include "model/records/Animation.h"
#include "model/records/Game.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Variable.h"
#include "runtime/GameInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/RoomInstance.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace qrv2 {
namespace {

// The map pixels of a room's top left corner; an object without a room
// counts its own pixels as map pixels.
int room_left(const RoomInstance* room)
{
    return room ? Room::tile_size * room->definition->pos_x() : 0;
}

int room_top(const RoomInstance* room)
{
    return room ? Room::tile_size * room->definition->pos_y() : 0;
}

// Whether the running game has a type whose objects can be carried; the
// types do not change while a game runs, so they are counted once.
bool has_pushable_types(MapInstance& map)
{
    if (map.pushable_types < 0) {
        map.pushable_types = 0;
        const Game* game = map.game ? map.game->definition : nullptr;
        for (ListNode<ObjectType>* n = game ? game->object_types.first() : nullptr; n;
             n = n->next())
            if (n->item() && n->item()->pushable) ++map.pushable_types;
    }
    return map.pushable_types > 0;
}

// Makes entry i of mine equal to entry i of theirs. Both objects were built
// from one type, so the arrays agree; a copy whose type differs from its
// source's is skipped where they do not.
template <class T>
void assign_at(const std::vector<std::unique_ptr<T>>& mine,
               const std::vector<std::unique_ptr<T>>& theirs, int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= mine.size() ||
        static_cast<std::size_t>(i) >= theirs.size() || !mine[i] || !theirs[i])
        return;
    mine[i]->assign(*theirs[i]);
}

// The object whose wrap counters place this one: the top-level object that
// holds it through parents and copies' holders, itself at the top. A
// copy's child thus stands a room size from its source child as its holder
// does from the source, at every depth.
const ObjectInstance& wrap_owner(const ObjectInstance& object)
{
    const ObjectInstance* top = &object;
    while (const ObjectInstance* up = top->parent ? top->parent : top->holder) top = up;
    return *top;
}

// The kinds a platform counts with: SOLID and SOLID_SFC.
constexpr int platform_kinds =
    static_cast<int>(CollisionKind::SOLID) | static_cast<int>(CollisionKind::SOLID_SFC);

// The active instance of a room in the map, or null.
RoomInstance* active_instance(const MapInstance& map, const Room* room)
{
    for (ListNode<RoomInstance>* n = map.active_rooms.first(); n; n = n->next())
        if (n->item()->definition == room) return n->item();
    return nullptr;
}

}  // namespace

void ObjectInstance::sync_children(List<ObjectInstance>& mine, const List<ObjectInstance>& theirs)
{
    std::vector<ObjectInstance*> added;
    for (ListNode<ObjectInstance>* s = theirs.first(); s; s = s->next()) {
        ObjectInstance* source_child = s->item();
        ObjectInstance* match = nullptr;
        for (ListNode<ObjectInstance>* c = mine.first(); c && !match; c = c->next())
            if (c->item()->is_linked_to(source_child)) match = c->item();
        if (match) {
            match->sync_copy(source_child);
            continue;
        }
        // The same map point in the copy's room. It has no parent: it
        // follows its source only through this synchronisation.
        auto* child = new ObjectInstance(
            source_child->x + room_left(source_child->room) - room_left(room),
            source_child->y + room_top(source_child->room) - room_top(room),
            source_child->placement_id, source_child->type, room, interface);
        child->holder = this;
        child->link(source_child);
        child->sync_copy(source_child);
        added.push_back(child);
    }
    // Joined only now, so that the scan above never matches a new child.
    for (ObjectInstance* child : added) mine.append(child);
    if (!added.empty()) box_changed();

    std::vector<ObjectInstance*> orphans;
    for (ListNode<ObjectInstance>* c = mine.first(); c; c = c->next()) {
        bool matched = false;
        for (ListNode<ObjectInstance>* s = theirs.first(); s && !matched; s = s->next())
            matched = c->item()->is_linked_to(s->item());
        if (!matched) orphans.push_back(c->item());
    }
    for (ObjectInstance* orphan : orphans) {
        mine.remove_item(orphan);
        delete_object(orphan);
    }
}

void ObjectInstance::link(ObjectInstance* other)
{
    for (ListNode<ObjectInstance>* n = other->copies.first(); n; n = n->next()) {
        n->item()->copies.append(this);
        copies.append(n->item());
    }
    other->copies.append(this);
    copies.append(other);
}

void ObjectInstance::sync_copy(ObjectInstance* source)
{
    // A child lives in the room of the object that holds it: a copy's child
    // in the copy's room, whatever room the source's child lives in, so that
    // the room the source leaves takes none of them when it expires.
    if (const ObjectInstance* up = parent ? parent : holder)
        set_room(up->room);
    else if (!can_leave_room())
        set_room(source->room);

    // In a room both share that wraps on an axis, the wrap counters tell how
    // many room sizes apart they stand; otherwise the same map point.
    const bool same_room = room && room == source->room;
    const ObjectInstance& own = wrap_owner(*this);
    const ObjectInstance& theirs = wrap_owner(*source);
    const int new_x =
        same_room && room->definition->h_circular
            ? source->x + (theirs.wrap_x - own.wrap_x) * Room::tile_size * room->definition->width()
            : room_left(source->room) + source->x - room_left(room);
    const int new_y =
        same_room && room->definition->v_circular
            ? source->y +
                  (theirs.wrap_y - own.wrap_y) * Room::tile_size * room->definition->height()
            : room_top(source->room) + source->y - room_top(room);
    set_position(new_x, new_y);

    input_index = source->input_index;
    set_type(source->type);
    set_scale(source->scale);
    set_angle(source->angle);
    relative_precedence = source->relative_precedence;
    state = source->state;
    previous_state = source->previous_state;
    state_timer = source->state_timer;
    turned_in_jump = source->turned_in_jump;
    terminated = source->terminated;
    for (int p = 0; p < MAX_PARTS; ++p) assign_frame(source->frames[p], p);

    // Its room moves it to the source's plane at the end of the room's cycle.
    if (object_plane != -1 && source->object_plane != -1 && object_plane != source->object_plane) {
        object_plane = source->object_plane;
        if (room) room->plane_changes.append(this);
    }

    if (variables.length() == source->variables.length()) {
        ListNode<Variable>* s = source->variables.first();
        for (ListNode<Variable>* v = variables.first(); v; v = v->next(), s = s->next())
            v->item()->assign(*s->item());
    } else {
        forget_variable_slots();
        variables.assign(source->variables);
    }

    energy = source->energy;
    jump_inertia = source->jump_inertia;
    if (!source->invincible_script) {
        invincible_script.reset();
    } else {
        if (!invincible_script) invincible_script = std::make_unique<Action>();
        invincible_script->assign(*source->invincible_script);
    }

    damage = source->damage;
    jumping_ctnt = source->jumping_ctnt;
    gravity_ctnt = source->gravity_ctnt;
    walking_speed = source->walking_speed;
    ladder_up_speed = source->ladder_up_speed;
    ladder_down_speed = source->ladder_down_speed;
    key_left = source->key_left;
    key_right = source->key_right;
    key_up = source->key_up;
    key_down = source->key_down;
    key_fire1 = source->key_fire1;
    key_fire2 = source->key_fire2;
    key_fire3 = source->key_fire3;
    key_fire4 = source->key_fire4;
    dm_drawing_mode = source->dm_drawing_mode;
    dm_factor = source->dm_factor;
    dm_color1_r = source->dm_color1_r;
    dm_color1_g = source->dm_color1_g;
    dm_color1_b = source->dm_color1_b;
    dm_color1_a = source->dm_color1_a;
    dm_color2_r = source->dm_color2_r;
    dm_color2_g = source->dm_color2_g;
    dm_color2_b = source->dm_color2_b;
    dm_color2_a = source->dm_color2_a;
    dm_blink_f0 = source->dm_blink_f0;
    dm_blink_f1 = source->dm_blink_f1;
    dm_blink_speed = source->dm_blink_speed;

    // The running animations and scripts go on where the source's are; TEXT,
    // GWINDOW and MENU objects keep their own.
    const int parts = type->part_count;
    const bool standard = type->kind == ObjectKind::STANDARD;
    const bool character = type->kind == ObjectKind::CHARACTER;
    if (standard && state >= 0 && state < user_states()) {
        for (int p = 0; p < parts; ++p)
            assign_at(user_state_animations[p], source->user_state_animations[p], state);
        assign_at(user_state_scripts, source->user_state_scripts, state);
    } else if (character && state >= 0 && state < STATE_COUNT) {
        for (int p = 0; p < parts; ++p)
            if (state_animations[p][state] && source->state_animations[p][state])
                state_animations[p][state]->assign(*source->state_animations[p][state]);
    }
    if (standard || character) {
        const int events = std::min(special_states(), source->special_states());
        for (int i = 0; i < events; ++i) {
            special_active[i] = source->special_active[i];
            if (!special_active[i]) continue;
            assign_at(special_state_conditions, source->special_state_conditions, i);
            for (int p = 0; p < parts; ++p)
                assign_at(special_state_animations[p], source->special_state_animations[p], i);
            assign_at(special_state_scripts, source->special_state_scripts, i);
        }
    }

    state_before_special = source->state_before_special;

    sync_children(glued_children, source->glued_children);
    sync_children(independent_children, source->independent_children);

    switch (type->kind) {
    case ObjectKind::TEXT: copy_text_properties(*source); break;
    case ObjectKind::GWINDOW:
        gw_dx = source->gw_dx;
        gw_dy = source->gw_dy;
        gw_scale = source->gw_scale;
        gw_min_hs_x = source->gw_min_hs_x;
        gw_min_hs_y = source->gw_min_hs_y;
        gw_max_hs_x = source->gw_max_hs_x;
        gw_max_hs_y = source->gw_max_hs_y;
        focus = source->focus;
        break;
    case ObjectKind::MENU:
        menu_title.reset(copy_text(source->menu_title.get()));
        menu_active = source->menu_active;
        menu_appear_timer = source->menu_appear_timer;
        menu_selected = source->menu_selected;
        break;
    default: break;
    }
}

bool ObjectInstance::carries(ObjectInstance* rider)
{
    // Never itself nor one of its own copies: a pushable platform would
    // otherwise move itself once more.
    if (!rider->type->pushable || is_linked_to(rider)) return false;
    for (ListNode<ObjectInstance>* c = rider->carriers.first(); c; c = c->next())
        if (is_linked_to(c->item())) return false;  // once per group

    const int rider_kinds = static_cast<int>(rider->type->collision_kind) | platform_kinds;
    auto touches_at = [&](int at_x, int at_y) {
        return collides_with(at_x, at_y, rider, platform_kinds, rider_kinds, true);
    };
    if (y == previous_y) return touches_at(x - 2, y - 2) || touches_at(x + 2, y - 2);
    if (y > previous_y) return touches_at(x, previous_y - 2) || touches_at(x, y + 2);
    return touches_at(x, y - 2);
}

void ObjectInstance::add_carrier(ObjectInstance* carrier)
{
    carriers.append(carrier);
    for (ListNode<ObjectInstance>* n = copies.first(); n; n = n->next())
        n->item()->carriers.append(carrier);
}

void ObjectInstance::carry_riders()
{
    // An object without a room (an interface's) has no map to carry in.
    MapInstance* map = map_instance();
    if (!map) return;
    if (!has_pushable_types(*map)) {
        update_copies();
        return;
    }

    int left = 0, top = 0, right = 0, bottom = 0;
    bounding_box(&left, &top, &right, &bottom, BoxSpace::MAP);
    const int dx = std::abs(previous_x - x) + 2;
    const int dy = std::abs(previous_y - y) + 2;
    List<Room> reached{not_owning};
    map->rooms_in_rect(left - dx, top - dy, right - left + 2 * dx, bottom - top + 2 * dy, reached);
    update_copies();

    // The horizontal and the vertical part of the move are granted apart, each
    // only where the rider then touches nothing.
    const int move_x = x - previous_x;
    const int move_y = y - previous_y;
    for (ListNode<Room>* d = reached.first(); d; d = d->next()) {
        RoomInstance* riders_room = active_instance(*map, d->item());
        if (!riders_room) continue;
        for (const List<ObjectInstance>& plane : riders_room->objects) {
            for (ListNode<ObjectInstance>* n = plane.first(); n; n = n->next()) {
                ObjectInstance* rider = n->item();
                if (!carries(rider)) continue;
                rider->add_carrier(this);
                int mx = 0;
                int my = 0;
                rider->map_position(&mx, &my);
                if (map->collision_flags(rider, mx + move_x, my, true) == 0) {
                    rider->set_x(rider->x + move_x);
                    rider->update_copies();
                    rider->move_group(move_x, 0);
                }
                rider->map_position(&mx, &my);
                if (map->collision_flags(rider, mx, my + move_y, true) == 0) {
                    rider->set_y(rider->y + move_y);
                    rider->update_copies();
                    rider->move_group(0, move_y);
                }
            }
        }
    }
}

void ObjectInstance::update_copies()
{
    // A member's synchronisation touches its own children's groups, never
    // this object's copies list.
    for (ListNode<ObjectInstance>* n = copies.first(); n; n = n->next()) n->item()->sync_copy(this);
}

}  // namespace qrv2
