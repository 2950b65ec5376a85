// The tree view of the animation editor: one animation of an object type as
// nested boxes, edited in place by clicks, with the animation clipboard of
// the Application behind Copy, Cut and Paste.
#pragma once

#include "editor/ui/Pane.h"

#include <SDL/SDL.h>

namespace qrv2 {

class Animation;
class Application;
class ObjectType;
struct AnimationElement;
struct AnimationFrame;

// Built by the animation dialog over the dialog's edited copy, which it
// edits in place and never owns; deleted before that copy. Nothing is
// cached: every drawing and every click lays the tree out again.
class AnimationView : public Pane {
public:
    AnimationView(int x, int y, int w, int h, Animation* root_animation, ObjectType* object_type,
                  Application* application, TTF_Font* font);

    // A fresh left press edits the element under the mouse (or opens the
    // kind menu), a fresh right press its options; always true.
    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;

    // Measuring: an animation's content size (its box is 4 pixels larger
    // each way) and a frame box's outer size.
    void measure_animation(const Animation& animation, int* width, int* height) const;
    void measure_frame(const AnimationFrame& frame, int* width, int* height) const;
    // Draws the animation with its box at content point (x, y) and records
    // what lies under the mouse.
    void draw_animation(SDL_Surface* surface, Animation* animation, int x, int y, int origin_x,
                        int origin_y);
    // The clicks on the animation whose box is at content point (x, y):
    // true when something was hit. node_options sets remove when the
    // animation itself is to go (its owner deletes or empties it).
    bool edit_node(Animation* animation, int x, int y);
    bool node_options(Animation* animation, int x, int y, bool* remove);

    Application* application;       // not owned: clipboard, sample chooser
    Animation* root_animation;      // the dialog's, never null
    Animation* hovered_animation = nullptr;  // under the mouse at the last drawing
    SDL_Rect hovered_box{0, 0, 0, 0};        // the innermost box under it, content pixels
    ObjectType* object_type;        // not owned; whose bitmaps the frames name

private:
    // The innermost piece under the mouse of the animation laid out at
    // (x, y); false for none.
    bool element_under_mouse(Animation* animation, int x, int y, AnimationElement* hit);
    void kind_menu(Animation& animation);
    void edit_period(Animation& animation);
    void choose_bitmap(AnimationFrame& frame);
    // The frame options of a SINGLE (in_list false) or a SEQ or LOOP frame;
    // true when the frame is to be deleted.
    bool frame_options(AnimationFrame& frame, bool in_list);
    void edit_offset(int* offset, int place_w, int w);
    void choose_sample(AnimationFrame& frame);
    // Delete, Copy, Cut, Paste; true for Delete and Cut.
    bool delete_menu(Animation& animation);
};

}  // namespace qrv2
