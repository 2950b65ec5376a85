// The definition of one kind of game object: its frames and parts, its kind,
// its animations and sounds per state, its controller settings and the
// starting values of every running object's variables; with its game file
// record and the composition and drawing of its parts.
#pragma once

#include "foundation/List.h"
#include "model/records/Animation.h"
#include "model/script/ValueType.h"

#include <SDL/SDL.h>

#include <array>
#include <cstdio>
#include <vector>

namespace qrv2 {

class Action;
class Condition;
class Game;
class Sample;
class Tile;
class Variable;

// What an object is; stored in the game file as its number.
enum class ObjectKind : int {
    STANDARD = 0,
    CHARACTER = 1,
    TEXT = 2,
    GWINDOW = 3,
    MENU = 4,
};

// One bit per kind; the collision tests of the runtime ask for several kinds
// at once with a mask of these bits.
enum class CollisionKind : int {
    NONE = 1,
    SOLID = 2,
    WEAPON = 4,
    LADDER = 8,
    CHARACTER = 16,
    ITEM = 32,
    SOLID_SFC = 64,
};

// The 23 built-in states of a CHARACTER. 13 to 18 are the ladder states
// (used when `ladder_on`), 19 to 22 the jump states (used when `jump_on`).
enum class CharacterState : int {
    STAND_RIGHT = 0,
    STAND_LEFT,
    PAUSE,
    WALKING_RIGHT,
    WALKING_LEFT,
    FALLING_RIGHT,
    FALLING_LEFT,
    LANDING_RIGHT,
    LANDING_LEFT,
    RECOVER_HIT_RIGHT,
    RECOVER_HIT_LEFT,
    DEAD_RIGHT,
    DEAD_LEFT,
    UP_STAIRS,
    DOWN_STAIRS,
    QUIET_UP_STAIRS,
    QUIET_DOWN_STAIRS,
    QUIET_RIGHT_STAIRS,
    QUIET_LEFT_STAIRS,
    JUMP_RIGHT,
    JUMP_LEFT,
    JUMP_FALL_RIGHT,
    JUMP_FALL_LEFT,
};

// How the character controller plays a built-in state's sample. The
// repeating modes start the sample again every `state_sound_steps` cycles.
enum class StateSoundMode : int {
    NO_SAMPLE = 0,
    PLAY_ONCE = 1,
    REPEAT_SYNCHRONIZED = 2,
    PLAY_ONCE_AT_EXIT = 3,
    PLAY_ONCE_PAN = 4,
    REPEAT_SYNCHRONIZED_PAN = 5,
    PLAY_ONCE_AT_EXIT_PAN = 6,
};

// The editor's words for the enumerations above; null outside their ranges
// (and for a collision kind that is not exactly one of the bits).
const char* object_kind_word(ObjectKind kind);
const char* collision_kind_word(CollisionKind kind);
const char* character_state_label(CharacterState state);  // "00 Stand right:" ...
const char* state_sound_mode_word(StateSoundMode mode);  // null for NO_SAMPLE

// An object type. The game owns its types in one List (deleted through the
// destructor); room and interface placements and running objects refer to
// them. A type owns everything it holds except tiles and samples, which
// belong to the game.
//
// Frames per part arguments ("frames") hold `part_count` frame numbers; a
// number outside 0 .. frame_count - 1, or a frame whose tile is missing,
// shows nothing, and so does a part number outside 0 .. part_count - 1.
// Part 0's value -1 counts as frame 0 where the origin is taken. Offsets
// ("offsets") are added to `precedences` for the draw order; null counts as
// all 0. Positions, offsets and sizes that would pass the range of int are
// held at its ends.
class ObjectType {
public:
    static constexpr int MAX_PARTS = 16;
    static constexpr int MAX_HOT_SPOTS = 16;
    static constexpr int STATE_COUNT = 23;  // built-in character states

    // Construction and destruction
    ObjectType();  // every field at its starting value, no name
    explicit ObjectType(const char* name);
    // Deep copy of other under a copy of name; tiles and samples are shared.
    ObjectType(const char* name, const ObjectType& other);
    ~ObjectType();
    ObjectType(const ObjectType&) = delete;
    ObjectType& operator=(const ObjectType&) = delete;

    // TEXT settings: the texts become none (nothing is freed) and the
    // twenty-two ints take their starting values.
    void set_text_defaults();
    // Own copies of other's two texts and its twenty-two TEXT ints.
    void copy_text_properties(const ObjectType& other);

    // Names. A type without a name compares as the empty name.
    bool has_name(const char* text) const;
    bool has_name(const char* const* text) const;
    // The List::sort comparator: true when a's name is byte-wise at or
    // before b's, so that equal names keep their order.
    static bool name_less(const ObjectType* a, const ObjectType* b);

    // Starting values by variable name (exact, case-sensitive). Answers
    // INTEGER (an int stored through int_out), STRING (a text stored through
    // text_out: the type's own, neither freed nor kept by the caller), OBJECT
    // (a user variable holding an object; nothing stored) or NONE (no such
    // variable; nothing stored). Null outs are skipped.
    ValueType get_variable(const char* name, int* int_out, const char** text_out) const;
    void set_int_variable(const char* name, int value);
    void set_string_variable(const char* name, const char* text);  // copied
    // Appends new texts (owned by names) naming every variable that a
    // running object of this type has.
    void variable_names(List<char>& names) const;
    // Objects of a static type are never cycled by the runtime.
    bool is_static() const;

    // The game file record. Tiles and samples are referred to through the
    // game's tile banks and sample list. load is meant for a type fresh from
    // the default constructor; it answers false when the record does not
    // read whole or holds counts, banks or hot spots the type cannot hold,
    // and the type then stays one that the destructor frees cleanly. save
    // writes the whole record and is false when a variable name would not
    // read back.
    bool save(std::FILE* file, const Game* game) const;
    bool load(std::FILE* file, Game* game);

    // Composition and measuring, in pixels
    // Where part p's tile goes (its top left corner) relative to the
    // object's position, which is hot spot 0 of the root part's frame.
    void part_offset(int p, const int* frames, int* dx, int* dy) const;
    // The same for the picture of the tile scaled by scale and turned by
    // angle (radians) about the object's position.
    void part_offset_rotated(int p, const int* frames, float scale, float angle, int* dx,
                             int* dy) const;
    // Hot spot k of part p's frame in the tile's own pixels; (0, 0) when the
    // part's frame number is no frame or the frame has no hot spot k.
    void part_hot_spot(const int* frames, int p, int k, int* x, int* y) const;
    int width(const int* frames) const;
    int height(const int* frames) const;
    // The box of the composed picture at x, y; x1 and y1 one past the edges.
    void bounding_box(int x, int y, const int* frames, int* x0, int* y0, int* x1,
                      int* y1) const;
    // Fills order[0 .. part_count - 1] with the parts in drawing order,
    // lowest key first; equal keys keep their part order.
    void sort_parts(int order[MAX_PARTS], const int* offsets) const;

    // Drawing, one operation per drawing mode. x, y is the object's position
    // on target; with a clip, an object wholly outside it draws nothing.
    // The further arguments go unchanged to the Tile operation of the same
    // name; factors are percentages, angles radians.
    void draw(int x, int y, const int* frames, const int* offsets, SDL_Surface* target,
              const SDL_Rect* clip) const;
    void draw_shaded(int x, int y, const int* frames, const int* offsets, SDL_Surface* target,
                     const SDL_Rect* clip, int factor, int r, int g, int b, int a) const;
    void draw_bicolor(int x, int y, const int* frames, const int* offsets, SDL_Surface* target,
                      const SDL_Rect* clip, int factor, int r1, int g1, int b1, int a1, int r2,
                      int g2, int b2, int a2) const;
    void draw_reflection(int x, int y, const int* frames, const int* offsets,
                         SDL_Surface* target, const SDL_Rect* clip, int kh, int kv, int oh, int ov,
                         int wave_height, int center_x, int center_y, int factor) const;
    void draw_refraction(int x, int y, const int* frames, const int* offsets,
                         SDL_Surface* target, const SDL_Rect* clip, int distance, int kh, int kv,
                         int oh, int ov, int wave_height, int factor) const;
    void draw_rotated(int x, int y, const int* frames, const int* offsets, SDL_Surface* target,
                      const SDL_Rect* clip, float scale, float angle) const;
    void draw_shaded_rotated(int x, int y, const int* frames, const int* offsets,
                             SDL_Surface* target, const SDL_Rect* clip, float scale, float angle,
                             int factor, int r, int g, int b, int a) const;
    void draw_bicolor_rotated(int x, int y, const int* frames, const int* offsets,
                              SDL_Surface* target, const SDL_Rect* clip, float scale, float angle,
                              int factor, int r1, int g1, int b1, int a1, int r2, int g2, int b2,
                              int a2) const;
    void draw_reflection_rotated(int x, int y, const int* frames, const int* offsets,
                                 SDL_Surface* target, const SDL_Rect* clip, float scale,
                                 float angle, int kh, int kv, int oh, int ov, int wave_height,
                                 int center_x, int center_y, int factor) const;
    void draw_refraction_rotated(int x, int y, const int* frames, const int* offsets,
                                 SDL_Surface* target, const SDL_Rect* clip, float scale,
                                 float angle, int distance, int kh, int kv, int oh, int ov,
                                 int wave_height, int factor) const;
    // Collision surfaces, in part order (no draw order).
    void draw_collision(int x, int y, const int* frames, SDL_Surface* target,
                        const SDL_Rect* clip) const;
    void draw_collision_rotated(int x, int y, const int* frames, SDL_Surface* target,
                                const SDL_Rect* clip, float scale, float angle) const;

    // TEXT: the box of the type's text block anchored at x, y, with the font
    // of the game's cache; an empty box at x, y without a font.
    void text_bounds(int x, int y, int* x0, int* y0, int* x1, int* y1, Game* game) const;

    // GWINDOW and MENU stand-ins for the editor: a white one-pixel outline of
    // gw_dx by gw_dy (menu_dx by menu_dy) with its top left corner at x, y.
    void draw_gwindow_placeholder(int x, int y, SDL_Surface* target, const SDL_Rect* clip) const;
    void draw_menu_placeholder(int x, int y, SDL_Surface* target, const SDL_Rect* clip) const;
    void gwindow_bounds(int x, int y, int* x0, int* y0, int* x1, int* y1) const;
    void menu_bounds(int x, int y, int* x0, int* y0, int* x1, int* y1) const;

    // Frame tests. A frame number is an index into frame_tiles; a frame is
    // shown and measured only when it also has a tile with a picture. Its hot
    // spots count whatever its tile: a slot without one (the editor's
    // "Unassign") still anchors the parts and objects glued to it.
    bool has_frame(int frame) const { return frame >= 0 && frame < frame_count; }
    bool has_picture(int frame) const;
    bool frame_has_hot_spot(int frame, int k) const
    {
        return has_frame(frame) && k >= 0 && k < hot_spot_count[frame] && k < MAX_HOT_SPOTS;
    }

private:
    void init_defaults();
    // Points the built-in animations' slots into their block.
    void point_state_animations();
    void free_frames_and_parts();
    void free_user_states();
    void free_special_states();
    // One user or special state's slots, all none, appended to the arrays.
    void add_user_state_slots();
    void add_special_state_slots();
    bool load_frames(std::FILE* file, Game* game);
    bool load_parts(std::FILE* file);
    bool load_user_states(std::FILE* file, Game* game);
    bool load_special_states(std::FILE* file, Game* game);

public:
    // Frames and parts. frame_count is always the length of the four frame
    // arrays, part_count (1 to 16) that of the three part arrays.
    char* name;                                          // owned, or none
    int frame_count;
    std::vector<Tile*> frame_tiles;                      // the game's tiles, or null
    int part_count;
    std::vector<int> parents;                            // part 0 has -1
    std::vector<int> parent_hot_spots;                   // on the parent's frame
    std::vector<int> own_hot_spots;                      // on the part's own frame
    std::vector<std::array<int, MAX_HOT_SPOTS>> hot_spot_x;  // pixels from the tile's left
    std::vector<std::array<int, MAX_HOT_SPOTS>> hot_spot_y;  // pixels from the tile's top
    std::vector<int> hot_spot_count;                     // 0 to 16 per frame
    int initial_frames[MAX_PARTS];
    int precedences[MAX_PARTS];                          // lower draws first
    CollisionKind collision_kind;
    ObjectKind kind;

    // Built-in states; all 16 x 23 animations always exist (owned), held in
    // one block, part by part, so that a type costs one allocation for them
    // instead of 368. Each slot points into the block for the type's whole
    // life: an animation is changed in place (Animation::assign), never
    // replaced or deleted.
    AnimationBlock state_animation_block = AnimationBlock(MAX_PARTS * STATE_COUNT);
    Animation* state_animations[MAX_PARTS][STATE_COUNT];
    Sample* state_samples[STATE_COUNT];                  // the game's, or null
    StateSoundMode state_sound_modes[STATE_COUNT];
    int state_sound_steps[STATE_COUNT];                  // cycles
    int state_sound_volumes[STATE_COUNT];                // percent

    // Character controller
    bool ladder_on;
    bool jump_on;
    int walking_speed;                                   // hundredths of a pixel per step
    int jumping_ctnt;
    int gravity_ctnt;
    int jump_key;                                        // key code; -3 the player's UP
    bool variable_jump;
    bool controllable;
    int ladder_up_speed;                                 // hundredths of a pixel per step
    int ladder_down_speed;
    bool stop_at_each_floor;

    // Object flags
    bool active;
    bool pushable;
    bool multiroom;
    bool test_collision;

    // User and special states: parallel arrays of the count's length (empty
    // while the count is 0 or less: a negative count read from a file means
    // no states and is saved as read); the per-part animation arrays exist
    // for all 16 part slots. Every entry is owned, or null while a load is
    // partial.
    int user_state_count;
    std::vector<char*> user_state_names;
    std::vector<Animation*> user_state_animations[MAX_PARTS];
    std::vector<Action*> user_state_scripts;
    int special_state_count;
    std::vector<char*> special_state_names;
    std::vector<Animation*> special_state_animations[MAX_PARTS];
    std::vector<Action*> special_state_scripts;
    std::vector<Condition*> special_state_conditions;
    std::vector<bool> special_state_exclusive;
    std::vector<int> special_state_priorities;

    // Starting values of the built-in variables, each named as its variable
    int state;
    int energy;
    int experience;
    int damage;
    char* damage_type;                                   // owned, or none
    List<Variable> variables;                            // owning: the user variables

    char* text_text;                                     // owned, or none
    char* text_font;                                     // owned font file name, or none
    int text_size;
    int text_spacing;
    int text_r, text_g, text_b, text_a;
    int text_frame;                                      // 0 none, 1 box, 2 bubble
    int text_frame_width;
    int text_frame_r1, text_frame_g1, text_frame_b1, text_frame_a1;
    int text_frame_r2, text_frame_g2, text_frame_b2, text_frame_a2;
    int text_frame_radius;                               // hundredths of a pixel
    int text_frame_point_x, text_frame_point_y;          // hundredths of a pixel
    int text_h_align;
    int text_v_align;                                    // not in the record
    int text_max_w;                                      // pixels

    int gw_dx, gw_dy;                                    // pixels
    int gw_scale;                                        // percent
    int gw_min_hs_x, gw_min_hs_y;
    int gw_max_hs_x, gw_max_hs_y;

    int menu_dx, menu_dy;                                // pixels
    char* menu_title;                                    // owned, or none
    int menu_appearance_flags;
    int menu_entry_effect_flags;
    int menu_blink_timmer;
    int menu_zoom_factor;
    int menu_appear_factor;
    int menu_text_r2, menu_text_g2, menu_text_b2, menu_text_a2;

    int dm_drawing_mode;                                 // 0 normal .. 4 refraction
    int dm_color1_r, dm_color1_g, dm_color1_b, dm_color1_a;  // negative: channel kept
    int dm_color2_r, dm_color2_g, dm_color2_b, dm_color2_a;
    int dm_factor;                                       // percent
    int dm_blink_f0, dm_blink_f1, dm_blink_speed;        // not in the record
    int scale;                                           // percent
    int angle;                                           // degrees
};

}  // namespace qrv2
