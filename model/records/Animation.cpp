/*
 * Reads and writes the one-line text form of an animation, and plays it back cycle by cycle. read
 * takes a keyword, then the kind's punctuation, period and frames, and recurses into children for
 * GSEQ and GLOOP under a depth limit. write_text emits the tokens in the order read expects.
 * Playback starts with reset, which rewinds every cursor and shows the first tile; step then runs
 * once per cycle. The group kinds step their current child and reset the next child when one ends,
 * and shown_sample is cleared at each step and set again only where a frame supplies it.
 */
#include "model/records/Animation.h"

#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Sample.h"

#include <cctype>

namespace qrv2 {

namespace {

// Indexed by the AnimationKind value, so the order must match the enum: keywords[3] is the text of
// LOOP (3).
const char* const keywords[animation_kind_count] = {"NONE", "SINGLE", "SEQ", "LOOP", "GSEQ",
                                                    "GLOOP"};

// Deeper nesting than any game needs; it keeps a hostile line from
// exhausting the stack of the reader and of every recursive walk after it.
constexpr int max_nesting = 64;

// A sample name token: up to the next white space outside quotes, so a
// quoted name keeps its blanks; escapes are kept for unquoted to resolve.
bool read_sample_token(std::FILE* file, std::string& out)
{
    // False only when peek_after_space reports end of file.
    if (peek_after_space(file) == EOF) return false;
    int c = read_byte(file);
    out.clear();
    bool in_quotes = false;
    while (c != EOF && (in_quotes || !std::isspace(c))) {
        out += static_cast<char>(c);
        // A backslash and the byte after it are copied together, so an escaped quote does not
        // toggle in_quotes and an escaped blank does not end the token; unquoted resolves them
        // later.
        if (c == '\\') {
            c = read_byte(file);
            if (c == EOF) break;
            out += static_cast<char>(c);
        } else if (c == '"') {
            in_quotes = !in_quotes;
        }
        c = read_byte(file);
    }
    if (c != EOF) unread_byte(file, c);
    return true;
}

Sample* find_sample(const Game* game, const std::string& token)
{
    // The token is unquoted before the look-up, so a quoted name with blanks can match; with a
    // null game every sample reads as null.
    return game ? game->find_sample(unquoted(token.c_str()).c_str()) : nullptr;
}

// Tile, part offset, object offset, sample and volume; false (the frame
// dropped) unless all five read.
bool read_frame(std::FILE* file, const Game* game, AnimationFrame* frame)
{
    std::string token;
    // The fields are read in the order write_frame writes them; on a failure the fields read so
    // far stay in frame, and both callers then drop that frame.
    if (!read_int(file, &frame->tile) || !read_int(file, &frame->part_offset) ||
        !read_int(file, &frame->object_offset) || !read_sample_token(file, token) ||
        !read_int(file, &frame->volume))
        return false;
    frame->sample = find_sample(game, token);
    return true;
}

void write_frame(std::string& out, const AnimationFrame& frame)
{
    out += std::to_string(frame.tile) + " " + std::to_string(frame.part_offset) + " " +
           std::to_string(frame.object_offset) + " ";
    // The sample is stored by name, so it loads back only if the game still has a sample of that
    // name.
    out += quoted(frame.sample ? frame.sample->name : nullptr);
    out += " " + std::to_string(frame.volume);
}

}  // namespace

const char* animation_keyword(AnimationKind kind)
{
    int value = static_cast<int>(kind);
    // The bounds are checked on the int, so a value cast from outside the six cannot index past
    // keywords.
    return value >= 0 && value < animation_kind_count ? keywords[value] : nullptr;
}

bool animation_kind_of(const std::string& word, AnimationKind* kind)
{
    for (int value = 0; value < animation_kind_count; ++value) {
        // The match must be exact, so "loop" is not LOOP.
        if (word == keywords[value]) {
            *kind = static_cast<AnimationKind>(value);
            return true;
        }
    }
    return false;
}

Animation::Animation() = default;

Animation::Animation(const Animation& other)
    : last_tile(other.last_tile), shown_sample(other.shown_sample), kind(other.kind),
      period(other.period), single(other.single)
{
    // shown_tile and counter are not copied and keep their defaults; both cursors are rewound to
    // the first element.
    frames.assign(other.frames);
    children.assign(other.children);
    frames.rewind();
    children.rewind();
}

void Animation::assign(const Animation& other)
{
    shown_tile = other.shown_tile;
    counter = other.counter;
    kind = other.kind;
    period = other.period;
    single = other.single;

    // With equal lengths each frame object is overwritten in place; otherwise the list is rebuilt
    // from copies.
    if (frames.length() == other.frames.length()) {
        for (auto *mine = frames.first(), *theirs = other.frames.first(); mine && theirs;
             mine = mine->next(), theirs = theirs->next())
            *mine->item() = *theirs->item();
    } else {
        frames.clear();
        frames.append_copies(other.frames);
    }
    // The cursor takes the same position as other's, so the copy goes on playing from the same
    // frame.
    frames.sync_cursor(other.frames);

    if (children.length() == other.children.length()) {
        for (auto *mine = children.first(), *theirs = other.children.first(); mine && theirs;
             mine = mine->next(), theirs = theirs->next())
            mine->item()->assign(*theirs->item());
    } else {
        children.clear();
        children.append_copies(other.children);
    }
    children.sync_cursor(other.children);
}

void Animation::write_text(std::string& out) const
{
    const char* keyword = animation_keyword(kind);
    // A kind outside the six writes NONE, and no case of the switch below adds anything for it.
    out += keyword ? keyword : keywords[0];
    switch (kind) {
    case AnimationKind::NONE:
        break;
    case AnimationKind::SINGLE:
        out += " ( " + std::to_string(period) + " , ";
        write_frame(out, single);
        out += " )";
        break;
    case AnimationKind::SEQ:
    case AnimationKind::LOOP:
        // Frames are separated by " , " and the last is followed by one blank, giving SEQ ( 4 , [
        // f , f ] ), where f is one frame's five fields.
        out += " ( " + std::to_string(period) + " , [ ";
        for (auto* node = frames.first(); node; node = node->next()) {
            write_frame(out, *node->item());
            out += node->next() ? " , " : " ";
        }
        out += "] )";
        break;
    case AnimationKind::GSEQ:
    case AnimationKind::GLOOP:
        // Children are written recursively in full; an empty list gives GSEQ (  ), which read
        // accepts as a group with no children.
        out += " ( ";
        for (auto* node = children.first(); node; node = node->next()) {
            node->item()->write_text(out);
            if (node->next()) out += " , ";
        }
        out += " )";
        break;
    }
}

char* Animation::to_text() const
{
    std::string out;
    write_text(out);
    // The caller owns the returned text and frees it with free_text.
    return copy_text(out.c_str());
}

bool Animation::save(std::FILE* file) const
{
    std::string out;
    write_text(out);
    std::fprintf(file, "%s\n", out.c_str());
    return true;
}

bool Animation::load(std::FILE* file, const Game* game)
{
    // NOT_READ and TOO_DEEP both answer false; the outermost animation reads at depth 0.
    return read(file, game, 0) == ReadResult::READ;
}

Animation::ReadResult Animation::read(std::FILE* file, const Game* game, int depth)
{
    // Depths 0 through 64 read, so at most 65 levels nest; the check comes before any byte is
    // read.
    if (depth > max_nesting) return ReadResult::TOO_DEEP;
    std::string token;
    if (!read_word(file, token)) return ReadResult::NOT_READ;
    // kind is set only when the word is one of the six keywords; a rejected word leaves kind as it
    // was.
    if (!animation_kind_of(token, &kind)) return ReadResult::NOT_READ;
    switch (kind) {
    case AnimationKind::NONE:
        return ReadResult::READ;
    case AnimationKind::SINGLE: {
        // "(", period, ",", the frame, ")"; the punctuation is not compared.
        AnimationFrame frame;
        if (!skip_word(file) || !read_int(file, &period) || !skip_word(file) ||
            !read_frame(file, game, &frame) || !skip_word(file))
            return ReadResult::NOT_READ;
        // single is replaced only after the whole frame and the closing word have read, so a
        // failed line keeps the previous single frame.
        single = frame;
        return ReadResult::READ;
    }
    case AnimationKind::SEQ:
    case AnimationKind::LOOP:
        // Skips "(", reads the period, then skips "," and "[".
        if (!skip_word(file) || !read_int(file, &period) || !skip_word(file) ||
            !skip_word(file))
            return ReadResult::NOT_READ;
        for (;;) {
            AnimationFrame frame;
            // A frame that does not read is dropped, but the next word is still read as the
            // separator: "]" ends the list, and any other word continues it.
            if (read_frame(file, game, &frame)) frames.append(new AnimationFrame(frame));
            if (!read_word(file, token)) return ReadResult::NOT_READ;
            if (token == "]") break;
        }
        return skip_word(file) ? ReadResult::READ : ReadResult::NOT_READ;
    case AnimationKind::GSEQ:
    case AnimationKind::GLOOP:
        if (!skip_word(file)) return ReadResult::NOT_READ;
        for (;;) {
            Animation* child = new Animation;
            // Each child reads one level deeper, so the limit counts nesting, not list length.
            ReadResult result = child->read(file, game, depth + 1);
            if (result != ReadResult::READ) {
                // An empty list reads here: the child took the ")" as its keyword.
                delete child;
                // TOO_DEEP is passed up through every level so that the whole load fails; a
                // child's NOT_READ only ends this list.
                if (result == ReadResult::TOO_DEEP) return result;
                break;
            }
            children.append(child);
            if (!read_word(file, token)) return ReadResult::NOT_READ;
            if (token == ")") break;
        }
        return ReadResult::READ;
    }
    // Reached only for a kind outside the six, which animation_kind_of never sets.
    return ReadResult::NOT_READ;
}

void Animation::reset()
{
    // Playback state is cleared first, so a kind with an empty list shows no tile and keeps no
    // last tile.
    shown_tile = -2;
    last_tile = -2;
    shown_sample = nullptr;
    shown_volume = 100;
    counter = 0;
    frames.rewind();
    children.rewind();
    switch (kind) {
    case AnimationKind::SINGLE:
        shown_tile = single.tile;
        shown_sample = single.sample;
        break;
    case AnimationKind::SEQ:
    case AnimationKind::LOOP:
        if (AnimationFrame* first = frames.current()) {
            shown_tile = first->tile;
            shown_sample = first->sample;
        }
        break;
    case AnimationKind::GSEQ:
    case AnimationKind::GLOOP:
        if (Animation* first = children.current()) {
            // The first child is reset before its tile is read, so its own first frame is the one
            // shown.
            first->reset();
            shown_tile = first->current_tile();
            shown_sample = first->shown_sample;
        }
        break;
    case AnimationKind::NONE:
        break;
    }
    // last_tile follows only a real tile, so current_tile can fall back to it after end hides the
    // tile.
    if (shown_tile != -2) last_tile = shown_tile;
}

bool Animation::end()
{
    // end hides the tile and zeroes the offsets but keeps last_tile, so current_tile still answers
    // the last tile shown; returning true lets step end with return end().
    shown_tile = -2;
    shown_part_offset = 0;
    shown_object_offset = 0;
    return true;
}

bool Animation::step()
{
    // counter rises before any test, so a period of 0 or less ends a SINGLE at the first step and
    // advances a SEQ or LOOP at every step.
    ++counter;
    shown_sample = nullptr;
    shown_volume = 100;
    switch (kind) {
    case AnimationKind::NONE:
        return end();
    case AnimationKind::SINGLE:
        // With period 3, the tile shows at reset and in the next two steps; the third step has
        // counter 3 and ends.
        if (counter >= period) return end();
        shown_tile = single.tile;
        shown_part_offset = single.part_offset;
        shown_object_offset = single.object_offset;
        shown_sample = single.sample;
        shown_volume = single.volume;
        break;
    case AnimationKind::SEQ:
    case AnimationKind::LOOP: {
        bool loop = kind == AnimationKind::LOOP;
        if (frames.is_empty()) {
            // A loop of nothing shows nothing and never ends.
            if (!loop) return end();
            shown_tile = -2;
            return false;
        }
        // Frames A and B with period 2: reset shows A, step 1 shows A, step 2 advances to B and
        // starts B's sample, step 3 shows B, and step 4 runs past the end, where SEQ ends and LOOP
        // shows A again with A's sample.
        if (counter >= period) {
            frames.advance();
            AnimationFrame* next = frames.current();
            // Past the last frame, a loop takes the first frame's sample here; the cursor itself
            // is rewound below.
            if (!next && loop) next = frames.first()->item();
            if (next) {
                shown_sample = next->sample;
                shown_volume = next->volume;
            }
            counter = 0;
        }
        if (!frames.current()) {
            if (!loop) return end();
            frames.rewind();
        }
        AnimationFrame* frame = frames.current();
        shown_tile = frame->tile;
        shown_part_offset = frame->part_offset;
        shown_object_offset = frame->object_offset;
        break;
    }
    case AnimationKind::GSEQ:
    case AnimationKind::GLOOP: {
        bool loop = kind == AnimationKind::GLOOP;
        if (children.is_empty()) {
            if (!loop) return end();
            return false;
        }
        // When the current child reports its end, the next child is reset at once and shown in
        // this same cycle, so no cycle falls between children.
        if (Animation* child = children.current()) {
            if (child->step()) {
                children.advance();
                if (Animation* next = children.current()) {
                    next->reset();
                    shown_sample = next->shown_sample;
                    shown_volume = next->shown_volume;
                }
            }
        }
        // Past the last child, GSEQ ends, and GLOOP rewinds and restarts the first child from its
        // reset.
        if (!children.current()) {
            if (!loop) return end();
            children.rewind();
            Animation* first = children.current();
            first->reset();
            shown_sample = first->shown_sample;
            shown_volume = first->shown_volume;
        }
        // The child's current_tile falls back to its last tile, so the group keeps showing a tile
        // while a child shows none.
        shown_tile = children.current()->current_tile();
        break;
    }
    }
    if (shown_tile != -2) last_tile = shown_tile;
    return false;
}

}  // namespace qrv2
