// One live object of a running room or interface: the running counterpart of
// an ObjectType, with everything that changes while a game runs. It is the
// script scope "object" (and, through a foreign slot, "foreign").
#pragma once

#include "foundation/List.h"
#include "foundation/text.h"
#include "model/records/ObjectType.h"
#include "model/script/ObjectRef.h"
#include "model/script/ValueType.h"
#include "runtime/ObjectRefList.h"

#include <SDL/SDL.h>

#include <functional>
#include <memory>
#include <vector>

namespace qrv2 {

class Action;
class Animation;
struct CollisionMask;
class Condition;
class GameInstance;
class InputState;
class InterfaceInstance;
class MapInstance;
class ObjectPlacement;
class RoomInstance;
class Sample;
class Variable;
struct ExecutionContext;

// Where a box is measured: room pixels of the object's room, or map pixels
// (room pixels plus 16 times the room's grid column and row).
enum class BoxSpace { ROOM, MAP };
// Which children a box with children covers: all descendants, or only the
// children whose type is a multiroom type, each with all its descendants.
enum class BoxChildren { ALL, MULTIROOM };

// A field of a running object that everyone reads as its value and only
// the object itself writes, through the setters that keep its box current:
// the compiler finds any other write.
template <class T>
class ObjectField {
public:
    ObjectField() = default;
    explicit ObjectField(T v) : value(v) {}
    ObjectField(const ObjectField&) = default;
    ObjectField& operator=(const ObjectField&) = delete;
    operator T() const { return value; }
    T operator->() const { return value; }  // a pointer field's target

private:
    friend class ObjectInstance;
    void assign(T v) { value = v; }
    T value{};
};

// The frame shown by each part of a running object, read as an array.
class PartFrames {
public:
    static constexpr int MAX_PARTS = ObjectType::MAX_PARTS;
    operator const int*() const { return values; }

private:
    friend class ObjectInstance;
    int values[MAX_PARTS] = {};
};

// A running object. A plain class without virtual operations. It refers to
// its type and ladder without owning them, and owns its children, variables,
// texts and its private copies of animations, scripts and conditions. Top-
// level objects are owned by their room's or interface's plane lists,
// children by their parent's child lists; whoever deletes one first takes it
// out of the list that holds it, then calls delete_object.
//
// Arrays kept per part have MAX_PARTS entries, of which the first part_count
// of the type are used; arrays per user or special state have exactly the
// type's number of such states. Positions are room pixels (interface pixels
// for an interface object) of hot spot 0 of the root part; movements and
// remainders are hundredths of a pixel.
class ObjectInstance {
public:
    static constexpr int MAX_PARTS = ObjectType::MAX_PARTS;
    static constexpr int STATE_COUNT = ObjectType::STATE_COUNT;  // built-in character states
    static constexpr int NO_FRAME_CHANGE = -2;                   // set_frame keeps the frame

    // Construction and destruction
    // The object of a placement of a room (interface null) or an interface
    // (room null): it stands at the placement's position plus hot spot 0 of
    // the root part's initial frame, and the placement's variables are laid
    // over the type's through the setters by name.
    ObjectInstance(const ObjectPlacement& placement, RoomInstance* room,
                   InterfaceInstance* interface);
    // An object of a type standing at x, y; placement_id is -1 or the id of
    // the placement it stands for. It is in no list until the caller adds it.
    ObjectInstance(int x, int y, int placement_id, ObjectType* type, RoomInstance* room,
                   InterfaceInstance* interface);
    // Deletes the children (glued, then independent) and everything owned;
    // takes the object out of its linked copies' copies lists. It takes the
    // object out of no other list.
    ~ObjectInstance();
    ObjectInstance(const ObjectInstance&) = delete;
    ObjectInstance& operator=(const ObjectInstance&) = delete;

    // The fields that define the box, each setter marking the box stale.
    void set_position(int new_x, int new_y);
    void set_x(int new_x) { set_position(new_x, y); }
    void set_y(int new_y) { set_position(x, new_y); }
    void set_scale(int percent);
    void set_angle(int degrees);  // stored as given; total_angle folds it
    void assign_frame(int frame, int part);  // as it is, without set_frame's step out
    void set_type(ObjectType* new_type);  // never null
    void set_room(RoomInstance* new_room);
    void set_parent(ObjectInstance* new_parent);
    // Hangs child on this object, glued or independent, at the end of the
    // list: its parent becomes this object, and this object's box takes it
    // in.
    void add_child(ObjectInstance* child, bool glued);

    // Place in the world
    void position(int* out_x, int* out_y) const;
    void map_position(int* out_x, int* out_y) const;  // room objects only
    bool is_passive() const;  // a static type: never cycled, may be cached in a background
    bool is_attached() const;  // has a parent and is in its glued_children
    bool is_linked_to(const ObjectInstance* other) const;  // other is this or in copies
    // True when the room's objects list of plane p holds the object (the
    // interface's for an interface object); then caches p in object_plane.
    bool find_plane(int p);
    // The cached object_plane; else the parent's plane; else the first
    // plane whose list holds the object (cached); else -1 (cached).
    int plane();
    float total_scale() const;  // own scale / 100 times the parent's total scale
    // Radians: the parent's total angle plus the own angle; folds a stored
    // angle out of 0..360 once and stores it back.
    float total_angle();
    int top_event() const;  // the running exclusive special state of the highest priority, or -1
    GameInstance* game() const;        // the interface's game, else the room's map's; or null
    MapInstance* map_instance() const;  // the room's map; null for an interface object

    // Cycle, run by the owner over its cycled objects: begin_cycle on all,
    // cycle on each, then, once terminated top-level objects are removed,
    // end_cycle on the survivors. Each recurses into the children.
    void begin_cycle();
    void cycle(InputState* const* inputs, int input_count);
    void end_cycle();  // deletes the terminated children
    // Deletes, anywhere in the subtree, the children that live in room.
    void detach_room(RoomInstance* room);

    // Movement
    void move_by(int dx, int dy);  // hundredths of a pixel, keeping the remainders
    void move_checked();  // replaces this cycle's unchecked move by the nearest allowed position
    // Moves an object that overlaps a SOLID to the nearest free position
    // with |dx| < a and |dy| < b; stays when there is none.
    void step_out(int a, int b);
    void set_frame(int frame, int part);  // NO_FRAME_CHANGE keeps the part's frame
    void follow_parent();  // a glued child takes its glue point, then its glued children
    void move_group(int dx, int dy);  // the objects in created follow their creator
    bool can_leave_room() const;  // the type is a multiroom type

    // Linked copies and carrying
    // Joins a new object (copies still empty) to other's group.
    void link(ObjectInstance* other);
    void sync_copy(ObjectInstance* source);  // makes this linked copy equal to source
    void update_copies();  // sync_copy(this) on every other member of the group
    bool carries(ObjectInstance* rider);  // this moving platform carries rider in this cycle
    void add_carrier(ObjectInstance* carrier);  // to carriers of this and of every group member
    void carry_riders();  // moves the riders of this platform with its move of the cycle

    // Collision tests (pixel exact, by the parts' collision masks). Kind
    // masks are sets of CollisionKind bits (127 every kind); with_children
    // tests this object's children as well; the other object's descendants
    // always count. x, y are room pixels of this object's room unless said.
    bool collides_with(int at_x, int at_y, ObjectInstance* other, int own_mask, int other_mask,
                       bool with_children);
    bool collides_with(ObjectInstance* other, bool with_children);
    bool collides_with(ObjectInstance* other, int own_mask, int other_mask, bool with_children);
    bool collides_with(int at_x, int at_y, ObjectInstance* other, bool with_children);
    // This object at map pixels (at_x, at_y) against one mask whose top left
    // corner is at map pixels (mask_x, mask_y).
    bool collides_with_mask(int at_x, int at_y, int mask_x, int mask_y, CollisionMask* mask,
                            int own_mask, bool with_children);
    // As collides_with with the frames of the start of the cycle: the first
    // of other and its descendants that collides and for which condition
    // holds with it in foreign_slot (cleared again when it does not); null
    // when none.
    ObjectInstance* collides_with_previous(int at_x, int at_y, ObjectInstance* other,
                                           int own_mask, int other_mask, Condition* condition,
                                           ObjectRef* foreign_slot, bool with_children);
    bool collides_with_previous(int at_x, int at_y, int mask_x, int mask_y, CollisionMask* mask,
                                int own_mask, bool with_children);
    // The kept boxes whose masks (masks, any_mask) hold the box around the
    // collision masks of the parts with their current frames, at the
    // object's total scale and angle, relative to its position (right and
    // bottom one past); any_mask is false when no part has a mask. Null
    // when it is not kept (a child, or an angle that total_angle would
    // fold): then the parts are to be placed one by one. Inline: every
    // candidate of a collision test asks it.
    struct FrameBoxes;
    const FrameBoxes* masks_box()
    {
        const FrameBoxes& kept = frame_boxes;
        if (kept.masks_kept && kept.scale == scale && kept.angle == angle && !parent &&
            frames_kept())
            return &kept;
        return place_masks();
    }
    // Boxes of the current frames, unscaled and unturned; right and bottom
    // one past the last pixel.
    void bounding_box(int* left, int* top, int* right, int* bottom,
                      BoxSpace space = BoxSpace::ROOM) const;
    void bounding_box_with_children(int* left, int* top, int* right, int* bottom,
                                    BoxSpace space = BoxSpace::ROOM,
                                    BoxChildren children = BoxChildren::ALL) const;

    // Variables by name (exact, case-sensitive): the built-ins first, then
    // the object's own variables. get_variable answers the type and stores
    // through the matching out-pointer when given (a text stays the
    // object's or the type's); NONE stores nothing. The setters ignore
    // names the object does not have (no variable is made); texts are
    // copied.
    ValueType get_variable(const char* name, int* int_out, const char** text_out,
                           ObjectInstance** object_out);
    void set_int_variable(const char* name, int value);
    void set_string_variable(const char* name, const char* text);
    void set_object_variable(const char* name, ObjectInstance* object);
    // The rule of the built-in "state": a valid state is taken at once, or,
    // while an exclusive special state runs, when the last one ends.
    void set_state(int value);
    bool contains(const ObjectInstance* other) const;  // other is this or a descendant
    // Objects of the subtree (this, glued, then independent children) whose
    // type is named type_name and for which condition holds, each evaluated
    // with context but a foreign slot of its own holding it and no input.
    int count_matching(const char* type_name, Condition* condition,
                       const ExecutionContext& context);

    // Drawing at (offset_x + x, offset_y + y), within clip; children are
    // interleaved by precedence.
    void draw(int offset_x, int offset_y, SDL_Surface* target, const SDL_Rect* clip);
    // The collision surfaces of the subtree, for the parts whose type's
    // collision kind shares a bit with kind_mask.
    void draw_collision(int offset_x, int offset_y, SDL_Surface* target, const SDL_Rect* clip,
                        int kind_mask);

    // TEXT, MENU and GWINDOW kinds
    void copy_text_properties(const ObjectType& source);
    void copy_text_properties(const ObjectInstance& source);
    void draw_text(int offset_x, int offset_y, SDL_Surface* target, const SDL_Rect* clip);
    void draw_game_window(int offset_x, int offset_y, SDL_Surface* target, const SDL_Rect* clip);
    void draw_menu(int offset_x, int offset_y, SDL_Surface* target, const SDL_Rect* clip);
    bool menu_cycle(InputState* const* inputs, int input_count);  // always true

    // CHARACTER controller
    void set_default_keys();  // arrows, space, m, n, b; the controller fields at rest
    // One controller cycle; writes each part's frame into frames_out.
    bool character_cycle(int* frames_out, InputState* const* inputs, int input_count);
    void character_move();           // resolves the controller's move against collisions
    void character_state_changed();  // sounds and timer on a change of state
    // The first ladder placement of the map that the box (map pixels) moved
    // by dx, dy overlaps; or null.
    ObjectPlacement* find_ladder(int dx, int dy);
    // Queues a sound request of sample (none: nothing) at volume 0 to 127
    // and pan -100 to 100, heard from the object's place in its room.
    void request_sound(Sample* sample, int volume, int pan);

    // Data, in the order of the running object's data model, but for the
    // fields that a collision test reads of every object it meets: those
    // come first, side by side, so that a test touches few cache lines of
    // each of the many objects of a step; then what every cycle reads (the
    // state, its scripts and animations); what only characters, texts,
    // game windows, menus and drawing read comes last.
    // What defines the object's box is read by anyone and written through
    // the setters below.
    ObjectField<ObjectType*> type;       // the game's, not owned; never null
    ObjectField<RoomInstance*> room;     // not owned; null for an interface object
    ObjectField<ObjectInstance*> parent;  // not owned; null for a top-level object
    ObjectField<int> x;
    ObjectField<int> y;
    ObjectField<int> scale{100};  // percent
    ObjectField<int> angle;  // degrees, 0 to 359
    List<ObjectInstance> independent_children;  // owned (CREATECHILD)
    List<ObjectInstance> glued_children;        // owned (CREATEGLUEDCHILD)
    PartFrames frames;  // frame shown by each part
    // What the boxes work out from the type and the current frames (and,
    // for the masks' box, the scale and angle), kept until one of those
    // differs from what it was worked out from, so that the many tests of a
    // step place an object's parts once. Positions are added at each use.
    // What a test checks first comes first, beside the fields it checks.
    struct FrameBoxes {
        const ObjectType* type = nullptr;  // null: nothing kept
        int scale = 0;
        int angle = 0;
        bool masks_kept = false;  // the masks' box holds for scale and angle
        bool any_mask = false;
        bool box_kept = false;  // box is exact: no side was held at the int range
        long long masks[4] = {};  // around the parts' collision masks
        int frames[MAX_PARTS] = {};
        int box[4] = {};  // bounding_box at (0, 0)
    };
    mutable FrameBoxes frame_boxes;  // derived; see current_boxes
    List<ObjectInstance> carriers{not_owning};  // platforms carrying it in this cycle
    List<ObjectInstance> copies{not_owning};    // its linked copies; every member lists all others
    List<ObjectInstance> created{not_owning};   // created by it in this cycle; follow its moves
    // Its place in its room's cycled lists (plane times 2^40 plus its order)
    // as the room's ranking stamped rank_stamp last; see
    // MapInstance::linked_members.
    long long rank_stamp = 0;
    long long rank = 0;
    // The room whose collision grid listed it last, and the cells it took
    // there (first column, first row, last column, last row), so that
    // leaving takes it out of those cells alone. Compared, never followed;
    // forgotten when the object's room changes.
    const RoomInstance* grid_room = nullptr;
    int grid_cells[4] = {};
    int grid_slot = -1;  // its entry in grid_room's candidate boxes
    long long grid_fill = 0;  // the filling of grid_room that gave it grid_slot
    int glue_part = 0;                          // glued child: the parent's part
    int glue_hot_spot = 0;                      // glued child: hot spot of that part's frame
    int glue_dx = 0;                            // never set; shown by the debugger
    int glue_dy = 0;
    int relative_precedence = 0;  // drawing precedence among the parent's parts and children
    int placement_id = -1;        // the placement it stands for, or -1
    int input_index = -1;         // the InputState driving a player character, or -1
    int previous_x = 0;           // position at the start of the cycle
    int previous_y = 0;
    // Times it wrapped round a circular room; places its linked copies. A
    // child goes by its top-level holder's.
    int wrap_x = 0;
    int wrap_y = 0;
    int remainder_x = 0;  // -99 to 99, with the sign of the movement
    int remainder_y = 0;
    InterfaceInstance* interface = nullptr;  // not owned; null for a room object
    bool test_collision = false;   // the type's flag, refreshed every cycle
    bool terminated = false;       // removed and deleted at the end of its owner's cycle
    // Made by CREATEOBJECT and waiting in its room's (interface's) admitted
    // list: not part of the running world until it joins at the cycle's end.
    bool awaiting_admission = false;
    ObjectInstance* holder = nullptr;  // a linked copy's child (no parent): that copy; not owned
    bool state_restart = false;    // a script set the state: restart its animations and script
    bool state_requested = false;  // the STATE action ran: the running event ends
    // The names read last, so that reading one again searches neither the
    // built-ins nor the list: each slot holds a built-in's row (its bit set
    // here) or the first own variable of a name that is no built-in; never
    // a miss, so that appending to the list keeps them true. Whatever takes
    // a variable out of the list or replaces it calls forget_variable_slots.
    unsigned char variable_slot_rows = 0;
    List<Variable> variables;      // owned: the type's user variables, overrides applied
    const void* variable_slots[2] = {};  // not owned; null: free
    void forget_variable_slots();
    // One slot per user state, then per special state, then one for the
    // invincibility script: the foreign slot each script runs with.
    std::vector<ObjectRef> foreign_slots;  // not owned
    int damage = 0;
    int object_plane = -1;  // cached plane 0 to 15; -1 not known yet
    // A user state index, or user state count + i while exclusive special
    // state i runs; a CHARACTER: 0 to 22, or 23 + i.
    int state = 0;
    int previous_state = 0;  // at the start of the CHARACTER cycle
    int state_timer = 0;     // cycles in the current state
    std::vector<std::unique_ptr<Action>> user_state_scripts;
    bool user_script_done = false;  // not run again until the state restarts
    std::vector<std::unique_ptr<Action>> special_state_scripts;
    std::vector<std::unique_ptr<Condition>> special_state_conditions;
    int state_before_special = 0;  // where the last exclusive special state returns to
    std::vector<bool> special_active;  // per special state: it runs
    // Running copies of the animations of the user (or special) states, by
    // part, then state: user_state_animations[p] is the row of part p, and
    // rows past the type's parts are empty. The rows live apart from the
    // object, only as many as the type has parts, so that the fields every
    // cycle reads stay close.
    class StateRows {
    public:
        using Row = std::vector<std::unique_ptr<Animation>>;
        const Row& operator[](int part) const
        {
            return part >= 0 && part < count ? rows[part] : no_row();
        }
        void resize(int parts);            // parts empty rows, 0 to MAX_PARTS
        Row& row(int part) { return rows[part]; }  // part below the rows made

    private:
        static const Row& no_row();
        std::unique_ptr<Row[]> rows;
        int count = 0;
    };
    StateRows user_state_animations;
    StateRows special_state_animations;
    // CHARACTER kind: running copies of the built-in states' animations, by
    // part, then state; null for other kinds and past the type's parts.
    // state_animations[p] is the row of part p. Only a character holds
    // them, apart from the object (most objects are not characters, and the
    // table is larger than all the rest of one): its animations live in one
    // block, part by part, never resized, and the rows point into it.
    class StateAnimations {
    public:
        using Row = Animation* const[STATE_COUNT];
        const Row& operator[](int part) const { return table ? table->rows[part] : no_row; }
        // Running copies of the type's rows, restarted; the type has parts
        // parts (0 to MAX_PARTS).
        void build(const ObjectType& type, int parts);

    private:
        struct Table {
            AnimationBlock block;
            Animation* rows[MAX_PARTS][STATE_COUNT] = {};
        };
        static constexpr Animation* no_row[STATE_COUNT] = {};
        std::unique_ptr<Table> table;
    };
    StateAnimations state_animations;
    int previous_frames[MAX_PARTS] = {};  // at the start of the cycle
    int part_precedence[MAX_PARTS] = {};  // from each part's running animation
    int object_precedence = 0;            // from part 0's running animation
    float previous_total_scale = 1.0f;    // at the start of the cycle
    float previous_total_angle = 0.0f;    // radians, at the start of the cycle
    int energy = 0;
    int key_left = 0;  // key codes, in KeySlot order
    int key_right = 0;
    int key_up = 0;
    int key_down = 0;
    int key_fire1 = 0;
    int key_fire2 = 0;
    int key_fire3 = 0;
    int key_fire4 = 0;
    int jump_inertia = 0;  // horizontal speed of a jump
    int jumping_ctnt = 0;  // CHARACTER movement constants, copied from the type
    int gravity_ctnt = 0;
    int walking_speed = 0;
    int ladder_up_speed = 0;
    int ladder_down_speed = 0;
    // SET_INVINCIBLE's action, run every CHARACTER cycle until it finishes;
    // the object is invincible while it exists.
    std::unique_ptr<Action> invincible_script;
    // SET_INVINCIBLE run by the invincibility script itself: installed when
    // that script's call returns, so that no running node is replaced.
    std::unique_ptr<Action> invincible_replacement;
    bool jump_stopped = false;
    ObjectPlacement* ladder = nullptr;  // the game's; the ladder a CHARACTER is on
    bool looking_right_in_ladder = false;
    bool turned_in_jump = false;
    TextPtr text_text;  // TEXT kind; may be null
    TextPtr text_font;  // font file name; may be null
    int text_size = 0;
    int text_spacing = 0;
    int text_r = 0;  // 0 to 255
    int text_g = 0;
    int text_b = 0;
    int text_a = 0;
    int text_frame = 0;  // 0 none, 1 box, 2 speech bubble
    int text_frame_width = 0;
    int text_frame_r1 = 0;
    int text_frame_g1 = 0;
    int text_frame_b1 = 0;
    int text_frame_a1 = 0;
    int text_frame_r2 = 0;
    int text_frame_g2 = 0;
    int text_frame_b2 = 0;
    int text_frame_a2 = 0;
    int text_frame_radius = 0;   // hundredths of a pixel
    int text_frame_point_x = 0;  // hundredths of a pixel
    int text_frame_point_y = 0;
    int text_h_align = 0;
    int text_v_align = 0;
    int text_max_w = 0;  // pixels
    int gw_dx = 0;       // GWINDOW kind: window size in pixels
    int gw_dy = 0;
    int gw_scale = 0;  // percent
    int gw_min_hs_x = 0;  // the camera's hot-spot box, percent of the view
    int gw_min_hs_y = 0;
    int gw_max_hs_x = 0;
    int gw_max_hs_y = 0;
    ObjectRefList focus;  // followed objects; entries may be null
    int gw_view_x = 0;  // camera position of the shown room at the last drawing
    int gw_view_y = 0;
    TextPtr menu_title;  // MENU kind; may be null
    int menu_active = 0;
    int menu_appear_timer = 0;  // cycles left of the appearing or disappearing effect
    int menu_selected = 0;
    int menu_blink_timer = 0;  // wraps to 0 at the type's menu_blink_timmer
    List<char> menu_options;   // owned texts
    int dm_drawing_mode = 0;   // 0 normal, 1 shaded, 2 bicolor, 3 reflection, 4 refraction
    int dm_color1_r = 0;
    int dm_color1_g = 0;
    int dm_color1_b = 0;
    int dm_color1_a = 0;
    int dm_color2_r = 0;
    int dm_color2_g = 0;
    int dm_color2_b = 0;
    int dm_color2_a = 0;
    int dm_factor = 0;  // percent
    int dm_blink_f0 = 0;  // dm_factor blinks between f0 and f1 by speed per cycle
    int dm_blink_f1 = 0;
    int dm_blink_speed = 0;
    // Drawing's own: the children in the order of the last drawing, and the
    // object's place in the draw order of the list holding it (-1 until
    // drawn there). The cycle never reads them.
    std::vector<ObjectInstance*> independent_draw_order;  // not owned
    std::vector<ObjectInstance*> glued_draw_order;        // not owned
    int draw_rank = -1;
    // Its identity in its game's registry, given at construction and given
    // up by the destructor; none for an object built outside a game.
    ObjectId identity;

private:
    // The kept boxes hold for the type and the current frames.
    bool frames_kept() const
    {
        const FrameBoxes& kept = frame_boxes;
        if (kept.type != type) return false;
        const int parts = type->part_count;
        if (parts < 0 || parts > MAX_PARTS) return false;
        for (int p = 0; p < parts; ++p)
            if (kept.frames[p] != frames[p]) return false;
        return true;
    }
    // The kept boxes, brought up to date with the type and frames; null
    // when the type has a part count outside 0 to MAX_PARTS.
    FrameBoxes* current_boxes() const { return frames_kept() ? &frame_boxes : refresh_boxes(); }
    FrameBoxes* refresh_boxes() const;
    const FrameBoxes* place_masks();  // masks_box when the kept one does not hold

    // grid_slot is this object's entry in its own room's current grid.
    bool listed_in_grid() const;
    // Tells the grid listing the object that its box must be worked out
    // again: the setters call it, and so does whatever gives it a child.
    void box_changed();
    // One child list of a linked copy made equal to the source's list: a
    // matching child (linked to the source's child) synchronised, a missing
    // one built and linked, one that matches no child of the source deleted.
    void sync_children(List<ObjectInstance>& mine, const List<ObjectInstance>& theirs);

    // The sizes of the object's own state arrays (a type's counts may be
    // negative).
    int user_states() const { return static_cast<int>(user_state_scripts.size()); }
    int special_states() const { return static_cast<int>(special_state_scripts.size()); }
    // The rule of the built-in "object_plane": a top-level object is queued
    // in its room's (or interface's) plane changes.
    void set_plane(int value);
    // The object's own parts, in its drawing mode, at (offset_x + x, offset_y + y).
    void draw_self(int offset_x, int offset_y, SDL_Surface* target, const SDL_Rect* clip);
    void init_from_type(int at_x, int at_y, int id, ObjectType* object_type,
                        RoomInstance* object_room, InterfaceInstance* object_interface);
};

// A reference to the object with its identity; an empty one for null.
inline ObjectRef reference_to(ObjectInstance* object)
{
    return object ? ObjectRef(object, object->identity) : ObjectRef();
}

// The one way a running object goes away, once the caller has taken it out
// of the list that owned it: its game forgets it and every descendant
// (GameInstance::forget_tree), its map drops it from the overhanging objects
// (MapInstance::forget_object), and it is deleted with its subtree. Null is
// ignored.
void delete_object(ObjectInstance* object);

// Calls build (plane, placement) for every placement of the 16 plane lists,
// plane 0 first and each in list order, that becomes a running object when
// its room or interface starts: not one without a type (one that did not
// read), nor one of a multiroom type whose object already runs in game
// (null: no game to ask).
void for_each_placement_to_run(const List<ObjectPlacement>* planes, const GameInstance* game,
                               const std::function<void(int, ObjectPlacement&)>& build);

// List::sort predicates of the room's draw orders: true when the first
// object may stay before the second (equal keys included).
bool object_y_ascending(const ObjectInstance* first, const ObjectInstance* second);
bool object_y_descending(const ObjectInstance* first, const ObjectInstance* second);
bool object_x_ascending(const ObjectInstance* first, const ObjectInstance* second);
bool object_x_descending(const ObjectInstance* first, const ObjectInstance* second);

}  // namespace qrv2
