/*
 * Edits a private copy of the caller's animation through an AnimationView. PREVIEW clones that
 * copy into a separate animation, which cycle steps and draw_content paints, and ACCEPT writes the
 * copy back into the slot. preview_steps and drawn_steps tie cycle, needs_drawing and draw_content
 * together.
 */
#include "editor/script/AnimationDialog.h"

#include "editor/script/AnimationView.h"
#include "foundation/font_text.h"
#include "model/records/Animation.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"

#include <algorithm>
#include <string>

namespace qrv2 {

namespace {

enum ButtonId { ACCEPT = 1, CANCEL, PREVIEW, STOP, FASTER, SLOWER };

}  // namespace

// With a null slot an empty Animation is edited and ACCEPT writes nowhere; for w = 400, preview_x
// is 185 + 60 = 245.
AnimationDialog::AnimationDialog(int x, int y, int w, int h, Animation* animation_slot,
                                 ObjectType* object_type, Application* application,
                                 TTF_Font* font)
    : Dialog(x, y, w, h, font),
      edited_animation(std::make_unique<Animation>(
          animation_slot ? *animation_slot : Animation())),
      animation_slot(animation_slot), object_type(object_type), preview_x((w - 30) / 2 + 60)
{
    view = std::make_unique<AnimationView>(10, 10, preview_x, h - 60, edited_animation.get(),
                                           object_type, application, font);
    struct Label {
        const char* text;
        int id, x, y;
    };
    const Label labels[] = {{"ACCEPT", ACCEPT, 20, h - 20},
                            {"CANCEL", CANCEL, 120, h - 20},
                            {"PREVIEW", PREVIEW, preview_x, h - 40},
                            {"STOP", STOP, preview_x + 100, h - 40},
                            {"FASTER", FASTER, preview_x, h - 20},
                            {"SLOWER", SLOWER, preview_x + 100, h - 20}};
    // Each button is its label's width plus 10 pixels: ACCEPT and CANCEL sit bottom left, PREVIEW
    // and STOP one row up from preview_x, and FASTER and SLOWER beneath them.
    for (const Label& label : labels)
        add_button(label.x, label.y, text_width(label.text, font) + 10, 12, label.text, label.id);
}

// The view goes before the copy it shows.
AnimationDialog::~AnimationDialog() { view.reset(); }

bool AnimationDialog::cycle(int screen_x, int screen_y)
{
    if (!Pane::cycle(screen_x, screen_y)) return false;
    // The view sits at (10, 10) inside the dialog, so it gets the dialog's screen position shifted
    // by that much.
    view->cycle(screen_x + 10, screen_y + 10);
    if (view->is_dirty()) mark_dirty();
    if (preview_animation && previewing == 1) {
        // With frame_divisor 3 the animation steps on every third dialog cycle, yet the dialog is
        // marked dirty on each cycle while the preview runs.
        if (++step_count >= frame_divisor) {
            ++preview_steps;
            step_count = 0;
            // Silent: the samples a step reports are not played here.
            preview_animation->step();
        }
        mark_dirty();
    }
    return true;
}

bool AnimationDialog::needs_drawing() const
{
    return preview_animation && preview_steps != drawn_steps;
}

void AnimationDialog::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                   int content_width, int content_height)
{
    // Recorded before drawing, so needs_drawing stays false until cycle adds another step.
    drawn_steps = preview_animation ? preview_steps : -1;
    draw_frame_and_buttons(cache, origin_x, origin_y, content_width, content_height, nullptr);
    view->draw(cache, 10, 10, preview_x - 20, h - 60);
    if (!preview_animation) return;

    const SDL_Rect area = preview_area();
    SDL_FillRect(cache, const_cast<SDL_Rect*>(&area), 0);
    const int tile = preview_animation->current_tile();
    // Only the hot spot of the tile's frame 0 anchors it at the area's centre; the clip keeps a
    // large bitmap inside the area.
    if (object_type && object_type->has_picture(tile)) {
        // A bitmap without hot spots is anchored by its top left corner.
        int hx = 0, hy = 0;
        if (object_type->frame_has_hot_spot(tile, 0)) {
            hx = object_type->hot_spot_x[tile][0];
            hy = object_type->hot_spot_y[tile][0];
        }
        SDL_SetClipRect(cache, &area);
        object_type->frame_tiles[tile]->draw(area.x + area.w / 2 - hx, area.y + area.h / 2 - hy,
                                             cache);
        SDL_SetClipRect(cache, nullptr);
    }
    draw_text(std::to_string(preview_steps).c_str(), font, 255, 255, 255, cache, area.x + 2,
              area.y + 2);
}

SDL_Rect AnimationDialog::preview_area() const
{
    // For w = 400 and preview_x = 245 the area is 145 wide; sizes clamp at 0 before the unsigned
    // cast, so a narrow dialog gives an empty area.
    return {Sint16(preview_x), 10, Uint16(std::max(0, w - preview_x - 10)),
            Uint16(std::max(0, h - 60))};
}

bool AnimationDialog::button(int id)
{
    switch (id) {
    case ACCEPT:
        if (animation_slot) animation_slot->assign(*edited_animation);
        return false;
    case CANCEL:
        return false;
    case PREVIEW:
        previewing = 1;
        preview_steps = 0;
        step_count = 0;
        // The preview runs on its own copy taken now, so edits made afterwards show only after the
        // next PREVIEW.
        preview_animation = std::make_unique<Animation>(*edited_animation);
        preview_animation->reset();
        break;
    case STOP:
        // STOP keeps the preview animation, which stays drawn at its last step.
        previewing = 0;
        break;
    case FASTER:
        frame_divisor = std::max(1, frame_divisor - 1);
        break;
    case SLOWER:
        frame_divisor = std::min(16, frame_divisor + 1);
        break;
    default:
        break;
    }
    return true;
}

}  // namespace qrv2
