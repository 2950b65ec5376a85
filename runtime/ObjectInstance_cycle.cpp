#include "runtime/ObjectInstance.h"

#include "foundation/geometry.h"
#include "foundation/truncate.h"
#include "model/records/Animation.h"
#include "model/records/Room.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/ExecutionContext.h"
#include "runtime/GameInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/SoundRequest.h"

#include <cassert>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace qrv2 {
namespace {

// The context every script of the object runs with; the caller points
// foreign_slot at the script's own slot.
ExecutionContext context_of(ObjectInstance& object, InputState* const* inputs, int input_count)
{
    ExecutionContext context;
    context.object = &object;
    context.room = object.room;
    context.map = object.map_instance();
    context.game = object.game();
    context.interface = object.interface;
    context.application = context.game ? context.game->application : nullptr;
    context.owner_scope = VariableScope::OBJECT;
    context.input_states = inputs;
    context.input_count = input_count;
    return context;
}

// Deletes, through the one deletion path, the children of list for which
// goes holds; the others run keep on themselves first.
template <class Goes, class Keep>
void delete_children_if(List<ObjectInstance>& list, Goes goes, Keep keep)
{
    std::vector<ObjectInstance*> going;
    for (ListNode<ObjectInstance>* c = list.first(); c; c = c->next()) {
        if (goes(c->item()))
            going.push_back(c->item());
        else
            keep(c->item());
    }
    for (ObjectInstance* child : going) {
        list.remove_item(child);
        delete_object(child);
    }
}

// A sample that an animation starts in this cycle goes to the game's sound
// requests, heard from the object's place in its room.
void request_sample(ObjectInstance& object, const Animation& animation)
{
    object.request_sound(animation.sample(),
                         static_cast<int>(static_cast<long long>(animation.volume()) * 127 / 100), 0);
}

// Part p shows the animation's current frame (in the cycle's new frames)
// with its precedence and sample.
void show_animation(ObjectInstance& object, int p, const Animation& animation, int* new_frames)
{
    new_frames[p] = animation.current_tile();
    object.part_precedence[p] = animation.part_offset();
    request_sample(object, animation);
}

// The current user state starts afresh: its animations from their first
// frames, its script from the top.
void restart_user_state(ObjectInstance& object, int* new_frames)
{
    const int s = object.state;
    for (int p = 0; p < object.type->part_count; ++p) {
        Animation& animation = *object.user_state_animations[p][s];
        animation.reset();
        show_animation(object, p, animation, new_frames);
    }
    object.object_precedence = object.user_state_animations[0][s]->object_offset();
    object.user_state_scripts[s]->reset();
    object.user_script_done = false;
}

}  // namespace

void ObjectInstance::begin_cycle()
{
    previous_x = x;
    previous_y = y;
    previous_total_scale = total_scale();
    previous_total_angle = total_angle();
    for (int p = 0; p < MAX_PARTS; ++p) previous_frames[p] = frames[p];
    carriers.clear();
    created.clear();
    for (ListNode<ObjectInstance>* c = independent_children.first(); c; c = c->next())
        c->item()->begin_cycle();
    for (ListNode<ObjectInstance>* c = glued_children.first(); c; c = c->next())
        c->item()->begin_cycle();
}

void ObjectInstance::cycle(InputState* const* inputs, int input_count)
{
    const int parts = type->part_count;
    const int user_count = user_states();
    const int special_count = special_states();
    const bool character = type->kind == ObjectKind::CHARACTER;
    const int event_base = character ? STATE_COUNT : user_count;
    int next[MAX_PARTS];
    for (int p = 0; p < MAX_PARTS; ++p) next[p] = frames[p];

    // The linked copy inside the neighbouring room runs for this one. A
    // child past an edge where its room wraps runs with its holder, which
    // runs for its group: its copy, a room size away, has an idle holder.
    if (!copies.is_empty() && room) {
        const Room& definition = *room->definition;
        const int w = Room::tile_size * definition.width();
        const int h = Room::tile_size * definition.height();
        const bool out_x = x < 0 || x >= w;
        const bool out_y = y < 0 || y >= h;
        const bool held = parent || holder;
        if ((out_x && !(held && definition.h_circular)) ||
            (out_y && !(held && definition.v_circular)))
            return;
    }

    for (ListNode<ObjectInstance>* c = independent_children.first(); c; c = c->next())
        c->item()->cycle(inputs, input_count);
    for (ListNode<ObjectInstance>* c = glued_children.first(); c; c = c->next())
        c->item()->cycle(inputs, input_count);

    if (dm_blink_speed != 0) {
        // Held at the int range, where a script may have set the factor and
        // the speed: the sum stops at its ends and INT_MIN turns to INT_MAX.
        dm_factor = clamp_to_int(static_cast<long long>(dm_factor) + dm_blink_speed);
        if (dm_blink_speed > 0 && dm_factor >= dm_blink_f1) {
            dm_factor = dm_blink_f1;
            dm_blink_speed = -dm_blink_speed;
        } else if (dm_blink_speed < 0 && dm_factor <= dm_blink_f0) {
            dm_factor = dm_blink_f0;
            dm_blink_speed = negated(dm_blink_speed);
        }
    }

    ExecutionContext context = context_of(*this, inputs, input_count);
    const std::vector<int>& priorities = type->special_state_priorities;
    const std::vector<bool>& exclusive = type->special_state_exclusive;

    // Events start by priority against the top event at the start.
    const int top = top_event();
    const int top_priority = top == -1 ? -1 : priorities[top];
    for (int i = 0; i < special_count; ++i) {
        if (special_active[i] || priorities[i] <= top_priority) continue;
        context.foreign_slot = &foreign_slots[user_count + i];
        if (!special_state_conditions[i]->evaluate(context)) continue;
        if (exclusive[i]) {
            // Only the first exclusive event remembers the user state: a
            // second one starting in the same cycle would remember the
            // first one's event state and never return to a user state.
            if (top_event() == -1) state_before_special = state;
            state = event_base + i;
        }
        special_active[i] = true;
        for (int p = 0; p < parts; ++p) {
            special_state_animations[p][i]->reset();
            show_animation(*this, p, *special_state_animations[p][i], next);
        }
        object_precedence = special_state_animations[0][i]->object_offset();
        special_state_scripts[i]->reset();
    }

    test_collision = type->test_collision;

    if (character) {
        character_cycle(next, inputs, input_count);
    } else if (type->kind == ObjectKind::STANDARD || type->kind == ObjectKind::TEXT ||
               type->kind == ObjectKind::GWINDOW || type->kind == ObjectKind::MENU) {
        if (state >= 0 && state < user_count) {
            const int s = state;
            state_restart = false;
            for (int p = 0; p < parts; ++p) {
                user_state_animations[p][s]->step();
                show_animation(*this, p, *user_state_animations[p][s], next);
            }
            object_precedence = user_state_animations[0][s]->object_offset();
            if (!user_script_done) {
                context.foreign_slot = &foreign_slots[s];
                if (user_state_scripts[s]->execute(context)) user_script_done = true;
            }
            if (state_restart) restart_user_state(*this, next);
            state_timer = counted_on(state_timer);
        }
        if (type->kind == ObjectKind::MENU) menu_cycle(inputs, input_count);
    }

    // Events running beside the state: per part, the highest priority
    // showing a frame wins, the earlier event on a tie.
    state_restart = false;
    int best[MAX_PARTS];
    for (int p = 0; p < MAX_PARTS; ++p) best[p] = -1;
    auto step_event = [&](int i) {
        for (int p = 0; p < parts; ++p) {
            Animation& animation = *special_state_animations[p][i];
            animation.step();
            part_precedence[p] = animation.part_offset();
            if (animation.current_tile() != -2 && priorities[i] > best[p]) {
                best[p] = priorities[i];
                next[p] = animation.current_tile();
            }
            request_sample(*this, animation);
        }
    };
    for (int i = 0; i < special_count; ++i)
        if (special_active[i] && !exclusive[i]) step_event(i);
    const int exclusive_top = top_event();
    if (exclusive_top != -1) {
        step_event(exclusive_top);
        object_precedence = special_state_animations[0][exclusive_top]->object_offset();

        state_requested = false;
        context.foreign_slot = &foreign_slots[user_count + exclusive_top];
        if (special_state_scripts[exclusive_top]->execute(context) || state_requested) {
            special_active[exclusive_top] = false;
            const int still = top_event();
            state = still == -1 ? state_before_special : event_base + still;
            if (state_requested) state_restart = true;
        }
    }
    for (int i = 0; i < special_count; ++i) {
        state_requested = false;
        if (!special_active[i] || exclusive[i]) continue;
        context.foreign_slot = &foreign_slots[user_count + i];
        if (special_state_scripts[i]->execute(context)) special_active[i] = false;
        if (state_requested) state_restart = true;
    }
    // A STATE action ended the last exclusive event: the state it chose
    // starts afresh. An event that simply finished leaves the state as it was.
    if (exclusive_top != -1 && top_event() == -1 && state_restart && !character &&
        state >= 0 && state < user_count)
        restart_user_state(*this, next);

    for (int p = 0; p < parts; ++p) set_frame(next[p], p);

    follow_parent();
    const int x0 = x;
    const int y0 = y;
    if (test_collision && !is_attached()) {
        if (type->kind == ObjectKind::STANDARD) {
            if (x != previous_x || y != previous_y || total_scale() != previous_total_scale ||
                total_angle() != previous_total_angle) {
                if (type->collision_kind == CollisionKind::SOLID ||
                    type->collision_kind == CollisionKind::SOLID_SFC)
                    carry_riders();
                move_checked();
            }
        } else if (character) {
            character_move();
        }
    }
    if (character) character_state_changed();
    follow_parent();
    if (x != x0 || y != y0)
        move_group(clamp_to_int(static_cast<long long>(x) - x0),
                   clamp_to_int(static_cast<long long>(y) - y0));
    update_copies();
}

void ObjectInstance::end_cycle()
{
    auto terminated_child = [](ObjectInstance* child) { return child->terminated; };
    auto go_on = [](ObjectInstance* child) { child->end_cycle(); };
    delete_children_if(independent_children, terminated_child, go_on);
    delete_children_if(glued_children, terminated_child, go_on);
}

void ObjectInstance::detach_room(RoomInstance* gone)
{
    auto in_room = [gone](ObjectInstance* child) { return child->room == gone; };
    auto go_on = [gone](ObjectInstance* child) { child->detach_room(gone); };
    delete_children_if(independent_children, in_room, go_on);
    delete_children_if(glued_children, in_room, go_on);
}

void ObjectInstance::move_by(int dx, int dy)
{
    // Whole pixels move at once; the rest keeps the movement's sign (the
    // division truncates toward zero). In 64 bits, so that extreme speeds
    // and positions a script may set cannot overflow; the position is held
    // at the int range.
    auto apply = [](int position, int* remainder, int delta) {
        const long long rest = static_cast<long long>(*remainder) + delta;
        *remainder = static_cast<int>(rest % 100);
        return clamp_to_int(position + rest / 100);
    };
    const int new_x = apply(x, &remainder_x, dx);
    const int new_y = apply(y, &remainder_y, dy);
    set_position(new_x, new_y);
}

void ObjectInstance::set_frame(int frame, int part)
{
    assert(part >= 0 && part < MAX_PARTS);
    if (frame == NO_FRAME_CHANGE || frame == frames[part]) return;
    assign_frame(frame, part);
    if (test_collision) step_out(8, 8);
}

void ObjectInstance::follow_parent()
{
    if (is_attached()) {
        const ObjectType& parent_type = *parent->type;
        int ox = 0;
        int oy = 0;
        int hx = 0;
        int hy = 0;
        parent_type.part_offset(glue_part, parent->frames, &ox, &oy);
        parent_type.part_hot_spot(parent->frames, glue_part, glue_hot_spot, &hx, &hy);
        const float scale_factor = parent->total_scale();
        int tx = 0;
        int ty = 0;
        rotate_point(static_cast<int>((ox + hx) * scale_factor),
                     static_cast<int>((oy + hy) * scale_factor), parent->total_angle(), &tx, &ty);
        set_position(clamp_to_int(static_cast<long long>(parent->x) + tx),
                     clamp_to_int(static_cast<long long>(parent->y) + ty));
    }
    for (ListNode<ObjectInstance>* c = glued_children.first(); c; c = c->next())
        c->item()->follow_parent();
}

void ObjectInstance::move_group(int dx, int dy)
{
    for (ListNode<ObjectInstance>* n = created.first(); n; n = n->next()) {
        ObjectInstance* follower = n->item();
        if (!glued_children.contains(follower)) {
            follower->set_position(clamp_to_int(static_cast<long long>(follower->x) + dx),
                                   clamp_to_int(static_cast<long long>(follower->y) + dy));
        }
        // Its scripts start afresh from the corrected position.
        for (std::unique_ptr<Action>& script : follower->user_state_scripts) script->reset();
        for (std::unique_ptr<Action>& script : follower->special_state_scripts) script->reset();
        for (std::unique_ptr<Condition>& condition : follower->special_state_conditions)
            condition->reset();
        follower->update_copies();
    }
}

bool ObjectInstance::can_leave_room() const { return type->multiroom; }

bool ObjectInstance::menu_cycle(InputState* const*, int)
{
    // At or past the period, so that a period of 0 or less keeps it at 0.
    if (++menu_blink_timer >= type->menu_blink_timmer) menu_blink_timer = 0;
    if (menu_appear_timer > 0) --menu_appear_timer;
    return true;
}

}  // namespace qrv2
