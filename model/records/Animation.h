// The tile that one part of an object shows cycle by cycle in one state, and
// the one-line text form in which object type records store it.
#pragma once

#include "foundation/List.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qrv2 {

class Game;
class Sample;

// The six kinds; the numbers are kept in memory, the keywords in the text.
enum class AnimationKind : int {
    NONE = 0,   // ends at once, shows no tile
    SINGLE = 1,  // one frame held for period cycles
    SEQ = 2,    // the frames in order, once
    LOOP = 3,   // the frames in order, over and over
    GSEQ = 4,   // the sub-animations in order, once
    GLOOP = 5,  // the sub-animations in order, over and over
};
constexpr int animation_kind_count = 6;

// The keyword of a kind (null outside the six), and the kind of a keyword
// (false when the word is none of the six; case-sensitive).
const char* animation_keyword(AnimationKind kind);
bool animation_kind_of(const std::string& word, AnimationKind* kind);

// One frame of a SEQ or LOOP animation (and the single frame of a SINGLE).
struct AnimationFrame {
    int tile = 0;            // index into the object type's frames
    int part_offset = 0;     // added to the part's drawing precedence
    int object_offset = 0;   // added to the object's drawing precedence
    Sample* sample = nullptr;  // the game's, never owned; started when the frame begins
    int volume = 100;        // percent
};

// An animation: its definition (kind, period, frames, sub-animations) and its
// playback state. Owned by an object type or a running object; owns its
// frames and children, never a sample.
class Animation : public PoolAllocated {
public:
    // Construction. A copy takes the definition, the last tile and the
    // current sample; call reset before playing it.
    Animation();
    Animation(const Animation& other);
    ~Animation() = default;
    Animation& operator=(const Animation&) = delete;
    // Makes this animation equal to other in place, frame objects reused when
    // the lengths agree, cursors on the same positions as other's.
    void assign(const Animation& other);

    // Text form. to_text gives a new text (free_text). load reads one
    // animation into a freshly constructed one, resolving sample names among
    // the game's samples (the last of a name wins; a null game has none);
    // false when the text does not read, what was read so far staying.
    char* to_text() const;
    void write_text(std::string& out) const;
    bool save(std::FILE* file) const;  // the text and a line end; always true
    bool load(std::FILE* file, const Game* game);

    // Playback: reset, read the getters, then step once per cycle and read
    // them again. step answers true when the animation has ended.
    void reset();
    bool step();
    // The tile shown, or the last one when none is shown now; -2 when none
    // was ever shown.
    int current_tile() const { return shown_tile != -2 ? shown_tile : last_tile; }
    int part_offset() const { return shown_part_offset; }
    int object_offset() const { return shown_object_offset; }
    // The sample to start once now, at volume() percent; null in every cycle
    // that starts none.
    Sample* sample() const { return shown_sample; }
    int volume() const { return shown_volume; }

    // Playback state
    int shown_tile = -2;  // -2: none
    int last_tile = -2;   // the latest shown tile; -2 until there was one
    int shown_part_offset = 0;
    int shown_object_offset = 0;
    Sample* shown_sample = nullptr;
    int shown_volume = 100;
    int counter = 0;  // cycles since the current frame began

    // Definition
    AnimationKind kind = AnimationKind::NONE;
    int period = 0;  // cycles per frame; 0 or less acts as 1
    AnimationFrame single;  // SINGLE
    List<AnimationFrame> frames;  // SEQ and LOOP; the cursor marks the current frame
    List<Animation> children;     // GSEQ and GLOOP; the cursor marks the current one

private:
    enum class ReadResult { READ, NOT_READ, TOO_DEEP };
    ReadResult read(std::FILE* file, const Game* game, int depth);
    bool end();
};

// The built-in states' animations of an object type or of a running
// character, part by part, in one array that is never resized; it lies in
// the record pool, not on fresh pages of the general heap.
using AnimationBlock = std::vector<Animation, PoolAllocator<Animation>>;

}  // namespace qrv2
