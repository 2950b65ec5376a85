/*
 * Edits an animation tree through clicks on its laid-out boxes: lay_out_animation turns the tree
 * into coloured elements, which draw_content paints and the click handlers of cycle look up under
 * the mouse. A left click edits the element hit, meaning its period, frame bitmap, a new frame or
 * child, or its kind. A right click offers frame options, deletion and the application's script
 * clipboard. Both drawing and hit testing lay out from (4, 4), so clicks land on the boxes drawn.
 * The root belongs to the caller and is only changed in place.
 */
#include "editor/script/AnimationView.h"

#include "editor/script/animation_layout.h"
#include "editor/shell/Application.h"
#include "editor/shell/BitmapDialog.h"
#include "editor/shell/SampleDialog.h"
#include "editor/ui/MenuDialog.h"
#include "editor/ui/MessageDialog.h"
#include "editor/ui/NumberDialog.h"
#include "editor/ui/mouse.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "model/records/Animation.h"

#include <algorithm>
#include <memory>

namespace qrv2 {

namespace {

void fill(SDL_Surface* surface, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    // Zero or negative sizes would wrap when cast to Uint16 and fill a huge rectangle, so they
    // draw nothing instead.
    if (w <= 0 || h <= 0) return;
    SDL_Rect rect{Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
    SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, r, g, b));
}

// The text lines of a box, from its top left corner plus 2: the first on the
// box's row, the further ones 2 pixels apart below it.
void draw_lines(SDL_Surface* surface, const AnimationElement& element, int x, int y,
                TTF_Font* font)
{
    const int fh = TTF_FontHeight(font);
    for (size_t i = 0; i < element.lines.size(); ++i) {
        // With a font 10 pixels high, the lines sit at 2, 14 and 26 below the box's top.
        const int line_y = i == 0 ? y + 2 : y + fh + 4 + int(i - 1) * (fh + 2);
        draw_text(element.lines[i].c_str(), font, 255, 255, 255, surface, x + 2, line_y);
    }
}

int run_menu(const char* title, const char* options, TTF_Font* font)
{
    // Starts at 0, which every caller treats as no choice.
    int answer = 0;
    MenuDialog menu(-1, -1, 0, 0, title, options, &answer, font);
    menu.run();
    return answer;
}

void edit_number(const char* title, int* value, int digits, int place_w, int w,
                 TTF_Font* font)
{
    int x = 0, y = 0;
    // The dialog is placed as if place_w wide but built w wide; both use a height of 60.
    place_at_mouse(place_w, 60, &x, &y);
    NumberDialog dialog(x, y, w, 60, title, value, digits, font);
    dialog.run();
}

bool is_frame_list(const Animation& animation)
{
    return animation.kind == AnimationKind::SEQ || animation.kind == AnimationKind::LOOP;
}

bool is_group(const Animation& animation)
{
    return animation.kind == AnimationKind::GSEQ || animation.kind == AnimationKind::GLOOP;
}

}  // namespace

AnimationView::AnimationView(int x, int y, int w, int h, Animation* root_animation,
                             ObjectType* object_type, Application* application, TTF_Font* font)
    : Pane(x, y, w, h, font), application(application), root_animation(root_animation),
      object_type(object_type)
{
}

bool AnimationView::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    // A left press inside the view lays the tree out from (4, 4) and edits whatever lies under the
    // mouse.
    if (is_mouse_in_view() && is_fresh_press(mouse_left)) {
        edit_node(root_animation, 4, 4);
        mark_dirty();
    }
    if (is_mouse_in_view() && is_fresh_press(mouse_right)) {
        bool remove = false;
        // remove comes back true only when the root itself was deleted or cut, because
        // node_options cannot free the root.
        node_options(root_animation, 4, 4, &remove);
        mark_dirty();
        // The dialog owns the root: it is emptied in place, never replaced.
        if (remove) root_animation->assign(Animation());
    }
    return true;
}

void AnimationView::content_size(int* width, int* height)
{
    int cw = 0, ch = 0;
    // The content is at least the pane's own size; a larger tree grows it to the tree's size plus
    // a 4-pixel margin on each side.
    measure_animation(*root_animation, &cw, &ch);
    *width = std::max(w, cw + 8);
    *height = std::max(h, ch + 8);
}

void AnimationView::draw_content(SDL_Surface* cache, int origin_x, int origin_y, int, int)
{
    // The whole cache goes black first, so no element of an earlier, larger layout survives.
    SDL_FillRect(cache, nullptr, 0);
    // Cleared so that no outline is drawn when draw_animation finds nothing under the mouse.
    hovered_animation = nullptr;
    draw_animation(cache, root_animation, 4, 4, origin_x, origin_y);
    if (hovered_animation)
        draw_rect(cache, hovered_box.x - origin_x, hovered_box.y - origin_y, hovered_box.w,
                  hovered_box.h, SDL_MapRGB(cache->format, 255, 255, 255));
    // Redrawn on every frame, so that the hover outline follows the mouse.
    mark_dirty();
}

void AnimationView::measure_animation(const Animation& animation, int* width, int* height) const
{
    qrv2::measure_animation(animation, font, width, height);
}

void AnimationView::measure_frame(const AnimationFrame& frame, int* width, int* height) const
{
    qrv2::measure_frame(frame, font, width, height);
}

void AnimationView::draw_animation(SDL_Surface* surface, Animation* animation, int x, int y,
                                   int origin_x, int origin_y)
{
    // The layout is in content coordinates; only the drawing subtracts the origin, while
    // hovered_box keeps the unshifted box.
    const std::vector<AnimationElement> elements = lay_out_animation(*animation, x, y, font);
    for (const AnimationElement& e : elements) {
        const int ex = e.box.x - origin_x, ey = e.box.y - origin_y;
        switch (e.piece) {
        case AnimationPiece::ANIMATION:
            // An animation box gets a one-pixel border of brighter blue around a darker fill;
            // periods are red, frames and ends green, and words are bare text.
            fill(surface, ex, ey, e.box.w, e.box.h, 0, 0, 0xF0);
            fill(surface, ex + 1, ey + 1, e.box.w - 2, e.box.h - 2, 0, 0, 0xA0);
            break;
        case AnimationPiece::PERIOD:
            fill(surface, ex, ey, e.box.w, e.box.h, 0xA0, 0, 0);
            draw_lines(surface, e, ex, ey, font);
            break;
        case AnimationPiece::FRAME:
        case AnimationPiece::END:
            fill(surface, ex, ey, e.box.w, e.box.h, 0, 0xA0, 0);
            draw_lines(surface, e, ex, ey, font);
            break;
        case AnimationPiece::WORD:
            draw_text(e.lines[0].c_str(), font, 255, 255, 255, surface, ex, ey);
            break;
        }
    }
    if (const AnimationElement* hit = element_at(elements, mouse_x, mouse_y)) {
        hovered_animation = hit->animation;
        hovered_box = {Sint16(hit->box.x), Sint16(hit->box.y), Uint16(hit->box.w),
                       Uint16(hit->box.h)};
    }
}

bool AnimationView::element_under_mouse(Animation* animation, int x, int y,
                                        AnimationElement* hit)
{
    const std::vector<AnimationElement> elements = lay_out_animation(*animation, x, y, font);
    const AnimationElement* found = element_at(elements, mouse_x, mouse_y);
    // The element is copied out because the layout vector dies at return; its animation, frame and
    // parent pointers point into the tree itself.
    if (found) *hit = *found;
    return found != nullptr;
}

bool AnimationView::edit_node(Animation* animation, int x, int y)
{
    AnimationElement hit;
    if (!element_under_mouse(animation, x, y, &hit)) return false;
    Animation& owner = *hit.animation;
    switch (hit.piece) {
    case AnimationPiece::PERIOD:
        edit_period(owner);
        break;
    case AnimationPiece::FRAME:
        choose_bitmap(*hit.frame);
        break;
    case AnimationPiece::END:
        // END adds an empty frame to a SEQ or LOOP and an empty child animation to any other kind.
        if (is_frame_list(owner))
            owner.frames.append(new AnimationFrame());
        else
            owner.children.append(new Animation());
        break;
    // The remaining pieces, an animation box or a word, open the kind menu of their animation.
    default:
        kind_menu(owner);
        break;
    }
    return true;
}

bool AnimationView::node_options(Animation* animation, int x, int y, bool* remove)
{
    AnimationElement hit;
    if (!element_under_mouse(animation, x, y, &hit)) return false;
    Animation& owner = *hit.animation;
    switch (hit.piece) {
    case AnimationPiece::PERIOD:
    case AnimationPiece::END:
        break;
    case AnimationPiece::FRAME:
        // frame_options returns true only for DELETE, and only a frame list's menu offers it; the
        // frame leaves its list before it is freed.
        if (frame_options(*hit.frame, is_frame_list(owner))) {
            owner.frames.remove_item(hit.frame);
            delete hit.frame;
        }
        break;
    default:
        if (!delete_menu(owner)) break;
        // The root has no parent, so it is not freed here but flagged for cycle, which empties it
        // in place.
        if (!hit.parent) {
            *remove = true;
        } else {
            hit.parent->children.remove_item(&owner);
            delete &owner;
        }
        break;
    }
    return true;
}

void AnimationView::kind_menu(Animation& animation)
{
    const int answer =
        run_menu("Choose command:", "none\nsingle\nseq\nloop\ngseq\ngloop\n", font);
    switch (answer) {
    case 1:
        // Whatever the other kinds hold stays, unshown and unsaved.
        animation.kind = AnimationKind::NONE;
        break;
    case 2:
        animation.kind = AnimationKind::SINGLE;
        animation.period = 0;
        animation.single.tile = 0;
        animation.single.part_offset = 0;
        animation.single.object_offset = 0;
        break;
    case 3:
    case 4:
        // Moving between SEQ and LOOP keeps the frames and period; coming from any other kind
        // starts an empty list with period 0.
        if (!is_frame_list(animation)) {
            animation.period = 0;
            animation.frames.clear();
        }
        animation.kind = answer == 3 ? AnimationKind::SEQ : AnimationKind::LOOP;
        break;
    case 5:
    case 6:
        // Likewise, GSEQ and GLOOP keep their children when switching between each other, and the
        // period is left as it was.
        if (!is_group(animation)) animation.children.clear();
        animation.kind = answer == 5 ? AnimationKind::GSEQ : AnimationKind::GLOOP;
        break;
    default:
        break;
    }
}

void AnimationView::edit_period(Animation& animation)
{
    edit_number("Enter time step:", &animation.period, 3, 140, 140, font);
}

void AnimationView::choose_bitmap(AnimationFrame& frame)
{
    // -2 is CANCEL's answer, and what a chooser closed without one leaves.
    int chosen = -2;
    int x = 0, y = 0;
    place_at_mouse(140, 200, &x, &y);
    {
        BitmapDialog dialog(x, y, 140, 200, object_type, &chosen, font);
        dialog.run();
    }
    // Any answer from -1 up is stored in the frame; lower answers leave the tile as it was.
    if (chosen >= -1) frame.tile = chosen;
}

bool AnimationView::frame_options(AnimationFrame& frame, bool in_list)
{
    enum { PART = 1, OBJECT, DELETE, SAMPLE, NO_SAMPLE, VOLUME };
    int answer = 0;
    if (in_list) {
        answer = run_menu("Frame options:",
                          "part precedence\nobject precedence\ndelete\nsample\nno sample\n"
                          "sample_volume\n",
                          font);
    } else {
        // The SINGLE frame cannot be deleted: its menu skips that option.
        answer = run_menu("Frame options?:",
                          "part offset\nobject offset\nsample\nno sample\nsample volume\n", font);
        // The SINGLE menu lacks delete, so its answers from 3 on move up by one: its third option,
        // sample, becomes SAMPLE (4), and CANCEL's 0 stays 0.
        if (answer >= DELETE) ++answer;
    }
    switch (answer) {
    case PART:
        edit_number("Part precedence offset:", &frame.part_offset, 6, in_list ? 160 : 180,
                    in_list ? 160 : 180, font);
        break;
    case OBJECT:
        edit_number("Part precedence offset:", &frame.object_offset, 6, in_list ? 160 : 180,
                    in_list ? 140 : 180, font);
        break;
    case DELETE:
        return true;
    case SAMPLE:
        choose_sample(frame);
        break;
    case NO_SAMPLE:
        frame.sample = nullptr;
        break;
    case VOLUME:
        edit_number("Enter volume:", &frame.volume, 3, 140, 140, font);
        // The number dialog allows three digits, so the volume is held to 0 to 100 afterwards.
        frame.volume = std::clamp(frame.volume, 0, 100);
        break;
    default:
        break;
    }
    return false;
}

void AnimationView::choose_sample(AnimationFrame& frame)
{
    Sample* chosen = nullptr;
    int x = 0, y = 0;
    place_at_mouse(200, 200, &x, &y);
    {
        SampleDialog dialog(x, y, 200, 200, application, &chosen, font);
        dialog.run();
    }
    // A chooser closed without a pick keeps the old sample; only "no sample" clears it.
    if (chosen) frame.sample = chosen;
}

bool AnimationView::delete_menu(Animation& animation)
{
    const int answer = run_menu("Delete command?:", "Delete\nCopy\nCut\nPaste\n", font);
    Application& app = *application;
    switch (answer) {
    case 1:
        return true;
    case 2:
    case 3:
        // Copy and Cut both replace the clipboard with a copy of this node; Cut then returns true
        // so that the caller removes the node.
        app.script_clipboard.clipboard_kind = ClipboardKind::ANIMATION;
        app.script_clipboard.clipboard_animation = std::make_unique<Animation>(animation);
        return answer == 3;
    case 4:
        if (app.script_clipboard.clipboard_kind == ClipboardKind::ANIMATION &&
            app.script_clipboard.clipboard_animation) {
            // Paste overwrites this node in place with the clipboard's animation and never deletes
            // it.
            animation.assign(*app.script_clipboard.clipboard_animation);
        } else {
            MessageDialog dialog(40, 40, 200, 50, "The clipboard doesn't contain an animation",
                                 "Accept", nullptr, app.font);
            dialog.run();
        }
        return false;
    default:
        return false;
    }
}

}  // namespace qrv2
