// The animation editor: one animation of an object type edited as a tree
// beside a preview that plays it, handed back to the caller on ACCEPT.
#pragma once

#include "editor/ui/Dialog.h"

#include <memory>

namespace qrv2 {

class Animation;
class AnimationView;
class Application;
class ObjectType;

// The caller builds it over its animation, runs it, deletes it and finds
// its animation edited after ACCEPT (changed in place, as the built-in
// animations of a type can only be); any other way out leaves the animation
// alone. Owns the edited copy, the preview copy and the view.
class AnimationDialog : public Dialog {
public:
    // The preview stands right of the view, from preview_x = (w - 30) / 2 + 60.
    AnimationDialog(int x, int y, int w, int h, Animation* animation_slot,
                    ObjectType* object_type, Application* application, TTF_Font* font);
    ~AnimationDialog() override;

    // The view's step, then one preview step every frame_divisor steps
    // while the preview runs; false when a closing button was pressed.
    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    // ACCEPT and CANCEL close; PREVIEW, STOP, FASTER and SLOWER do not.
    bool button(int id) override;
    const char* dialog_title() const override { return "ANIMATION EDITOR"; }
    // An animation step of the preview since the last drawing; the rest of
    // the picture changes with the events and the mouse alone, the view
    // keeping itself dirty only to renew its outline at every frame drawn.
    bool needs_drawing() const override;

    // The preview area, dialog pixels.
    SDL_Rect preview_area() const;

    std::unique_ptr<Animation> edited_animation;  // the view's root
    Animation* animation_slot;                    // the caller's, not owned; may be null
    std::unique_ptr<Animation> preview_animation; // null before the first PREVIEW
    std::unique_ptr<AnimationView> view;
    ObjectType* object_type;                      // not owned
    int preview_x;
    int previewing = 0;       // 1 while the preview runs
    int preview_steps = 0;    // animation steps since the last PREVIEW
    int step_count = 0;       // dialog steps since the last animation step
    int frame_divisor = 1;    // dialog steps per animation step, 1 to 16
    int drawn_steps = -1;     // preview_steps at the last drawing; -1 without a preview
};

}  // namespace qrv2
