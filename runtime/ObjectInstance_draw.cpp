// Drawing of running objects: parts and children by precedence in the
// object's drawing mode, collision pictures, and the TEXT, GWINDOW and MENU
// kinds. Drawing changes nothing the game's cycle reads.
#include "foundation/Font.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "foundation/text_block.h"
#include "foundation/truncate.h"
#include "model/records/Game.h"
#include "model/records/ObjectType.h"
#include "runtime/GameInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/RoomInstance.h"
#include "runtime/draw_support.h"

#include <SDL/SDL_rotozoom.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qrv2 {
namespace {

constexpr float pi = 3.141592654f;

// total_angle without folding the stored angles: drawing writes nothing.
float drawn_angle(const ObjectInstance& object)
{
    int angle = object.angle;
    if (angle > 360)
        angle -= 360;
    else if (angle < 0)
        angle += 360;
    float own = angle * pi / 180;
    return object.parent ? drawn_angle(*object.parent) + own : own;
}

// A user variable of the drawing modes 3 and 4, fallback when absent.
int mode_variable(ObjectInstance& object, const char* name, int fallback)
{
    int value = 0;
    return object.get_variable(name, &value, nullptr, nullptr) == ValueType::INTEGER ? value
                                                                                   : fallback;
}

// A child may stay ahead of the next one in drawing order when its
// relative plus object precedence is at least the next one's.
bool precedence_in_order(const ObjectInstance* first, const ObjectInstance* second)
{
    auto sum = [](const ObjectInstance* o) {
        return static_cast<long long>(o->relative_precedence) + o->object_precedence;
    };
    return sum(first) >= sum(second);
}

// The drawing area of a kind operation: the clip given, else the surface.
SDL_Rect area_of(SDL_Surface* target, const SDL_Rect* clip)
{
    if (clip) return *clip;
    return {0, 0, static_cast<Uint16>(target->w), static_cast<Uint16>(target->h)};
}

Font* object_font(const ObjectInstance& object)
{
    GameInstance* game = object.game();
    if (!object.text_font || !game || !game->definition) return nullptr;
    return game->definition->get_font(object.text_font.get(), object.text_size);
}

}  // namespace

void ObjectInstance::draw(int offset_x, int offset_y, SDL_Surface* target, const SDL_Rect* clip)
{
    if (!target || !type) return;
    switch (type->kind) {
    case ObjectKind::TEXT: return draw_text(offset_x, offset_y, target, clip);
    case ObjectKind::GWINDOW: return draw_game_window(offset_x, offset_y, target, clip);
    case ObjectKind::MENU: return draw_menu(offset_x, offset_y, target, clip);
    default: break;
    }

    // Most objects have no children. Their orders are left as they are:
    // an entry of a child gone since is never read through.
    if (independent_children.is_empty() && glued_children.is_empty()) {
        draw_self(offset_x, offset_y, target, clip);
        return;
    }
    // The child lists keep their order, which the cycle and the world's hash
    // walk; drawing sorts orders of its own that persist between frames.
    update_draw_order(independent_draw_order, independent_children, precedence_in_order);
    update_draw_order(glued_draw_order, glued_children, precedence_in_order);
    const std::vector<ObjectInstance*>& independent = independent_draw_order;
    const std::vector<ObjectInstance*>& glued = glued_draw_order;
    size_t next_independent = 0, next_glued = 0;
    bool self_drawn = false;
    // A merge by relative precedence alone: a child of at least the
    // object's precedence lies behind it, and an independent child goes
    // before a glued one of the same precedence.
    for (;;) {
        ObjectInstance* in = next_independent < independent.size() ? independent[next_independent]
                                                                   : nullptr;
        ObjectInstance* gl = next_glued < glued.size() ? glued[next_glued] : nullptr;
        ObjectInstance* child = in && (!gl || in->relative_precedence >= gl->relative_precedence)
                                    ? in
                                    : gl;
        if (!self_drawn && (!child || child->relative_precedence < relative_precedence)) {
            draw_self(offset_x, offset_y, target, clip);
            self_drawn = true;
            continue;
        }
        if (!child) break;
        ++(child == in ? next_independent : next_glued);
        if (child->room == room) child->draw(offset_x, offset_y, target, clip);
    }
}

void ObjectInstance::draw_self(int offset_x, int offset_y, SDL_Surface* target,
                               const SDL_Rect* clip)
{
    const int px = clamp_to_int(static_cast<long long>(offset_x) + x);
    const int py = clamp_to_int(static_cast<long long>(offset_y) + y);
    const ObjectType& t = *type;
    const float scale_now = total_scale();
    const float angle_now = drawn_angle(*this);
    const bool plain = scale_now == 1.0f && angle_now == 0.0f;
    // The plain operations test the clip with the composed box alone: the
    // kept box answers that, so that they need not place the parts for it.
    if (plain && clip) {
        const FrameBoxes* kept = current_boxes();
        if (kept && kept->box_kept &&
            !(clamp_to_int(static_cast<long long>(px) + kept->box[2]) <= clip->x ||
              clamp_to_int(static_cast<long long>(py) + kept->box[3]) <= clip->y ||
              clamp_to_int(static_cast<long long>(px) + kept->box[0]) >= clip->x + clip->w ||
              clamp_to_int(static_cast<long long>(py) + kept->box[1]) >= clip->y + clip->h))
            clip = nullptr;
    }
    const int* order = part_precedence;
    switch (dm_drawing_mode) {
    case 1:
        if (plain)
            t.draw_shaded(px, py, frames, order, target, clip, dm_factor, dm_color1_r, dm_color1_g,
                          dm_color1_b, dm_color1_a);
        else
            t.draw_shaded_rotated(px, py, frames, order, target, clip, scale_now, angle_now,
                                  dm_factor, dm_color1_r, dm_color1_g, dm_color1_b, dm_color1_a);
        break;
    case 2:
        if (plain)
            t.draw_bicolor(px, py, frames, order, target, clip, dm_factor, dm_color1_r,
                           dm_color1_g, dm_color1_b, dm_color1_a, dm_color2_r, dm_color2_g,
                           dm_color2_b, dm_color2_a);
        else
            t.draw_bicolor_rotated(px, py, frames, order, target, clip, scale_now, angle_now,
                                   dm_factor, dm_color1_r, dm_color1_g, dm_color1_b, dm_color1_a,
                                   dm_color2_r, dm_color2_g, dm_color2_b, dm_color2_a);
        break;
    case 3: {
        int kh = mode_variable(*this, "reflection_kh", 0);
        int kv = mode_variable(*this, "reflection_kv", 0);
        int oh = mode_variable(*this, "reflection_oh", 0);
        int ov = mode_variable(*this, "reflection_ov", 0);
        int wave = mode_variable(*this, "reflection_wave_height", 0);
        int cx = mode_variable(*this, "reflection_center_x", target->w / 2);
        int cy = mode_variable(*this, "reflection_center_y", target->h / 2);
        if (plain)
            t.draw_reflection(px, py, frames, order, target, clip, kh, kv, oh, ov, wave, cx, cy,
                              dm_factor);
        else
            t.draw_reflection_rotated(px, py, frames, order, target, clip, scale_now, angle_now,
                                      kh, kv, oh, ov, wave, cx, cy, dm_factor);
        break;
    }
    case 4: {
        int distance = mode_variable(*this, "refraction_distance", 0);
        int kh = mode_variable(*this, "refraction_kh", 0);
        int kv = mode_variable(*this, "refraction_kv", 0);
        int oh = mode_variable(*this, "refraction_oh", 0);
        int ov = mode_variable(*this, "refraction_ov", 0);
        int wave = mode_variable(*this, "refraction_wave_height", 0);
        if (plain)
            t.draw_refraction(px, py, frames, order, target, clip, distance, kh, kv, oh, ov, wave,
                              dm_factor);
        else
            t.draw_refraction_rotated(px, py, frames, order, target, clip, scale_now, angle_now,
                                      distance, kh, kv, oh, ov, wave, dm_factor);
        break;
    }
    default:
        if (plain)
            t.draw(px, py, frames, order, target, clip);
        else
            t.draw_rotated(px, py, frames, order, target, clip, scale_now, angle_now);
        break;
    }
}

void ObjectInstance::draw_collision(int offset_x, int offset_y, SDL_Surface* target,
                                    const SDL_Rect* clip, int kind_mask)
{
    if (!target || !type) return;
    if (static_cast<int>(type->collision_kind) & kind_mask) {
        const int px = clamp_to_int(static_cast<long long>(offset_x) + x);
        const int py = clamp_to_int(static_cast<long long>(offset_y) + y);
        const float scale_now = total_scale();
        const float angle_now = drawn_angle(*this);
        if (scale_now == 1.0f && angle_now == 0.0f)
            type->draw_collision(px, py, frames, target, clip);
        else
            type->draw_collision_rotated(px, py, frames, target, clip, scale_now, angle_now);
    }
    for (const List<ObjectInstance>* children : {&independent_children, &glued_children})
        for (ListNode<ObjectInstance>* n = children->first(); n; n = n->next())
            n->item()->draw_collision(offset_x, offset_y, target, clip, kind_mask);
}

void ObjectInstance::draw_text(int offset_x, int offset_y, SDL_Surface* target,
                               const SDL_Rect* /*clip*/)
{
    // Refraction and unknown modes show nothing; no font, no text.
    if (!target || (dm_drawing_mode < 0 || dm_drawing_mode > 3)) return;
    Font* font = object_font(*this);
    if (!font) return;
    SDL_Rect offset = {0, 0, 0, 0};
    SurfacePtr block(draw_text_block(
        &offset, font, text_text.get(), text_spacing, text_max_w, text_frame, text_h_align,
        text_v_align, text_frame_radius, text_frame_width, text_frame_point_x, text_frame_point_y,
        text_r, text_g, text_b, text_a, text_frame_r1, text_frame_g1, text_frame_b1,
        text_frame_a1, text_frame_r2, text_frame_g2, text_frame_b2, text_frame_a2));
    if (!block) return;
    // The block is ours: it is recoloured in place instead of in a copy.
    if (dm_drawing_mode == 1)
        surface_tint(block.get(), dm_factor / 100.0f, dm_color1_r, dm_color1_g, dm_color1_b,
                     dm_color1_a, nullptr);
    else if (dm_drawing_mode == 2)
        surface_bicolor(block.get(), dm_factor / 100.0f, dm_color1_r, dm_color1_g, dm_color1_b,
                        dm_color1_a, dm_color2_r, dm_color2_g, dm_color2_b, dm_color2_a, nullptr);
    blit_at(block.get(), target,
            clamp_to_int(static_cast<long long>(offset.x) + offset_x + x),
            clamp_to_int(static_cast<long long>(offset.y) + offset_y + y));
}

void ObjectInstance::draw_game_window(int /*offset_x*/, int /*offset_y*/, SDL_Surface* target,
                                      const SDL_Rect* clip)
{
    if (!target || gw_dx <= 0 || gw_dy <= 0 || focus.length() == 0) return;
    // A scale of 0 or less shows no room rather than dividing by zero.
    if (gw_scale <= 0) return;
    ObjectInstance* first = focus.get(0);
    if (!first || !first->room) return;
    RoomInstance* shown = first->room;

    const SDL_Rect area = area_of(target, clip);
    const long long window_x = static_cast<long long>(area.x) + x;
    const long long window_y = static_cast<long long>(area.y) + y;
    const long long ax0 = std::max<long long>(window_x, area.x);
    const long long ay0 = std::max<long long>(window_y, area.y);
    const long long ax1 = std::min<long long>(window_x + gw_dx, area.x + area.w);
    const long long ay1 = std::min<long long>(window_y + gw_dy, area.y + area.h);
    SDL_Rect visible = {0, 0, 0, 0};
    bool shows = ax0 < ax1 && ay0 < ay1 &&
                 cut_to_surface(target, ax0, ay0, ax1 - ax0, ay1 - ay0, false, &visible);
    if (!shows) visible = {0, 0, 0, 0};

    const SDL_Rect saved_clip = target->clip_rect;
    SDL_SetClipRect(target, &visible);
    HotSpotBox box;
    box.x = static_cast<Sint16>(gw_min_hs_x);
    box.y = static_cast<Sint16>(gw_min_hs_y);
    // A box turned inside out (maximum below minimum) has no size: the
    // difference taken as it stands would wrap round to a width near 65535,
    // and the camera would no longer follow anything.
    auto span = [](int from, int to) {
        return static_cast<Uint16>(std::clamp<long long>(static_cast<long long>(to) - from, 0, 0xFFFF));
    };
    box.w = span(gw_min_hs_x, gw_max_hs_x);
    box.h = span(gw_min_hs_y, gw_max_hs_y);

    if (gw_scale == 100) {
        // The camera follows even when nothing of the window is visible (an
        // empty view), so that the room shows from there once it is seen.
        shown->update_view(target, visible.x, visible.y, visible.w, visible.h, focus, &box);
    } else {
        const float s = gw_scale / 100.0f;
        const int w = std::min(truncate_to_int(gw_dx / s), shown->width_pixels());
        const int h = std::min(truncate_to_int(gw_dy / s), shown->height_pixels());
        SurfacePtr view = blank_surface(w, h);
        if (view) {
            shown->update_view(view.get(), 0, 0, w, h, focus, &box);
            SurfacePtr scaled = shows ? scaled_copy(view.get(), s) : nullptr;
            if (scaled)
                blit_at(scaled.get(), target,
                        clamp_to_int(window_x + gw_dx / 2 - scaled->w / 2),
                        clamp_to_int(window_y + gw_dy / 2 - scaled->h / 2));
        }
    }
    gw_view_x = shown->camera_x;
    gw_view_y = shown->camera_y;

    if (shows && dm_drawing_mode == 1)
        surface_tint(target, dm_factor / 100.0f, dm_color1_r, dm_color1_g, dm_color1_b,
                     dm_color1_a, &visible);
    else if (shows && dm_drawing_mode == 2)
        surface_bicolor(target, dm_factor / 100.0f, dm_color1_r, dm_color1_g, dm_color1_b,
                        dm_color1_a, dm_color2_r, dm_color2_g, dm_color2_b, dm_color2_a,
                        &visible);
    SDL_SetClipRect(target, &saved_clip);
}

void ObjectInstance::draw_menu(int /*offset_x*/, int /*offset_y*/, SDL_Surface* target,
                               const SDL_Rect* /*clip*/)
{
    if (!target || (menu_active != 1 && menu_appear_timer <= 0)) return;
    const ObjectType& t = *type;
    // t runs from 1 when the menu starts to appear to 0 when it is shown
    // whole, and back to 1 while it disappears.
    float progress = 0;
    if (t.menu_appear_factor > 0) {
        progress = static_cast<float>(menu_appear_timer) / t.menu_appear_factor;
        if (menu_active == 0) progress = 1 - progress;
    }
    const float alpha = (t.menu_entry_effect_flags & 1) ? 1 - progress : 1;
    const float zoom = (t.menu_entry_effect_flags & 2) ? 1 - progress : 1;

    // The lines, each rendered, scaled where asked; a menu without a font
    // has none.
    std::vector<SurfacePtr> lines;
    long long total = 0;
    Font* font = object_font(*this);
    auto add_line = [&](const char* text, int r, int g, int b, float scale) {
        SDL_Color colour = {static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b),
                            0};
        SurfacePtr line(font->render_lines(text, 0, colour, 0));
        if (line && scale != 1.0f)
            line.reset(scale > 0 ? rotozoomSurface(line.get(), 0, scale, SMOOTHING_ON) : nullptr);
        if (!line) return;
        total += line->h + 2;
        lines.push_back(std::move(line));
    };
    if (font) {
        if (menu_title && menu_title[0]) add_line(menu_title.get(), text_r, text_g, text_b, zoom);
        int number = 0;
        for (ListNode<char>* n = menu_options.first(); n; n = n->next(), ++number) {
            const char* option = n->item();
            if (!option || !option[0]) continue;  // skipped, but it keeps its number
            int r = text_r, g = text_g, b = text_b;
            float scale = 1;
            if (number == menu_selected) {
                const int flags = t.menu_appearance_flags;
                if (flags & 2) {
                    r = t.menu_text_r2;
                    g = t.menu_text_g2;
                    b = t.menu_text_b2;
                }
                if (flags & 4) scale = t.menu_zoom_factor / 100.0f;
                if ((flags & 1) && t.menu_blink_timmer > 0) {
                    float f = 0.5f + 0.5f * std::sin(2 * pi * menu_blink_timer /
                                                     t.menu_blink_timmer);
                    r = truncate_to_int((1 - f) * t.text_r + f * t.menu_text_r2);
                    g = truncate_to_int((1 - f) * t.text_g + f * t.menu_text_g2);
                    b = truncate_to_int((1 - f) * t.text_b + f * t.menu_text_b2);
                    scale = (1 - f) + f * t.menu_zoom_factor / 100.0f;
                }
            }
            add_line(option, r, g, b, scale * zoom);
        }
    }

    if ((t.menu_appearance_flags & 8) && t.menu_dx > 0 && t.menu_dy > 0) {
        SurfacePtr box(create_alpha_surface(SDL_SWSURFACE, t.menu_dx, t.menu_dy));
        if (box) {
            SDL_FillRect(box.get(), nullptr,
                         SDL_MapRGBA(box->format, static_cast<Uint8>(t.text_frame_r1),
                                     static_cast<Uint8>(t.text_frame_g1),
                                     static_cast<Uint8>(t.text_frame_b1),
                                     static_cast<Uint8>(t.text_frame_a1)));
            blit_at(box.get(), target, x, y);
        }
    }

    long long line_y = static_cast<long long>(y) + t.menu_dy / 2 - total / 2;
    for (SurfacePtr& line : lines) {
        long long line_x = text_h_align == 0   ? x
                           : text_h_align == 2 ? static_cast<long long>(x) + t.menu_dx - line->w
                                               : static_cast<long long>(x) + t.menu_dx / 2 -
                                                     line->w / 2;
        if (alpha < 1) surface_scale_channels(line.get(), 1, 1, 1, std::max(alpha, 0.0f), nullptr);
        blit_at(line.get(), target, clamp_to_int(line_x), clamp_to_int(line_y));
        line_y += line->h + 2;
    }
}

}  // namespace qrv2
