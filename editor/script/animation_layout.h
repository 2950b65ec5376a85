// Where the animation view puts the pieces of an animation: one walk of the
// tree gives every box and word with its place, and serves measuring,
// drawing and finding what a click hits alike.
#pragma once

#include <SDL/SDL_ttf.h>

#include <string>
#include <vector>

namespace qrv2 {

class Animation;
struct AnimationFrame;

// What one laid-out piece is.
enum class AnimationPiece : int {
    ANIMATION,  // an animation's blue box, its outline included
    PERIOD,     // the red box of the period
    FRAME,      // the green box of a frame
    END,        // the green END box that appends an element
    WORD,       // a keyword or punctuation drawn on the box
};

// A rectangle of content pixels; a point is inside when it lies on or right
// of the left edge, on or below the top edge, and left of the right edge and
// above the bottom edge.
struct PieceBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const
    {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
};

// One piece, in drawing order: an animation's box comes before everything
// drawn on it, so the last box that holds a point is the innermost one.
struct AnimationElement {
    AnimationPiece piece = AnimationPiece::WORD;
    PieceBox box;                    // WORD: the text's place, its width by the font height
    Animation* animation = nullptr;  // the animation this box is, or that it belongs to
    Animation* parent = nullptr;     // ANIMATION: the GSEQ or GLOOP that lists it; null for the root
    AnimationFrame* frame = nullptr; // FRAME: the frame shown
    std::vector<std::string> lines;  // the texts drawn in it, first line first
};

// The texts of a frame box: its bitmap "%.3i", then "P: %.3i" and "O: %.3i"
// for offsets that are not 0, then "S: %s (%i)" with a sample and its volume.
std::vector<std::string> frame_lines(const AnimationFrame& frame);

// Lays out animation with the top left corner of its box at (x, y).
std::vector<AnimationElement> lay_out_animation(Animation& animation, int x, int y,
                                                TTF_Font* font);

// The content size of an animation's box (the box is 4 pixels larger each
// way), and the outer size of a frame box.
void measure_animation(const Animation& animation, TTF_Font* font, int* w, int* h);
void measure_frame(const AnimationFrame& frame, TTF_Font* font, int* w, int* h);

// The innermost box (words do not count) that holds the point; null for none.
const AnimationElement* element_at(const std::vector<AnimationElement>& elements, int x, int y);

}  // namespace qrv2
