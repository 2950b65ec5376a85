/*
 * Builds a running object from its type, or from a placement, and keeps it in step with the grid
 * of the room it is in. Construction copies the type's settings into the instance, restarting each
 * copied animation, script and condition, and placement overrides are then applied through the
 * setters. Each setter that can change the object's box stores the value and reports it to the
 * room's collision grid, but only while the object is listed in that room's current grid filling.
 * A plane lookup searches the room's or interface's plane lists and caches the answer in
 * object_plane. delete_object has the game and the map forget an object before destroying it.
 */
#include "runtime/ObjectInstance.h"

#include "foundation/truncate.h"
#include "model/records/Animation.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/Room.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Variable.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/RoomInstance.h"

#include <algorithm>
#include <cassert>

namespace qrv2 {
namespace {

// The TEXT integers, each under the same name in the type and the object;
// one table serves copying from either.
struct TextIntField {
    int ObjectType::*in_type;
    int ObjectInstance::*in_object;
};
// Both copy_text_properties overloads walk this table, so a new TEXT integer needs only one entry
// here.
const TextIntField text_int_fields[] = {
    {&ObjectType::text_size, &ObjectInstance::text_size},
    {&ObjectType::text_spacing, &ObjectInstance::text_spacing},
    {&ObjectType::text_r, &ObjectInstance::text_r},
    {&ObjectType::text_g, &ObjectInstance::text_g},
    {&ObjectType::text_b, &ObjectInstance::text_b},
    {&ObjectType::text_a, &ObjectInstance::text_a},
    {&ObjectType::text_frame, &ObjectInstance::text_frame},
    {&ObjectType::text_frame_width, &ObjectInstance::text_frame_width},
    {&ObjectType::text_frame_r1, &ObjectInstance::text_frame_r1},
    {&ObjectType::text_frame_g1, &ObjectInstance::text_frame_g1},
    {&ObjectType::text_frame_b1, &ObjectInstance::text_frame_b1},
    {&ObjectType::text_frame_a1, &ObjectInstance::text_frame_a1},
    {&ObjectType::text_frame_r2, &ObjectInstance::text_frame_r2},
    {&ObjectType::text_frame_g2, &ObjectInstance::text_frame_g2},
    {&ObjectType::text_frame_b2, &ObjectInstance::text_frame_b2},
    {&ObjectType::text_frame_a2, &ObjectInstance::text_frame_a2},
    {&ObjectType::text_frame_radius, &ObjectInstance::text_frame_radius},
    {&ObjectType::text_frame_point_x, &ObjectInstance::text_frame_point_x},
    {&ObjectType::text_frame_point_y, &ObjectInstance::text_frame_point_y},
    {&ObjectType::text_h_align, &ObjectInstance::text_h_align},
    {&ObjectType::text_v_align, &ObjectInstance::text_v_align},
    {&ObjectType::text_max_w, &ObjectInstance::text_max_w},
};

// Running copies start afresh. A type whose load stopped half way may lack a
// state's animation or script; the copy then does nothing.
std::unique_ptr<Animation> restarted_copy(const Animation* source)
{
    // A missing source gives a default-built animation, so every slot holds an object that can be
    // reset and stepped.
    auto copy = source ? std::make_unique<Animation>(*source) : std::make_unique<Animation>();
    copy->reset();
    return copy;
}

std::unique_ptr<Action> restarted_copy(const Action* source)
{
    // Unlike the other two overloads, the copy is not reset here; the result comes from
    // running_copy, or is an empty action when the type lacks one.
    return source ? running_copy(*source) : std::make_unique<Action>();
}

std::unique_ptr<Condition> restarted_copy(const Condition* source)
{
    auto copy = source ? std::make_unique<Condition>(*source) : std::make_unique<Condition>();
    copy->reset();
    return copy;
}

}  // namespace

ObjectInstance::ObjectInstance(int at_x, int at_y, int id, ObjectType* object_type,
                               RoomInstance* object_room, InterfaceInstance* object_interface)
{
    init_from_type(at_x, at_y, id, object_type, object_room, object_interface);
}

ObjectInstance::ObjectInstance(const ObjectPlacement& placement, RoomInstance* object_room,
                               InterfaceInstance* object_interface)
{
    // A placement holds the picture's top left corner; the object stands at
    // its root hot spot.
    assert(placement.type);
    // Example: a placement at 100, 50 whose root hot spot for the initial frames is 8, 16 puts the
    // object at 108, 66.
    int hx = 0;
    int hy = 0;
    placement.type->part_hot_spot(placement.type->initial_frames, 0, 0, &hx, &hy);
    init_from_type(placement.x + hx, placement.y + hy, placement.id, placement.type, object_room,
                   object_interface);
    // Overrides go through the setters, so built-in names clamp and act.
    for (ListNode<Variable>* node = placement.variables.first(); node; node = node->next()) {
        // Null entries are skipped, and values that are neither integer nor string are ignored.
        const Variable* value = node->item();
        if (!value) continue;
        if (value->type == ValueType::INTEGER)
            set_int_variable(value->name(), value->int_value);
        else if (value->type == ValueType::STRING)
            set_string_variable(value->name(), value->text);
    }
}

void ObjectInstance::init_from_type(int at_x, int at_y, int id, ObjectType* object_type,
                                    RoomInstance* object_room, InterfaceInstance* object_interface)
{
    assert(object_type);
    // References to the object keep this identity; one built outside a game
    // has none.
    GameInstance* owner = object_interface ? object_interface->game : nullptr;
    // An interface's game wins; otherwise a room reaches the game through its map, or through its
    // own pointer when it has no map.
    if (!owner && object_room) owner = object_room->map ? object_room->map->game : object_room->game;
    if (owner) identity = owner->identities.enter();
    placement_id = id;
    previous_x = at_x;
    previous_y = at_y;
    set_position(at_x, at_y);
    set_type(object_type);
    set_room(object_room);
    interface = object_interface;
    // state and previous_state both start at the type's state.
    damage = type->damage;
    state = previous_state = type->state;
    energy = type->energy;

    // These type variables are the ones that the placement overrides in the constructor later
    // replace.
    variables.assign(type->variables);

    jumping_ctnt = type->jumping_ctnt;
    gravity_ctnt = type->gravity_ctnt;
    walking_speed = type->walking_speed;
    ladder_up_speed = type->ladder_up_speed;
    ladder_down_speed = type->ladder_down_speed;
    dm_drawing_mode = type->dm_drawing_mode;
    dm_color1_r = type->dm_color1_r;
    dm_color1_g = type->dm_color1_g;
    dm_color1_b = type->dm_color1_b;
    dm_color1_a = type->dm_color1_a;
    dm_color2_r = type->dm_color2_r;
    dm_color2_g = type->dm_color2_g;
    dm_color2_b = type->dm_color2_b;
    dm_color2_a = type->dm_color2_a;
    dm_factor = type->dm_factor;
    // These go through the setters, so each one reports a box change.
    set_scale(type->scale);
    set_angle(type->angle);

    // A count read as negative from a game file means no states.
    const int parts = type->part_count;
    // Example: a user_state_count of -3 gives 0 user states, so no rows are sized and no scripts
    // are built.
    const int user_states = std::max(0, type->user_state_count);
    const int special_states = std::max(0, type->special_state_count);
    // One slot for each user state and each special state, plus one; for example, 4 user and 2
    // special states give 7.
    foreign_slots.assign(user_states + special_states + 1, ObjectRef());

    if (user_states > 0) user_state_animations.resize(parts);
    if (special_states > 0) special_state_animations.resize(parts);
    // The rows are part-major: row p gets one animation per state, in state order, so [p][s] finds
    // state s of part p.
    for (int s = 0; s < user_states; ++s) {
        for (int p = 0; p < parts; ++p)
            user_state_animations.row(p).push_back(
                restarted_copy(type->user_state_animations[p][s]));
        user_state_scripts.push_back(restarted_copy(type->user_state_scripts[s]));
    }

    // All MAX_PARTS frames are set, not only the first part_count.
    for (int p = 0; p < MAX_PARTS; ++p) {
        previous_frames[p] = type->initial_frames[p];
        assign_frame(type->initial_frames[p], p);
    }
    // A standard object whose state is a valid user state shows that state's current tile on each
    // part; a state out of range keeps the initial frames.
    if (type->kind == ObjectKind::STANDARD && state >= 0 && state < user_states) {
        for (int p = 0; p < parts; ++p) {
            int frame = user_state_animations[p][state]->current_tile();
            previous_frames[p] = frame;
            set_frame(frame, p);
        }
    }

    for (int s = 0; s < special_states; ++s) {
        for (int p = 0; p < parts; ++p)
            special_state_animations.row(p).push_back(
                restarted_copy(type->special_state_animations[p][s]));
        special_state_scripts.push_back(restarted_copy(type->special_state_scripts[s]));
        special_state_conditions.push_back(restarted_copy(type->special_state_conditions[s]));
    }
    // With every flag false, top_event returns -1 until a special state becomes active.
    special_active.assign(special_states, false);

    // Only characters get the fixed state table and the default controls.
    if (type->kind == ObjectKind::CHARACTER) {
        state_animations.build(*type, parts);
        set_default_keys();
    }

    copy_text_properties(*type);

    gw_dx = type->gw_dx;
    gw_dy = type->gw_dy;
    gw_scale = type->gw_scale;
    gw_min_hs_x = type->gw_min_hs_x;
    gw_min_hs_y = type->gw_min_hs_y;
    gw_max_hs_x = type->gw_max_hs_x;
    gw_max_hs_y = type->gw_max_hs_y;
    menu_title.reset(copy_text(type->menu_title));
}

void ObjectInstance::StateRows::resize(int parts)
{
    // The part count is clamped; for example, -2 gives 0 rows, and 9 with MAX_PARTS below 9 gives
    // MAX_PARTS rows.
    count = std::clamp(parts, 0, MAX_PARTS);
    rows = std::make_unique<Row[]>(count);
}

const ObjectInstance::StateRows::Row& ObjectInstance::StateRows::no_row()
{
    // One static empty Row, built on the first call and shared by every caller.
    static const Row none;
    return none;
}

void ObjectInstance::StateAnimations::build(const ObjectType& type, int parts)
{
    // Replaces any table built earlier. Each type animation for parts below parts must be
    // non-null, since it is dereferenced.
    table = std::make_unique<Table>();
    table->block.reserve(std::size_t(parts) * STATE_COUNT);
    for (int p = 0; p < parts; ++p) {
        for (int s = 0; s < STATE_COUNT; ++s) {
            table->block.emplace_back(*type.state_animations[p][s]);
            table->block.back().reset();
        }
    }
    // Pointers are taken only after the block stops growing, so a reallocation cannot move the
    // animations under them; row p, state s points to block[p * STATE_COUNT + s].
    for (int p = 0; p < parts; ++p)
        for (int s = 0; s < STATE_COUNT; ++s)
            table->rows[p][s] = &table->block[std::size_t(p) * STATE_COUNT + s];
}

ObjectInstance::~ObjectInstance()
{
    // From here on every reference to the object reads as no object.
    if (identity.registry) identity.registry->leave(identity);
    // No member of the group may keep pointing here.
    while (ObjectInstance* copy = copies.pop_front()) copy->copies.remove_item(this);
    glued_children.clear();
    independent_children.clear();
}

void ObjectInstance::box_changed()
{
    // Only the grid of the object's own room hears of it: leaving a room
    // takes an object out of its cells, and the grid reads the object
    // itself whenever the two differ.
    if (listed_in_grid()) room->candidate_changed(grid_slot);
}

bool ObjectInstance::listed_in_grid() const
{
    // The listing is valid only when the grid that listed the object belongs to its current room
    // and that room's grid has not been refilled since, which means grid_fill equals grid_fills.
    return room && grid_room == room && grid_fill == room->grid_fills;
}

void ObjectInstance::set_position(int new_x, int new_y)
{
    // The deltas are computed in long long, so a move from near INT_MIN to near INT_MAX does not
    // overflow.
    const long long dx = static_cast<long long>(new_x) - x;
    const long long dy = static_cast<long long>(new_y) - y;
    x.assign(new_x);
    y.assign(new_y);
    // The object is at hand now: its entry moves along, so that the tests
    // that meet it later in the step need not read it.
    if (listed_in_grid()) room->candidate_moved(grid_slot, dx, dy);
}

void ObjectInstance::set_scale(int percent)
{
    scale.assign(percent);
    box_changed();
}

void ObjectInstance::set_angle(int degrees)
{
    angle.assign(degrees);
    box_changed();
}

void ObjectInstance::assign_frame(int frame, int part)
{
    assert(part >= 0 && part < MAX_PARTS);
    frames.values[part] = frame;
    box_changed();
}

void ObjectInstance::set_type(ObjectType* new_type)
{
    assert(new_type);
    type.assign(new_type);
    box_changed();
}

void ObjectInstance::set_room(RoomInstance* new_room)
{
    // This runs before the listing is reset, while listed_in_grid still holds for the old room.
    box_changed();  // the room it leaves
    if (new_room != room) {
        // The listing belongs to the grid of the room it leaves: a room
        // built later in that room's storage counts its fillings afresh and
        // must not be taken for it.
        grid_room = nullptr;
        grid_slot = -1;
        grid_fill = 0;
    }
    room.assign(new_room);
    // After the reset above, this reaches a grid only when the room did not change.
    box_changed();
}

void ObjectInstance::set_parent(ObjectInstance* new_parent)
{
    parent.assign(new_parent);
    box_changed();
}

void ObjectInstance::add_child(ObjectInstance* child, bool glued)
{
    // The child's parent is set before it joins a list, so its own box change goes out first.
    child->set_parent(this);
    (glued ? glued_children : independent_children).append(child);
    box_changed();  // it has children now
}

void ObjectInstance::position(int* out_x, int* out_y) const
{
    *out_x = x;
    *out_y = y;
}

void ObjectInstance::map_position(int* out_x, int* out_y) const
{
    // Held at the int range for objects that a script put near its ends.
    *out_x = clamp_to_int(static_cast<long long>(x) + Room::tile_size * room->definition->pos_x());
    *out_y = clamp_to_int(static_cast<long long>(y) + Room::tile_size * room->definition->pos_y());
}

bool ObjectInstance::is_passive() const { return type->is_static(); }

bool ObjectInstance::is_attached() const
{
    // Only glued children count as attached; an independent child has a parent but is not
    // attached.
    return parent && parent->glued_children.contains(this);
}

bool ObjectInstance::is_linked_to(const ObjectInstance* other) const
{
    // An object counts as linked to itself.
    return other == this || copies.contains(other);
}

bool ObjectInstance::find_plane(int p)
{
    // An interface object has its interface's plane lists for a room's.
    const List<ObjectInstance>* planes =
        room ? room->objects : interface ? interface->objects : nullptr;
    // A plane out of range, or missing lists, returns false and leaves the cached plane untouched.
    if (!planes || p < 0 || p >= RoomInstance::PLANES || !planes[p].contains(this)) return false;
    object_plane = p;
    return true;
}

int ObjectInstance::plane()
{
    // A cached plane wins. A child reports its parent's plane without caching it.
    if (object_plane != -1) return object_plane;
    if (parent) return parent->plane();
    for (int p = 0; p < RoomInstance::PLANES; ++p)
        if (find_plane(p)) return p;
    // Storing -1 keeps the slot empty, so the next call searches again.
    object_plane = -1;
    return -1;
}

float ObjectInstance::total_scale() const
{
    // Scales multiply up the parent chain; for example, 50 under a parent at 200 gives 1.0.
    float own = scale / 100.0f;
    return parent ? own * parent->total_scale() : own;
}

float ObjectInstance::total_angle()
{
    // Each call corrects by only one turn and stores the result: 370 becomes 10 and -30 becomes
    // 330, but 730 becomes 370, and 360 stays 360.
    if (angle > 360)
        set_angle(angle - 360);
    else if (angle < 0)
        set_angle(angle + 360);
    // The angle is converted to radians and added to the parent's total.
    float own = angle * 3.141592654f / 180;
    return parent ? parent->total_angle() + own : own;
}

int ObjectInstance::top_event() const
{
    // Only exclusive states that are active compete. A strict greater-than keeps the lower index
    // on ties, and a priority of -1 or less never wins.
    int best = -1;
    int top = -1;
    for (int i = 0; i < special_states(); ++i) {
        if (!special_active[i] || !type->special_state_exclusive[i]) continue;
        if (type->special_state_priorities[i] > best) {
            best = type->special_state_priorities[i];
            top = i;
        }
    }
    return top;
}

GameInstance* ObjectInstance::game() const
{
    // Unlike init_from_type, a room without a map yields no game here.
    if (interface) return interface->game;
    if (room && room->map) return room->map->game;
    return nullptr;
}

MapInstance* ObjectInstance::map_instance() const { return room ? room->map : nullptr; }

void ObjectInstance::copy_text_properties(const ObjectType& source)
{
    text_text.reset(copy_text(source.text_text));
    text_font.reset(copy_text(source.text_font));
    // Each integer is copied through its pair of member pointers.
    for (const TextIntField& f : text_int_fields) this->*f.in_object = source.*f.in_type;
}

void ObjectInstance::copy_text_properties(const ObjectInstance& source)
{
    // Copy before replacing, so that source may be this object.
    text_text.reset(copy_text(source.text_text.get()));
    text_font.reset(copy_text(source.text_font.get()));
    for (const TextIntField& f : text_int_fields) this->*f.in_object = source.*f.in_object;
}

void ObjectInstance::set_default_keys()
{
    // SDL key codes: arrows for moving, and space, m, n and b for the four fire keys.
    key_left = SDLK_LEFT;
    key_right = SDLK_RIGHT;
    key_up = SDLK_UP;
    key_down = SDLK_DOWN;
    key_fire1 = SDLK_SPACE;
    key_fire2 = SDLK_m;
    key_fire3 = SDLK_n;
    key_fire4 = SDLK_b;
    // Jump and ladder state are cleared together with the keys.
    jump_stopped = false;
    jump_inertia = 0;
    ladder = nullptr;
    looking_right_in_ladder = true;
    turned_in_jump = false;
    invincible_script.reset();
}

void for_each_placement_to_run(const List<ObjectPlacement>* planes, const GameInstance* game,
                               const std::function<void(int, ObjectPlacement&)>& build)
{
    // planes must hold Room::max_planes lists.
    for (int p = 0; p < Room::max_planes; ++p) {
        for (ListNode<ObjectPlacement>* node = planes[p].first(); node; node = node->next()) {
            ObjectPlacement* placement = node->item();
            // Placements that are null or have no type are skipped.
            if (!placement || !placement->type) continue;
            // A multiroom placement whose id the game already finds is not built again; without a
            // game, every placement is built.
            if (placement->type->multiroom && game && game->find_by_placement_id(placement->id))
                continue;
            build(p, *placement);
        }
    }
}

void delete_object(ObjectInstance* object)
{
    // A null object is a no-op.
    if (!object) return;
    // The game and the map are found and told before the delete, while the object can still answer
    // game() and map_instance().
    if (GameInstance* game = object->game()) game->forget_tree(object);
    if (MapInstance* map = object->map_instance()) map->forget_object(object);
    delete object;
}

}  // namespace qrv2
