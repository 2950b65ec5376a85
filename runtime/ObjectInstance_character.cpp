#include "runtime/ObjectInstance.h"

#include "foundation/truncate.h"
#include "model/records/Animation.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/Room.h"
#include "model/script/Action.h"
#include "model/script/ExecutionContext.h"
#include "runtime/GameInstance.h"
#include "runtime/InputState.h"
#include "runtime/MapInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/SoundRequest.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

namespace qrv2 {
namespace {

using S = CharacterState;

constexpr int BLOCKED = static_cast<int>(CollisionKind::SOLID);
constexpr int SURFACE = static_cast<int>(CollisionKind::SOLID_SFC);

bool is(int state, S which) { return state == static_cast<int>(which); }
int code(S which) { return static_cast<int>(which); }
bool is_built_in(int state) { return state >= 0 && state < ObjectInstance::STATE_COUNT; }

// Downward speed of a fall, hundredths of a pixel per cycle, at step k.
int fall_speed(int k)
{
    static const int speeds[] = {200, 400, 600, 800, 800, 1000, 1000, 1000};
    return k >= 0 && k < 8 ? speeds[k] : 1200;
}

// Step k of the curves, the state's count over g, held at the int range as
// the speeds are: taken in 64 bits, no count over any g overflows.
int curve_step(long long timer, int g) { return clamp_to_int(timer / g); }

// Upward speed of a jump's rise at step k of a jump of constant j: the curve
// ends at k = j, so a larger j starts with cycles of no rise and a smaller
// one skips the curve's first steps.
int rise_speed(int k, int j)
{
    static const int speeds[] = {1400, 1200, 1200, 1200, 1000, 1000, 1000, 800, 800, 600, 400, 200};
    const long long i = static_cast<long long>(k) - j + 11;
    return i >= 0 && i < 12 ? speeds[i] : 0;
}

// The keys of one cycle as the controller reads them: codes outside the
// input's keys read as not held.
struct Keys {
    Keys(const InputState& input, const ObjectInstance& o, int jump_code)
        : input(input), left(o.key_left), right(o.key_right), up(o.key_up), down(o.key_down),
          jump(jump_code)
    {
    }
    bool held(int key) const { return input.is_down(key); }
    bool pressed(int key) const { return input.is_down(key) && !input.was_down(key); }

    const InputState& input;
    int left, right, up, down, jump;
};

// The type's jump key: a key code, or -1 to -8 for the object's own keys in
// KeySlot order. Anything else names no key.
int jump_key_code(const ObjectInstance& o)
{
    const int k = o.type->jump_key;
    if (k >= 0) return k;
    const int own[] = {o.key_left,  o.key_right, o.key_up,    o.key_down,
                       o.key_fire1, o.key_fire2, o.key_fire3, o.key_fire4};
    return k >= -8 ? own[-k - 1] : -1;
}

// A ladder placement whose type or room is gone is no ladder.
ObjectPlacement* usable(ObjectPlacement* ladder)
{
    return ladder && ladder->type && ladder->room ? ladder : nullptr;
}

// The pan of a sound from x across a room of width w pixels; centred in a
// room without width.
int pan_across(int x, long long w)
{
    if (w <= 0) return 0;
    return static_cast<int>(std::clamp<long long>(x, 0, w) * 200 / w - 100);
}

// One controller cycle of a character with an input; the steps that move
// and read collisions, with the map offsets of the character's room.
class Controller {
public:
    Controller(ObjectInstance& self, const Keys& keys) : o(self), keys(keys)
    {
        if (o.room) {
            ox = Room::tile_size * o.room->definition->pos_x();
            oy = Room::tile_size * o.room->definition->pos_y();
        }
    }

    // Collision bits of the character, children included, at map pixels;
    // nothing blocks an object without a map. Places are worked out in 64
    // bits and held at the int range: a script may put the character at
    // its ends.
    int flags_at(long long mx, long long my)
    {
        MapInstance* map = o.map_instance();
        return map ? map->collision_flags(&o, clamp_to_int(mx), clamp_to_int(my), true) : 0;
    }
    long long mx() const { return static_cast<long long>(o.x) + ox; }
    long long my() const { return static_cast<long long>(o.y) + oy; }

    void behave(bool animations_finished, ObjectPlacement** entry_ladder);
    void follow_ground();
    void die();

private:
    void stand(bool right, bool animations_finished);
    void walk(bool right);
    bool up_block(bool facing_right);
    void down_block(bool facing_right);
    void climb_up(ObjectPlacement** entry_ladder);
    void climb_down(ObjectPlacement** entry_ladder);
    void hold_ladder(ObjectPlacement** entry_ladder);
    // One step of speed along the ladder that lies at the box moved down by
    // probe pixels (off the ladder without one); reaches_floor (flags
    // before, flags after) ends the climb on a floor, the step taken back
    // when undo is set.
    template <class Floor>
    void climb(int probe, int speed, bool undo, Floor reaches_floor,
               ObjectPlacement** entry_ladder);
    void rise(bool right);
    void jump_fall(bool right);
    void leave_ladder(ObjectPlacement** entry_ladder)
    {
        o.ladder = nullptr;
        *entry_ladder = nullptr;
    }
    int standing() const
    {
        return code(o.looking_right_in_ladder ? S::STAND_RIGHT : S::STAND_LEFT);
    }

    ObjectInstance& o;
    const Keys& keys;
    int ox = 0;
    int oy = 0;
};

void Controller::behave(bool animations_finished, ObjectPlacement** entry_ladder)
{
    switch (static_cast<S>(o.state)) {
    case S::STAND_RIGHT:
    case S::LANDING_RIGHT: stand(true, animations_finished); break;
    case S::STAND_LEFT:
    case S::LANDING_LEFT: stand(false, animations_finished); break;
    case S::PAUSE: break;
    case S::WALKING_RIGHT: walk(true); break;
    case S::WALKING_LEFT: walk(false); break;
    case S::FALLING_RIGHT:
    case S::FALLING_LEFT: {
        const int g = o.gravity_ctnt;
        o.move_by(0, fall_speed(curve_step(o.state_timer, g)) / g);
        break;
    }
    case S::RECOVER_HIT_RIGHT:
    case S::RECOVER_HIT_LEFT:
        if (o.state_timer >= 4)
            o.state = code(is(o.state, S::RECOVER_HIT_RIGHT) ? S::STAND_RIGHT : S::STAND_LEFT);
        break;
    case S::DEAD_RIGHT:
    case S::DEAD_LEFT: {
        bool ended = true;
        for (int p = 0; p < o.type->part_count; ++p)
            if (o.state_animations[p][o.state]->shown_tile != -2) ended = false;
        if (ended) o.terminated = true;
        break;
    }
    case S::UP_STAIRS: climb_up(entry_ladder); break;
    case S::DOWN_STAIRS: climb_down(entry_ladder); break;
    case S::QUIET_UP_STAIRS:
    case S::QUIET_DOWN_STAIRS:
    case S::QUIET_RIGHT_STAIRS:
    case S::QUIET_LEFT_STAIRS: hold_ladder(entry_ladder); break;
    case S::JUMP_RIGHT: rise(true); break;
    case S::JUMP_LEFT: rise(false); break;
    case S::JUMP_FALL_RIGHT: jump_fall(true); break;
    case S::JUMP_FALL_LEFT: jump_fall(false); break;
    default: break;  // special states belong to the general cycle
    }
}

void Controller::stand(bool right, bool animations_finished)
{
    if (animations_finished && is(o.state, right ? S::LANDING_RIGHT : S::LANDING_LEFT))
        o.state = code(right ? S::STAND_RIGHT : S::STAND_LEFT);
    if (keys.held(keys.right)) o.state = code(S::WALKING_RIGHT);
    if (keys.held(keys.left)) o.state = code(S::WALKING_LEFT);
    if (up_block(right)) {
        // A standing jump goes the way the held keys point; the key against
        // the facing wins.
        const int speed = o.walking_speed;
        const int ahead = right ? keys.right : keys.left;
        const int behind = right ? keys.left : keys.right;
        o.jump_inertia = 0;
        o.state = code(right ? S::JUMP_RIGHT : S::JUMP_LEFT);
        if (keys.held(ahead)) o.jump_inertia = right ? speed : negated(speed);
        if (keys.held(behind)) {
            o.jump_inertia = right ? negated(speed) : speed;
            o.state = code(right ? S::JUMP_LEFT : S::JUMP_RIGHT);
        }
    }
    down_block(right);
}

void Controller::walk(bool right)
{
    const int speed = right ? o.walking_speed : negated(o.walking_speed);
    o.move_by(speed, 0);
    const int ahead = right ? keys.right : keys.left;
    const int behind = right ? keys.left : keys.right;
    if (!keys.held(ahead)) o.state = code(right ? S::STAND_RIGHT : S::STAND_LEFT);
    if (keys.pressed(behind)) o.state = code(right ? S::WALKING_LEFT : S::WALKING_RIGHT);
    if (up_block(right)) {
        o.jump_inertia = speed;
        o.state = code(right ? S::JUMP_RIGHT : S::JUMP_LEFT);
    }
    down_block(right);
}

// Climbing onto a ladder by UP, else the jump: true when the caller starts
// its jump (jump_stopped is cleared here).
bool Controller::up_block(bool facing_right)
{
    const bool jump = o.type->jump_on && keys.pressed(keys.jump);
    const bool climb = o.type->ladder_on && keys.pressed(keys.up);
    if (!jump && !climb) return false;
    ObjectPlacement* found = climb ? usable(o.find_ladder(0, 0)) : nullptr;
    if (found) {
        o.ladder = found;
        o.looking_right_in_ladder = facing_right;
        o.state = code(S::UP_STAIRS);
        o.move_by(0, negated(o.ladder_up_speed));
        return false;
    }
    if (!jump) return false;
    o.jump_stopped = false;
    return true;
}

void Controller::down_block(bool facing_right)
{
    if (!o.type->ladder_on || !keys.pressed(keys.down)) return;
    ObjectPlacement* found = usable(o.find_ladder(0, o.ladder_down_speed / 100));
    if (!found) return;
    o.ladder = found;
    o.looking_right_in_ladder = facing_right;
    o.state = code(S::DOWN_STAIRS);
    o.move_by(0, o.ladder_down_speed);
}

void Controller::climb_up(ObjectPlacement** entry_ladder)
{
    const bool up = keys.held(keys.up);
    const bool down = keys.held(keys.down);
    // Later rules override earlier ones.
    if (!up && !down) o.state = code(S::QUIET_UP_STAIRS);
    if (keys.pressed(keys.down)) o.state = code(S::DOWN_STAIRS);
    if (down && !up) o.state = code(S::DOWN_STAIRS);
    if (keys.held(keys.right) && !up) o.state = code(S::QUIET_RIGHT_STAIRS);
    if (keys.held(keys.left) && !up) o.state = code(S::QUIET_LEFT_STAIRS);
    if (!up) return;
    // Out of the floor it climbed through: it stands on it.
    auto out_of_floor = [](int before, int after) { return after == 0 && before != 0; };
    climb(0, negated(o.ladder_up_speed), false, out_of_floor, entry_ladder);
}

void Controller::climb_down(ObjectPlacement** entry_ladder)
{
    const bool up = keys.held(keys.up);
    const bool down = keys.held(keys.down);
    const bool right = keys.held(keys.right);
    const bool left = keys.held(keys.left);
    if (!up && !down) o.state = code(S::QUIET_UP_STAIRS);
    if (keys.pressed(keys.up)) o.state = code(S::UP_STAIRS);
    if (up && !down) o.state = code(S::UP_STAIRS);
    if (right && !left) o.state = code(S::QUIET_RIGHT_STAIRS);
    if (left && !right) o.state = code(S::QUIET_LEFT_STAIRS);
    if (!down) return;
    // Down onto a floor: the step is taken back and it stands there.
    auto onto_floor = [](int before, int after) { return after != 0 && before == 0; };
    climb(o.ladder_down_speed / 100, o.ladder_down_speed, true, onto_floor, entry_ladder);
}

template <class Floor>
void Controller::climb(int probe, int speed, bool undo, Floor reaches_floor,
                       ObjectPlacement** entry_ladder)
{
    ObjectPlacement* found = usable(o.find_ladder(0, probe));
    if (!found) {
        o.ladder = nullptr;
        o.state = standing();
        return;
    }
    o.ladder = found;
    const int before = flags_at(mx(), my());
    o.move_by(0, speed);
    if (o.type->stop_at_each_floor && reaches_floor(before, flags_at(mx(), my()))) {
        if (undo) o.move_by(0, negated(speed));
        o.state = standing();
        leave_ladder(entry_ladder);
    }
}

void Controller::hold_ladder(ObjectPlacement** entry_ladder)
{
    ObjectPlacement* found = usable(o.find_ladder(0, 0));
    const bool right = keys.held(keys.right);
    const bool left = keys.held(keys.left);
    if (right != left) {
        // Off the ladder onto ground beside it, unless a wall stands there.
        const int side = right ? 4 : -4;
        const S quiet = right ? S::QUIET_RIGHT_STAIRS : S::QUIET_LEFT_STAIRS;
        if (flags_at(mx() + side, my() - 4) != 0) {
            o.state = code(quiet);
        } else if (flags_at(mx() + side, my() + 5) != 0) {
            o.state = code(right ? S::STAND_RIGHT : S::STAND_LEFT);
            leave_ladder(entry_ladder);
            o.move_by(right ? o.walking_speed : negated(o.walking_speed), 0);
        } else {
            o.state = code(quiet);
        }
    }
    if (!o.ladder) return;
    if (!found) {
        o.ladder = nullptr;
        o.state = standing();
        return;
    }
    if (keys.held(keys.up) && !right && !left) o.state = code(S::UP_STAIRS);
    if (keys.held(keys.down) && !right && !left) o.state = code(S::DOWN_STAIRS);
}

void Controller::rise(bool right)
{
    const int g = o.gravity_ctnt;
    const int j = o.jumping_ctnt;
    o.move_by(o.jump_inertia, 0);
    // Letting go of the jump key cuts the rise to its last step.
    if (o.type->variable_jump && curve_step(o.state_timer, g) < j && !keys.held(keys.jump))
        o.state_timer = static_cast<int>(
            std::clamp<long long>(static_cast<long long>(j) * g, INT_MIN, INT_MAX));
    const int k = curve_step(o.state_timer, g);
    if (!o.jump_stopped) o.move_by(0, -(rise_speed(k, j) / g));
    if (static_cast<long long>(k) >= static_cast<long long>(j) + 2)
        o.state = code(right ? S::JUMP_FALL_RIGHT : S::JUMP_FALL_LEFT);
}

void Controller::jump_fall(bool right)
{
    o.move_by(o.jump_inertia, 0);
    if (o.type->controllable) {
        const int d = o.jump_inertia != 0 ? 2 : 1;
        const int step = o.walking_speed / d;
        if (keys.held(keys.right)) {
            o.move_by(step, 0);
            if (!right) {
                o.state = code(S::JUMP_FALL_RIGHT);
                o.turned_in_jump = true;
            }
        }
        if (keys.held(keys.left)) {
            o.move_by(negated(step), 0);
            if (right) {
                o.state = code(S::JUMP_FALL_LEFT);
                o.turned_in_jump = true;
            }
        }
    }
    // Three cycles of hovering before the fall.
    if (o.state_timer >= 3) {
        const int g = o.gravity_ctnt;
        o.move_by(0, fall_speed(curve_step(o.state_timer - 3LL, g)) / g);
    }
}

void Controller::follow_ground()
{
    // Ground: something solid, or a surface it does not already stand in
    // (asked only when a surface is met).
    int inside_surface = -1;
    auto ground = [&](int flags) {
        if (flags & BLOCKED) return true;
        if (!(flags & SURFACE)) return false;
        if (inside_surface < 0) inside_surface = flags_at(mx(), my()) & SURFACE;
        return inside_surface == 0;
    };
    if (ground(flags_at(mx(), my() + 1))) return;
    if (ground(flags_at(mx(), my() + 8))) {
        // Down a small step: to the lowest free row above it.
        int e = 1;
        for (int i = 1; i <= 7; ++i)
            if (flags_at(mx(), my() + i) == 0) e = i;
        o.set_y(clamp_to_int(static_cast<long long>(o.y) + e));
        return;
    }
    const int s = o.state;
    const bool right = is(s, S::STAND_RIGHT) || is(s, S::WALKING_RIGHT) ||
                       is(s, S::LANDING_RIGHT) || is(s, S::RECOVER_HIT_RIGHT);
    o.state = code(right ? S::FALLING_RIGHT : S::FALLING_LEFT);
}

void Controller::die()
{
    const int s = o.state;
    if (is(s, S::DEAD_RIGHT) || is(s, S::DEAD_LEFT)) return;
    bool right = false;
    switch (static_cast<S>(s)) {
    case S::STAND_RIGHT:
    case S::WALKING_RIGHT:
    case S::FALLING_RIGHT:
    case S::LANDING_RIGHT:
    case S::RECOVER_HIT_RIGHT:
    case S::QUIET_RIGHT_STAIRS:
    case S::JUMP_RIGHT:
    case S::JUMP_FALL_RIGHT: right = true; break;
    case S::UP_STAIRS:
    case S::DOWN_STAIRS:
    case S::QUIET_UP_STAIRS:
    case S::QUIET_DOWN_STAIRS: right = o.looking_right_in_ladder; break;
    default: break;
    }
    o.state = code(right ? S::DEAD_RIGHT : S::DEAD_LEFT);
}

// The states that stand or walk on the ground and follow it down.
bool on_ground(int state)
{
    switch (static_cast<S>(state)) {
    case S::STAND_RIGHT:
    case S::STAND_LEFT:
    case S::WALKING_RIGHT:
    case S::WALKING_LEFT:
    case S::LANDING_RIGHT:
    case S::LANDING_LEFT:
    case S::RECOVER_HIT_RIGHT:
    case S::RECOVER_HIT_LEFT: return true;
    default: return false;
    }
}

// The sample a state's animation starts this cycle, heard at its volume.
void request_animation_sound(ObjectInstance& o, const Animation& animation)
{
    o.request_sound(animation.sample(),
                    static_cast<int>(static_cast<long long>(animation.volume()) * 127 / 100), 0);
}

// The sample of built-in state s, at the state's volume as it stands,
// centred or panned by the character's place across its room.
void request_state_sound(ObjectInstance& o, int s, bool panned)
{
    const long long w =
        o.room ? static_cast<long long>(Room::tile_size) * o.room->definition->width() : 0;
    o.request_sound(o.type->state_samples[s], o.type->state_sound_volumes[s],
                    panned ? pan_across(o.x, w) : 0);
}

// The current state's own sound: once on entry or every interval cycles.
void state_sound(ObjectInstance& o)
{
    const int s = o.state;
    const int interval = o.type->state_sound_steps[s];
    const bool repeat_due = interval == 0 || static_cast<long long>(o.state_timer) % interval == 0;
    switch (o.type->state_sound_modes[s]) {
    case StateSoundMode::PLAY_ONCE:
        if (o.state_timer == 0) request_state_sound(o, s, false);
        break;
    case StateSoundMode::REPEAT_SYNCHRONIZED:
        if (repeat_due) request_state_sound(o, s, false);
        break;
    case StateSoundMode::PLAY_ONCE_PAN:
        if (o.state_timer == 0) request_state_sound(o, s, true);
        break;
    case StateSoundMode::REPEAT_SYNCHRONIZED_PAN:
        if (repeat_due) request_state_sound(o, s, true);
        break;
    default: break;  // none, or sounding when the state is left
    }
}

bool on_ladder(int state)
{
    return state >= code(S::UP_STAIRS) && state <= code(S::QUIET_LEFT_STAIRS);
}

// The middle column of a ladder placement: the box of its type's initial
// frames at the placement's position.
int ladder_middle(const ObjectPlacement& ladder)
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    ladder.type->bounding_box(ladder.x, ladder.y, ladder.type->initial_frames, &x0, &y0, &x1, &y1);
    return static_cast<int>((static_cast<long long>(x0) + x1) / 2);
}

}  // namespace

void ObjectInstance::request_sound(Sample* sample, int volume, int pan)
{
    GameInstance* running = sample ? game() : nullptr;
    if (!running) return;
    auto request = std::make_unique<SoundRequest>();
    request->volume = volume;
    request->pan = pan;
    request->sample = sample;
    request->room = room;
    if (room) {
        request->positioned = true;
        request->x = x;
        request->y = y;
    }
    running->queue_sound(std::move(request));
}

bool ObjectInstance::character_cycle(int* frames_out, InputState* const* inputs, int input_count)
{
    ObjectPlacement* entry_ladder = ladder = usable(ladder);
    if (gravity_ctnt < 1) gravity_ctnt = 1;
    const int jump_code = jump_key_code(*this);
    turned_in_jump = false;
    previous_state = state;

    InputState* input =
        inputs && input_index >= 0 && input_index < input_count ? inputs[input_index] : nullptr;
    if (!input) return true;

    if (ladder) test_collision = false;

    bool animations_finished = true;
    if (is_built_in(state)) {
        const int s = state;
        for (int p = 0; p < type->part_count; ++p) {
            Animation& animation = *state_animations[p][s];
            if (!animation.step()) animations_finished = false;
            frames_out[p] = animation.current_tile();
            request_animation_sound(*this, animation);
        }
        state_sound(*this);
    }

    Keys keys(*input, *this, jump_code);
    Controller controller(*this, keys);
    controller.behave(animations_finished, &entry_ladder);

    if (invincible_script) {
        ExecutionContext context;
        context.object = this;
        context.room = room;
        context.map = map_instance();
        context.game = game();
        context.application = context.game ? context.game->application : nullptr;
        context.foreign_slot = &foreign_slots.back();
        context.owner_scope = VariableScope::OBJECT;
        context.input_states = inputs;
        context.input_count = input_count;
        if (invincible_script->execute(context)) invincible_script.reset();
    }

    if (on_ground(state)) controller.follow_ground();
    if (energy < 1) controller.die();

    if (on_ladder(state)) test_collision = false;
    if (state == previous_state) state_timer = counted_on(state_timer);
    auto in_own_room = [this](const ObjectPlacement* p) {
        return p && room && p->room == room->definition;
    };
    ObjectPlacement* centre = in_own_room(ladder) ? ladder : usable(entry_ladder);
    if (in_own_room(centre)) {
        set_x(ladder_middle(*centre));
        remainder_x = 0;
    }
    return true;
}

void ObjectInstance::character_move()
{
    if (x == previous_x && y == previous_y && total_scale() == previous_total_scale &&
        total_angle() == previous_total_angle)
        return;
    MapInstance* map = map_instance();
    if (!map) return;
    const int ox = Room::tile_size * room->definition->pos_x();
    const int oy = Room::tile_size * room->definition->pos_y();
    auto flags_at = [&](int rx, int ry) {
        return map->collision_flags(this, rx + ox, ry + oy, true);
    };
    const int px = previous_x;
    const int py = previous_y;
    // Where nothing is hit the move stands (step_out would find nothing).
    if (map->collides_here(this, true) == 0) return;
    int ax = px;
    int ay = py;
    bool resolved = false;
    if (x != px) {
        // The free column nearest the target wins, whatever blocks before it.
        const int dir = x > px ? 1 : -1;
        for (int i = px;; i += dir) {
            if (!(flags_at(i, py) & BLOCKED)) {
                ax = i;
                resolved = true;
            }
            if (i == x) break;
        }
        const bool jumping = state >= code(S::JUMP_RIGHT) && state <= code(S::JUMP_FALL_LEFT);
        if (resolved && ax != x && jumping) jump_inertia = 0;
    }
    if (y != py) {
        bool found = false;
        const int dir = y > py ? 1 : -1;
        const int s0 = dir > 0 ? flags_at(px, py) & SURFACE : 0;
        for (int j = py;; j += dir) {
            const int flags = flags_at(ax, j);
            // Down, a surface blocks unless it already stood inside one.
            if (dir < 0 ? !(flags & BLOCKED) : (flags & ~s0) == 0) {
                ay = j;
                found = true;
            }
            if (j == y) break;
        }
        if (found && ay != y) {
            if (dir < 0) {
                if (is(state, S::JUMP_RIGHT) || is(state, S::JUMP_LEFT)) jump_stopped = true;
            } else if (is(state, S::FALLING_RIGHT) || is(state, S::JUMP_FALL_RIGHT)) {
                state = code(S::LANDING_RIGHT);
            } else if (is(state, S::FALLING_LEFT) || is(state, S::JUMP_FALL_LEFT)) {
                state = code(S::LANDING_LEFT);
            }
        }
        resolved = found;
    }
    // A resolved target was found free by the scans themselves.
    if (resolved) {
        set_position(ax, ay);
        return;
    }
    step_out(std::abs(x - px) + 8, std::abs(y - py) + 8);
    if (map->collides_here(this, true) & BLOCKED) {
        set_position(px, py);
    }
}

void ObjectInstance::character_state_changed()
{
    if (is_built_in(previous_state) && previous_state != state) {
        const StateSoundMode mode = type->state_sound_modes[previous_state];
        if (mode == StateSoundMode::PLAY_ONCE_AT_EXIT ||
            mode == StateSoundMode::PLAY_ONCE_AT_EXIT_PAN)
            request_state_sound(*this, previous_state,
                                mode == StateSoundMode::PLAY_ONCE_AT_EXIT_PAN);
    }
    if (is_built_in(state) && state != previous_state) {
        // A turn in a jump fall goes on counting, so the fall keeps its speed.
        state_timer = turned_in_jump ? counted_on(state_timer) : 0;
        for (int p = 0; p < type->part_count; ++p) {
            Animation& animation = *state_animations[p][state];
            animation.reset();
            request_animation_sound(*this, animation);
        }
    }
}

ObjectPlacement* ObjectInstance::find_ladder(int dx, int dy)
{
    MapInstance* map = map_instance();
    if (!map || !map->definition) return nullptr;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bounding_box(&left, &top, &right, &bottom, BoxSpace::MAP);
    return map->definition->find_ladder(left + dx, top + dy, right - left, bottom - top);
}

}  // namespace qrv2
