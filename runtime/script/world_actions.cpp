/*
 * Carries out the script actions that reach past one object's own state: creating objects and
 * children, moving an object to a room of another map, setting drawing modes, queueing draw
 * commands, sounds and music, editing players, game-window focus, viewports and menu options.
 * is_world_action names the kinds handled, and execute_world_action sends each to a helper. Each
 * helper evaluates its operands with int_operand or text_operand and returns without effect when
 * an operand fails or the context lacks the object, room, interface, game or application the
 * action needs. New objects reach the script through the context's foreign slot by way of
 * fill_foreign_slot. DELETE_VIEWPORT only queues a viewport, and delete_retiring_viewports frees
 * the queued ones in a later call.
 */
#include "runtime/script/world_actions.h"

#include "foundation/text.h"
#include "foundation/truncate.h"
#include "model/records/Game.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Sample.h"
#include "model/script/ExecutionContext.h"
#include "model/script/Value.h"
#include "runtime/ApplicationInstance.h"
#include "runtime/DrawCommand.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/MapInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/SoundRequest.h"
#include "runtime/Viewport.h"
#include "runtime/script/script_support.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace qrv2 {
namespace {

// Bounds value to [low, high], so clamp(20, 0, 15) gives 15 and clamp(-3, 0, 15) gives 0; if low
// exceeds high the result is low.
int clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// Evaluates operands first to last into ints; stops at the first that is no
// integer, so that a failed kind has evaluated only what came before.
bool evaluate_ints(Value* const* operands, int count, const ExecutionContext& context, int* out)
{
    // out must hold count ints; on failure only the slots before the failing operand are written.
    for (int i = 0; i < count; ++i)
        if (!int_operand(operands[i], context, &out[i])) return false;
    return true;
}

// List item n, the first for a negative n; null past the end.
template <class T>
ListNode<T>* node_at(const List<T>& list, int n)
{
    ListNode<T>* node = list.first();
    for (int i = 0; i < n && node; ++i) node = node->next();
    return node;
}

// Text n of an owning list of texts (the first for a negative n) becomes a
// copy of text; past the end nothing changes.
void replace_text_at(List<char>& texts, int n, const char* text)
{
    if (ListNode<char>* node = node_at(texts, n)) {
        char* old = node->item();
        // The new copy is made before the old item is freed, so a text that points into the old
        // item is still read while it is valid.
        node->set_item(copy_text(text));
        free_text(old);
    }
}

// Objects

// Hundredths of a pixel to whole pixels, truncated toward zero.
int to_pixels(long long hundredths) { return static_cast<int>(hundredths / 100); }

// Operands are the type name, x and y in hundredths of a pixel, and the plane; an unknown type
// name creates nothing.
void create_object(Action& action, const ExecutionContext& context)
{
    // At least one of object, room or interface must be present.
    if (!context.object && !context.room && !context.interface) return;
    const char* name;
    int place[3];
    if (!text_operand(action.operands[0], context, &name)) return;
    if (!evaluate_ints(action.operands + 1, 3, context, place)) return;
    GameInstance* game = context_game(context);
    ObjectType* type = game ? game->find_object_type(name) : nullptr;
    if (!type) return;

    long long x = place[0];
    long long y = place[1];
    // Only an object acting in a room, with no interface, places relative to itself: at x 40 with
    // operand 250 the sum 4250 hundredths becomes pixel 42, while -150 alone truncates to -1.
    if (context.object && context.room && !context.interface) {
        x += 100LL * context.object->x;
        y += 100LL * context.object->y;
    }
    // The plane is held to 0..15, so 20 becomes 15 and -3 becomes 0.
    int plane = clamp(place[2], 0, 15);
    ObjectInstance* created;
    // When both an interface and a room are set, the interface gets the object.
    if (context.interface) {
        created = new ObjectInstance(to_pixels(x), to_pixels(y), -1, type, nullptr,
                                     context.interface);
        context.interface->admitted[plane].append(created);
    } else if (context.room) {
        created = new ObjectInstance(to_pixels(x), to_pixels(y), -1, type, context.room, nullptr);
        context.room->admitted[plane].append(created);
    } else {
        return;  // an object of neither a room nor an interface has no place for it
    }
    // The object waits in the admitted list of its plane, not in the plane's object list, so
    // room_plane answers -1 for it until admission.
    created->awaiting_admission = true;
    // The creating object keeps track of what it created.
    if (context.object) context.object->created.append(created);
    fill_foreign_slot(context, created);
}

// Operands are the type name, then dx and dy in hundredths of a pixel, part, hot spot and relative
// precedence; glued says whether the child stays attached to the part.
void create_child(Action& action, const ExecutionContext& context, bool glued)
{
    ObjectInstance* object = context.object;
    if (!object) return;
    const char* name;
    int args[5];  // dx, dy, part, hot spot, precedence
    if (!text_operand(action.operands[0], context, &name)) return;
    if (!evaluate_ints(action.operands + 1, 5, context, args)) return;
    GameInstance* game = context_game(context);
    ObjectType* type = game ? game->find_object_type(name) : nullptr;
    if (!type) return;
    int part = args[2];
    int hot_spot = args[3];
    // A part the object's type does not have anchors nothing.
    if (part < 0 || part >= object->type->part_count) return;

    int px = 0, py = 0, hx = 0, hy = 0;
    // A type with no frames leaves the part and hot-spot offsets at zero, so the child sits at the
    // parent's position plus dx, dy.
    if (object->type->frame_count > 0) {
        object->type->part_offset(part, object->frames, &px, &py);
        object->type->part_hot_spot(object->frames, part, hot_spot, &hx, &hy);
    }
    // Worked case: parent x 10, part offset 3, hot spot 2, dx 150 gives (15 * 100 + 150) / 100 =
    // 16.
    int x = to_pixels((static_cast<long long>(object->x) + px + hx) * 100 + args[0]);
    int y = to_pixels((static_cast<long long>(object->y) + py + hy) * 100 + args[1]);
    // The child shares its parent's room and interface.
    auto* child = new ObjectInstance(x, y, -1, type, object->room, object->interface);
    child->relative_precedence = args[4];
    // Only glued children record the part and hot spot they hang from.
    if (glued) {
        child->glue_part = part;
        child->glue_hot_spot = hot_spot;
    }
    object->add_child(child, glued);
    object->created.append(child);
    fill_foreign_slot(context, child);
    if (glued) child->follow_parent();
}

// The object's plane when it is a top-level object of its room's plane
// lists; -1 otherwise (a child, one just created, one of an interface).
int room_plane(ObjectInstance* object)
{
    // An object with no room never has a room plane.
    if (!object->room) return -1;
    int plane = object->plane();
    if (plane < 0 || plane >= RoomInstance::PLANES) return -1;
    // A valid plane number is not enough; the object must be in that plane's top-level list, which
    // leaves out children and objects still awaiting admission.
    return object->room->objects[plane].contains(object) ? plane : -1;
}

// Takes a top-level object out of its room and its map's overhang lists.
void take_out_of_room(ObjectInstance* object)
{
    // Callers make sure object->room is set, through room_plane, before calling this.
    object->room->remove_object(object);
    if (MapInstance* map = object->map_instance()) map->forget_object(object);
}

// The object's children, at any depth, go with it by its displacement
// (dx, dy) from its old room's pixels to its new room's, so that each keeps
// its place relative to it; and they live in its room too: a room that
// expires takes the children living in it from wherever they hang.
void carry_children(ObjectInstance* object, RoomInstance* room, long long dx, long long dy)
{
    // Glued and independent children are treated alike, and each child's own children are carried
    // recursively, depth first.
    for (const List<ObjectInstance>* children :
         {&object->glued_children, &object->independent_children})
        for (ListNode<ObjectInstance>* c = children->first(); c; c = c->next()) {
            ObjectInstance* child = c->item();
            child->set_room(room);
            // Previous and current positions are shifted by the same amount, so their difference
            // is unchanged; the sums are formed in long long before clamp_to_int.
            child->previous_x = clamp_to_int(child->previous_x + dx);
            child->previous_y = clamp_to_int(child->previous_y + dy);
            child->set_position(clamp_to_int(child->x + dx), clamp_to_int(child->y + dy));
            carry_children(child, room, dx, dy);
        }
}

// Looks through the running map instances first and the game definition's maps second; the first
// map with the name wins.
Room* find_room(GameInstance& game, const char* map_name, int x, int y)
{
    Map* map = nullptr;
    for (ListNode<MapInstance>* m = game.maps.first(); m && !map; m = m->next())
        if (m->item()->definition && m->item()->definition->has_name(map_name))
            map = m->item()->definition;
    if (!map && game.definition)
        for (ListNode<Map>* m = game.definition->maps.first(); m && !map; m = m->next())
            if (m->item()->has_name(map_name)) map = m->item();
    // Pixel coordinates become 16-pixel grid cells: (40, 70) asks for cell (2, 4); division
    // truncates toward zero, so x -5 gives cell 0.
    return map ? map->room_at(x / 16, y / 16) : nullptr;
}

// Operands are the map name, then x and y in that map's pixels.
void change_map(Action& action, const ExecutionContext& context)
{
    GameInstance* game = context_game(context);
    if (!game) return;
    const char* name;
    int at[2];
    if (!text_operand(action.operands[0], context, &name)) return;
    if (!evaluate_ints(action.operands + 1, 2, context, at)) return;
    ObjectInstance* object = context.object;
    // With no acting object, a room context moves the object held in its foreign slot.
    if (!object && context.room && context.foreign_slot) object = context.foreign_slot->get();
    if (!object) return;
    // Only an object that its room's plane lists own can change its room.
    int plane = room_plane(object);
    if (plane < 0) return;
    Room* room = find_room(*game, name, at[0], at[1]);
    RoomInstance* target = room ? game->room_instance(room) : nullptr;
    if (!target) return;

    // Copies that sit in room plane lists are collected into a vector first, so the copies list
    // has been fully walked before any delete_object call runs; copies not in such lists are left
    // alone.
    std::vector<ObjectInstance*> copies;
    for (ListNode<ObjectInstance>* c = object->copies.first(); c; c = c->next())
        if (c->item() != object && room_plane(c->item()) >= 0) copies.push_back(c->item());
    for (ObjectInstance* copy : copies) {
        take_out_of_room(copy);
        delete_object(copy);
    }

    // The object keeps its plane number in the new room and joins both its objects and cycled
    // lists there.
    take_out_of_room(object);
    object->set_room(target);
    target->objects[plane].append(object);
    target->cycled[plane].append(object);
    // Map pixels become room-local pixels: with room grid_x 3, map x 60 gives 60 - 48 = 12.
    const int new_x = at[0] - 16 * room->grid_x;
    const int new_y = at[1] - 16 * room->grid_y;
    // The displacement is taken from the object's old position, so children must be carried before
    // the object itself is moved.
    carry_children(object, target, static_cast<long long>(new_x) - object->x,
                   static_cast<long long>(new_y) - object->y);
    // The previous position is set to the new one as well.
    object->previous_x = new_x;
    object->previous_y = new_y;
    object->set_position(new_x, new_y);
}

// Drawing modes

void drawing_mode(Action& action, const ExecutionContext& context)
{
    ObjectInstance* object = context.object;
    if (!object) return;
    const char* word;
    int factor;
    if (!text_operand(action.operands[0], context, &word)) return;
    if (!int_operand(action.operands[1], context, &factor)) return;
    // An unrecognised word leaves mode 0; shaded is 1, bicolor 2, reflect 3.
    int mode = 0;
    if (std::strcmp(word, "shaded") == 0) mode = 1;
    if (std::strcmp(word, "bicolor") == 0) mode = 2;
    if (std::strcmp(word, "reflect") == 0) mode = 3;
    object->dm_drawing_mode = mode;
    object->dm_factor = clamp(factor, 0, 100);
    // Setting a mode also stops any blinking.
    object->dm_blink_speed = 0;
}

// DM_COLOR1 keeps -1 and makes lower values 0; DM_COLOR2 makes them -1.
void drawing_colour(Action& action, const ExecutionContext& context, int* const channels[4],
                    int below_minus_one)
{
    // Worked case: for DM_COLOR1, -5 becomes 0, -1 stays -1 and 300 becomes 255; for DM_COLOR2, -5
    // becomes -1.
    if (!context.object) return;
    int rgba[4];
    if (!evaluate_ints(action.operands, 4, context, rgba)) return;
    for (int i = 0; i < 4; ++i)
        *channels[i] = rgba[i] < -1 ? below_minus_one : std::min(rgba[i], 255);
}

void drawing_blink(Action& action, const ExecutionContext& context)
{
    ObjectInstance* object = context.object;
    if (!object) return;
    int args[3];
    // Both blink factors are held to 0..100 and the speed to -100..100.
    if (!evaluate_ints(action.operands, 3, context, args)) return;
    object->dm_blink_f0 = clamp(args[0], 0, 100);
    object->dm_blink_f1 = clamp(args[1], 0, 100);
    object->dm_blink_speed = clamp(args[2], -100, 100);
}

// Drawing commands

void draw_command(Action& action, const ExecutionContext& context, DrawCommandKind kind)
{
    // Commands go to the interface when there is one, else to the room; with neither nothing is
    // drawn.
    List<DrawCommand>* list = context.interface ? &context.interface->draw_commands
                              : context.room    ? &context.room->draw_commands
                                                : nullptr;
    if (!list) return;
    int args[8] = {};
    // The unique_ptr frees the command on every early return; only release() hands it to the list.
    auto command = std::make_unique<DrawCommand>();
    command->kind = kind;
    if (kind != DrawCommandKind::BITMAP) {
        // The corners (one for a PIXEL), then the colour.
        int corners = kind == DrawCommandKind::PIXEL ? 2 : 4;
        // PIXEL takes six operands (x1, y1, then r, g, b, a) and leaves x2 and y2 as DrawCommand
        // sets them; LINE and BOX take eight.
        if (!evaluate_ints(action.operands, corners + 4, context, args)) return;
        int* const fields[] = {&command->x1, &command->y1, &command->x2, &command->y2,
                               &command->r,  &command->g,  &command->b,  &command->a};
        for (int i = 0; i < corners; ++i) *fields[i] = args[i];
        for (int i = 0; i < 4; ++i) *fields[4 + i] = args[corners + i];
    } else {
        // BITMAP operands are the bank, tile, x and y; the bank must be within 0..255.
        if (!evaluate_ints(action.operands, 4, context, args)) return;
        // Only a tile that the game's banks hold is ever drawn.
        GameInstance* game = context_game(context);
        if (args[0] < 0 || args[0] > 255 || !game || !game->definition ||
            !game->definition->find_tile(args[0], args[1]))
            return;
        // For a bitmap the position goes in x1, y1, and the bank and tile are carried in x2, y2.
        command->x1 = args[2];
        command->y1 = args[3];
        command->x2 = args[0];
        command->y2 = args[1];
    }
    list->append(command.release());
}

// Sound effects

Sample* sample_of(Value* operand, const ExecutionContext& context)
{
    // A sample value is used directly; otherwise the operand is read as a name and matched against
    // the game definition's samples, first match first.
    if (operand && operand->kind == ValueKind::SAMPLE) return operand->sample();
    const char* name;
    if (!text_operand(operand, context, &name)) return nullptr;
    GameInstance* game = context_game(context);
    if (!game || !game->definition) return nullptr;
    for (ListNode<Sample>* s = game->definition->samples.first(); s; s = s->next())
        if (s->item()->has_name(name)) return s->item();
    return nullptr;
}

void play_sample(Action& action, const ExecutionContext& context, bool with_pan)
{
    Sample* sample = sample_of(action.operands[0], context);
    if (!sample || !context.application) return;
    int volume;
    if (!int_operand(action.operands[1], context, &volume)) return;
    int pan = 0;
    if (with_pan) {
        int x;
        if (!int_operand(action.operands[2], context, &x)) return;
        // A room without width has no sides to pan to.
        int width = context.room ? context.room->definition->width() * 16 : 0;
        // x is held inside the room and mapped to -100..100: width 320 and x 80 give 80 * 200 /
        // 320 - 100 = -50.
        if (width > 0) pan = clamp(x, 0, width) * 200 / width - 100;
    }
    auto request = std::make_unique<SoundRequest>();
    // Volume is held to 0..100, then scaled to 0..127 with truncation: 50 gives 63.
    request->volume = clamp(volume, 0, 100) * 127 / 100;
    request->pan = pan;
    request->sample = sample;
    request->room = context.room;
    // A sound gets a position only when an object acts inside a room.
    if (context.object && context.room) {
        request->positioned = true;
        request->x = context.object->x;
        request->y = context.object->y;
    }
    context.application->sounds.append(request.release());
}

// Music

void play_music(Action& action, const ExecutionContext& context)
{
    if (!context.application) return;
    const char* tracks;
    int args[2];  // volume, priority
    if (!text_operand(action.operands[0], context, &tracks)) return;
    if (!evaluate_ints(action.operands + 1, 2, context, args)) return;
    // Volume and priority are passed on without clamping.
    context.application->play_music(tracks, args[0], args[1]);
}

// Players

// Character n of the game (the first for a negative n), or null past the end.
ObjectInstance* character(GameInstance& game, int n)
{
    ListNode<ObjectInstance>* node = node_at(game.characters, n);
    return node ? node->item() : nullptr;
}

void get_player(Action& action, const ExecutionContext& context)
{
    GameInstance* game = context_game(context);
    int n;
    if (!game || !int_operand(action.operands[0], context, &n)) return;
    // Past the last character the foreign slot is left unchanged; a negative n gives the first
    // character.
    if (ListNode<ObjectInstance>* node = node_at(game->characters, n))
        fill_foreign_slot(context, node->item());
}

void set_player_name(Action& action, const ExecutionContext& context)
{
    GameInstance* game = context_game(context);
    int n;
    const char* name;
    if (!game || !int_operand(action.operands[0], context, &n)) return;
    if (!text_operand(action.operands[1], context, &name)) return;
    // n must be below the character count; a negative n renames the first player.
    if (n < game->characters.length()) replace_text_at(game->player_names, n, name);
}

void set_player_keyboard(Action& action, const ExecutionContext& context)
{
    GameInstance* game = context_game(context);
    int args[9];  // player, up, down, left, right, fire1 to fire4
    if (!game || !evaluate_ints(action.operands, 9, context, args)) return;
    // Unlike the other player lookups, a negative player number is rejected here rather than taken
    // as the first.
    if (args[0] < 0) return;
    ObjectInstance* player = character(*game, args[0]);
    if (!player) return;
    // Codes outside the key count are kept; the input state's accessors
    // answer them as keys that are never down.
    player->key_up = args[1];
    player->key_down = args[2];
    player->key_left = args[3];
    player->key_right = args[4];
    player->key_fire1 = args[5];
    player->key_fire2 = args[6];
    player->key_fire3 = args[7];
    player->key_fire4 = args[8];
}

// Game windows

ObjectInstance* game_window(const ExecutionContext& context)
{
    ObjectInstance* object = context.object;
    return object && object->type->kind == ObjectKind::GWINDOW ? object : nullptr;
}

// The object that ADD_FOCUSING and SUB_FOCUSING name: a character by its
// number, or a living object.
ObjectInstance* focusing_target(Action& action, const ExecutionContext& context)
{
    int n = 0;
    ObjectInstance* object = nullptr;
    // evaluate fills n or object according to the type it returns; a missing operand counts as no
    // value.
    ValueType type = action.operands[0]
                         ? action.operands[0]->evaluate(&n, nullptr, &object, context)
                         : ValueType::NONE;
    if (type == ValueType::OBJECT) return object;
    GameInstance* game = context_game(context);
    // An integer picks a character, with a negative number giving the first.
    if (type == ValueType::INTEGER && game) return character(*game, n);
    return nullptr;
}

void add_focusing(Action& action, const ExecutionContext& context)
{
    ObjectInstance* window = game_window(context);
    if (!window) return;
    ObjectInstance* target = focusing_target(action, context);
    // A target already in focus is not added twice.
    if (target && !window->focus.contains(target)) window->focus.append(target);
}

void sub_focusing(Action& action, const ExecutionContext& context)
{
    ObjectInstance* window = game_window(context);
    if (!window) return;
    if (ObjectInstance* target = focusing_target(action, context)) window->focus.remove_item(target);
}

// Viewports and the game

void delete_viewport(Action& action, const ExecutionContext& context)
{
    GameInstance* game = context_game(context);
    int n;
    if (!game || !int_operand(action.operands[0], context, &n)) return;
    ListNode<Viewport>* node = node_at(game->viewports, n);
    // The viewport is only queued here; it is queued at most once, and a negative n picks the
    // first viewport.
    if (node && !game->retiring_viewports.contains(node->item()))
        game->retiring_viewports.append(node->item());
}

// Menus

ObjectInstance* menu(const ExecutionContext& context)
{
    ObjectInstance* object = context.object;
    return object && object->type->kind == ObjectKind::MENU ? object : nullptr;
}

void menu_add_option(Action& action, const ExecutionContext& context)
{
    ObjectInstance* object = menu(context);
    const char* text;
    if (object && text_operand(action.operands[0], context, &text))
        object->menu_options.append(copy_text(text));
}

void menu_replace_option(Action& action, const ExecutionContext& context)
{
    ObjectInstance* object = menu(context);
    int n;
    const char* text;
    if (!object || !int_operand(action.operands[0], context, &n)) return;
    // Past the last option nothing changes; a negative n replaces the first option.
    if (text_operand(action.operands[1], context, &text))
        replace_text_at(object->menu_options, n, text);
}

}  // namespace

bool is_world_action(ActionKind kind)
{
    // Every kind listed here has a case in execute_world_action, so a new kind has to be added to
    // both switches.
    switch (kind) {
    case ActionKind::PLAY_MUSIC:
    case ActionKind::STOP_MUSIC:
    case ActionKind::ADD_FOCUSING:
    case ActionKind::DRAWPIXEL:
    case ActionKind::DRAWLINE:
    case ActionKind::DRAWBOX:
    case ActionKind::CHANGEMAP:
    case ActionKind::CREATEOBJECT:
    case ActionKind::CREATECHILD:
    case ActionKind::CREATEGLUEDCHILD:
    case ActionKind::DM_MODE:
    case ActionKind::DM_COLOR1:
    case ActionKind::DM_COLOR2:
    case ActionKind::DM_BLINK:
    case ActionKind::DELETE_VIEWPORT:
    case ActionKind::PLAY_SAMPLE:
    case ActionKind::PLAY_SAMPLE_PAN:
    case ActionKind::SUB_FOCUSING:
    case ActionKind::RESET_GAME:
    case ActionKind::STOP_GAME:
    case ActionKind::RESUME_GAME:
    case ActionKind::SETPLAYERNAME:
    case ActionKind::GETPLAYER:
    case ActionKind::SETPLAYERKEYBOARD:
    case ActionKind::DRAWBITMAP:
    case ActionKind::CLEAR_FOCUSING:
    case ActionKind::MENU_ADDOPTION:
    case ActionKind::MENU_CLEAROPTIONS:
    case ActionKind::MENU_SUBSTOPTION:
        return true;
    default:
        return false;
    }
}

bool execute_world_action(Action& action, const ExecutionContext& context)
{
    // The object and game are read once for the cases handled inline below.
    ObjectInstance* object = context.object;
    GameInstance* game = context_game(context);
    switch (action.kind) {
    case ActionKind::CREATEOBJECT: create_object(action, context); break;
    case ActionKind::CREATECHILD: create_child(action, context, false); break;
    case ActionKind::CREATEGLUEDCHILD: create_child(action, context, true); break;
    case ActionKind::CHANGEMAP: change_map(action, context); break;
    case ActionKind::DM_MODE: drawing_mode(action, context); break;
    case ActionKind::DM_COLOR1:
        if (object) {
            int* const channels[4] = {&object->dm_color1_r, &object->dm_color1_g,
                                      &object->dm_color1_b, &object->dm_color1_a};
            drawing_colour(action, context, channels, 0);
        }
        break;
    case ActionKind::DM_COLOR2:
        if (object) {
            int* const channels[4] = {&object->dm_color2_r, &object->dm_color2_g,
                                      &object->dm_color2_b, &object->dm_color2_a};
            drawing_colour(action, context, channels, -1);
        }
        break;
    case ActionKind::DM_BLINK: drawing_blink(action, context); break;
    case ActionKind::DRAWPIXEL: draw_command(action, context, DrawCommandKind::PIXEL); break;
    case ActionKind::DRAWLINE: draw_command(action, context, DrawCommandKind::LINE); break;
    case ActionKind::DRAWBOX: draw_command(action, context, DrawCommandKind::BOX); break;
    case ActionKind::DRAWBITMAP: draw_command(action, context, DrawCommandKind::BITMAP); break;
    case ActionKind::PLAY_SAMPLE: play_sample(action, context, false); break;
    case ActionKind::PLAY_SAMPLE_PAN: play_sample(action, context, true); break;
    case ActionKind::PLAY_MUSIC: play_music(action, context); break;
    case ActionKind::STOP_MUSIC:
        if (context.application) context.application->clear_playlist();
        break;
    case ActionKind::GETPLAYER: get_player(action, context); break;
    case ActionKind::SETPLAYERNAME: set_player_name(action, context); break;
    case ActionKind::SETPLAYERKEYBOARD: set_player_keyboard(action, context); break;
    case ActionKind::ADD_FOCUSING: add_focusing(action, context); break;
    case ActionKind::SUB_FOCUSING: sub_focusing(action, context); break;
    case ActionKind::CLEAR_FOCUSING:
        if (ObjectInstance* window = game_window(context)) window->focus.clear();
        break;
    case ActionKind::DELETE_VIEWPORT: delete_viewport(action, context); break;
    case ActionKind::RESET_GAME:
        if (game) game->reset();
        break;
    case ActionKind::STOP_GAME:
        if (game) game->stopped = true;
        break;
    case ActionKind::RESUME_GAME:
        if (game) game->stopped = false;
        break;
    case ActionKind::MENU_ADDOPTION: menu_add_option(action, context); break;
    case ActionKind::MENU_CLEAROPTIONS:
        if (ObjectInstance* options = menu(context)) options->menu_options.clear();
        break;
    case ActionKind::MENU_SUBSTOPTION: menu_replace_option(action, context); break;
    default: break;
    }
    // The result is true whether or not the action had any effect.
    return true;
}

void delete_retiring_viewports(GameInstance& game)
{
    // Each viewport is unlinked from the game's viewports before it is deleted, so that list never
    // keeps a freed pointer; the loop runs until pop_front yields null.
    while (Viewport* viewport = game.retiring_viewports.pop_front()) {
        game.viewports.remove_item(viewport);
        delete viewport;
    }
}

GameInstance* context_game(const ExecutionContext& context)
{
    // The context's own game comes first, then the application's game, else null.
    if (context.game) return context.game;
    return context.application ? context.application->game.get() : nullptr;
}

void fill_foreign_slot(const ExecutionContext& context, ObjectInstance* object)
{
    // Without a foreign slot the object is not reported to the script.
    if (context.foreign_slot) *context.foreign_slot = reference_to(object);
}

}  // namespace qrv2
