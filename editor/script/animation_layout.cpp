/*
 * Lays out an animation tree as one flat list of pieces in drawing order, with one recursive
 * LayoutWalk that both places and measures. Each animation pushes its own ANIMATION entry first,
 * then its pieces left to right with x advancing by each width plus one font height, and fills in
 * that entry's size only once its content is known. lay_out_animation keeps the list;
 * measure_animation drops it and keeps only the size. element_at searches the list back to front,
 * so a box drawn on another wins over it.
 */
#include "editor/script/animation_layout.h"

#include "foundation/font_text.h"
#include "model/records/Animation.h"
#include "model/records/Sample.h"

#include <algorithm>
#include <cstdio>

namespace qrv2 {

namespace {

std::string padded(int value)
{
    char text[16];
    // "%.3i" gives at least three digits: 7 becomes "007", −5 "-005", 1234 stays "1234".
    std::snprintf(text, sizeof text, "%.3i", value);
    return text;
}

// The walk itself: x moves on along the row by each piece's width plus a
// font height; a GSEQ or GLOOP stacks its sub-animations downwards.
class LayoutWalk {
public:
    LayoutWalk(TTF_Font* font, std::vector<AnimationElement>& out)
        : font(font), fh(TTF_FontHeight(font)), out(out)
    {
    }

    // Adds the animation's pieces with its box at (a, b); answers its
    // content size.
    void animation(Animation& anim, Animation* parent, int a, int b, int* cw, int* ch)
    {
        // An index, not a reference: the pushes below, the nested animations' included, may
        // reallocate the vector before the size is written back.
        const size_t self = out.size();
        out.push_back({AnimationPiece::ANIMATION, {a, b, 0, 0}, &anim, parent, nullptr, {}});
        // Content starts 2 pixels inside the box on each side, which is why the box ends up 4
        // pixels larger than w by h.
        const int left = a + 2, y0 = b + 2;
        int x = left;
        int w = 0, h = 0;
        switch (anim.kind) {
        case AnimationKind::SINGLE: {
            x = word("SINGLE(", x, y0, anim);
            x = period(anim, x, y0);
            x = word(",", x, y0, anim);
            int fw = 0;
            x = frame(anim, anim.single, x, y0, &fw, &h);
            // word returns x past the text plus a font-height gap; taking off that gap and left
            // leaves the width ending exactly at ")".
            w = word(")", x, y0, anim) - fh - left;
            break;
        }
        case AnimationKind::SEQ:
        case AnimationKind::LOOP: {
            x = word(anim.kind == AnimationKind::SEQ ? "SEQ(" : "LOOP(", x, y0, anim);
            x = period(anim, x, y0);
            x = word(", [", x, y0, anim);
            // The row is at least as tall as the period and END boxes (font height + 4), even with
            // no frames.
            h = fh + 4;
            for (auto* node = anim.frames.first(); node; node = node->next()) {
                int fw = 0, fhgt = 0;
                x = frame(anim, *node->item(), x, y0, &fw, &fhgt);
                h = std::max(h, fhgt);
                x = word(",", x, y0, anim);
            }
            end_box(anim, x, y0);
            // The cursor moves on by the END text and one gap; the 4 extra pixels of the END box
            // itself fall inside that gap.
            x += text_width("END", font) + fh;
            w = word(")", x, y0, anim) - fh - left;
            break;
        }
        case AnimationKind::GSEQ:
        case AnimationKind::GLOOP: {
            const int x_sub = word(anim.kind == AnimationKind::GSEQ ? "GSEQ(" : "GLOOP(", x, y0,
                                   anim);
            // The width of the keyword and its gap; every sub-animation starts this far in from
            // the content's left edge.
            const int indent = x_sub - left;
            int y = y0;
            for (auto* node = anim.children.first(); node; node = node->next()) {
                int sw = 0, sh = 0;
                animation(*node->item(), &anim, x_sub, y, &sw, &sh);
                w = std::max(w, indent + sw + 4);
                // A sub-animation's box is sh + 4 tall, plus 2 pixels between boxes. With font
                // height 10 and subs of content height 20 and 30, h ends at 26 + 36 + 14 = 76.
                y += sh + 6;
                h += sh + 6;
            }
            const int end_w = text_width("END", font);
            end_box(anim, x_sub, y);
            // The closing ")" goes after the END box on the last row, 2 pixels down to line up
            // with END's text.
            out.push_back({AnimationPiece::WORD,
                           {x_sub + end_w + fh + 2, y + 2, text_width(")", font), fh},
                           &anim, nullptr, nullptr, {")"}});
            // The last row may be wider than every sub-animation.
            w = std::max(w, indent + fh + end_w + text_width(")", font));
            h += fh + 4;
            break;
        }
        default:  // NONE
            w = word("NONE", x, y0, anim) - fh - left;
            h = fh;
            break;
        }
        // Written through the saved index; the caller gets the content size, without the 4 pixels.
        out[self].box.w = w + 4;
        out[self].box.h = h + 4;
        *cw = w;
        *ch = h;
    }

private:
    // A word is a font height tall; the returned x includes one font height of gap after it.
    int word(const char* text, int x, int y, Animation& anim)
    {
        const int tw = text_width(text, font);
        out.push_back({AnimationPiece::WORD, {x, y, tw, fh}, &anim, nullptr, nullptr, {text}});
        return x + tw + fh;
    }

    // The period box is 4 pixels larger than its text, and the cursor moves past it plus the gap.
    int period(Animation& anim, int x, int y)
    {
        std::string text = padded(anim.period);
        const int tw = text_width(text.c_str(), font);
        out.push_back({AnimationPiece::PERIOD, {x, y, tw + 4, fh + 4}, &anim, nullptr, nullptr,
                       {text}});
        return x + tw + 4 + fh;
    }

    int frame(Animation& anim, AnimationFrame& f, int x, int y, int* fw, int* fhgt)
    {
        // The frame box is its outer measured size, so the row's height follows the frame's line
        // count.
        measure_frame(f, font, fw, fhgt);
        out.push_back({AnimationPiece::FRAME, {x, y, *fw, *fhgt}, &anim, nullptr, &f,
                       frame_lines(f)});
        return x + *fw + fh;
    }

    void end_box(Animation& anim, int x, int y)
    {
        out.push_back({AnimationPiece::END, {x, y, text_width("END", font) + 4, fh + 4}, &anim,
                       nullptr, nullptr, {"END"}});
    }

    TTF_Font* font;
    int fh;
    std::vector<AnimationElement>& out;
};

}  // namespace

std::vector<std::string> frame_lines(const AnimationFrame& frame)
{
    // The tile line is always there, so a frame has at least one line.
    std::vector<std::string> lines{padded(frame.tile)};
    if (frame.part_offset != 0) lines.push_back("P: " + padded(frame.part_offset));
    if (frame.object_offset != 0) lines.push_back("O: " + padded(frame.object_offset));
    if (frame.sample) {
        // A sample without a name shows as "S:  (volume)".
        const char* name = frame.sample->name ? frame.sample->name : "";
        lines.push_back("S: " + std::string(name) + " (" + std::to_string(frame.volume) + ")");
    }
    return lines;
}

void measure_frame(const AnimationFrame& frame, TTF_Font* font, int* w, int* h)
{
    const std::vector<std::string> lines = frame_lines(frame);
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, text_width(line.c_str(), font));
    const int fh = TTF_FontHeight(font);
    *w = widest + 4;
    *h = fh + 4 + int(lines.size() - 1) * (fh + 2);
}

std::vector<AnimationElement> lay_out_animation(Animation& animation, int x, int y,
                                                TTF_Font* font)
{
    std::vector<AnimationElement> elements;
    int w = 0, h = 0;
    LayoutWalk(font, elements).animation(animation, nullptr, x, y, &w, &h);
    return elements;
}

void measure_animation(const Animation& animation, TTF_Font* font, int* w, int* h)
{
    // The walk hands out pointers for editing; measuring changes nothing.
    std::vector<AnimationElement> elements;
    // The origin only shifts the places, which are dropped; the size does not depend on it.
    LayoutWalk(font, elements).animation(const_cast<Animation&>(animation), nullptr, 0, 0, w, h);
}

const AnimationElement* element_at(const std::vector<AnimationElement>& elements, int x, int y)
{
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->piece != AnimationPiece::WORD && it->box.contains(x, y)) return &*it;
    return nullptr;
}

}  // namespace qrv2
