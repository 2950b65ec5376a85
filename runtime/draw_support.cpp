/*
 * Off-screen surface helpers, clipped blits, a draw-command player, frame-to-frame draw orders and
 * background caches for the drawing code. blit_at and the box command both go through
 * cut_to_surface, so no rectangle reaches SDL's 16-bit fields before it has been cut to the
 * target. The passive objects are hashed with Look by static_objects_look into a fingerprint, and
 * build_cache draws a cache with its own alpha by comparing two drawings made over black and over
 * white.
 */
#include "runtime/draw_support.h"

#include "foundation/SurfaceLock.h"
#include "foundation/drawing.h"
#include "foundation/truncate.h"
#include "model/records/Game.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"
#include "runtime/ObjectInstance.h"

#include <SDL/SDL_rotozoom.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>

namespace qrv2 {

SurfacePtr blank_surface(int w, int h)
{
    // A side of 0 or less gives null before SDL is asked for a surface.
    if (w <= 0 || h <= 0) return nullptr;
    SurfacePtr surface(create_surface(offscreen_surface_flags, w, h, false));
    if (surface) SDL_FillRect(surface.get(), nullptr, 0);
    return surface;
}

SurfacePtr scaled_copy(SDL_Surface* source, float factor)
{
    // The negated comparison also rejects NaN, and isfinite rejects infinity, so zoomSurface only
    // ever sees a positive finite factor.
    if (!source || !(factor > 0) || !std::isfinite(factor)) return nullptr;
    // For example, 1.5 is smoothed while 2.0 and 3.0 are not.
    int smoothing = factor < 2.0f ? SMOOTHING_ON : SMOOTHING_OFF;
    return SurfacePtr(zoomSurface(source, factor, factor, smoothing));
}

bool cut_to_surface(SDL_Surface* target, long long x, long long y, long long w, long long h,
                    bool with_clip, SDL_Rect* out)
{
    if (!target) return false;
    // The sums are done in long long so x + w cannot overflow; for example, x = -10, w = 30 on a
    // 20-wide target gives x0 = 0 and x1 = 20, a width of 20.
    long long x0 = std::max(x, 0LL), y0 = std::max(y, 0LL);
    long long x1 = std::min(x + w, static_cast<long long>(target->w));
    long long y1 = std::min(y + h, static_cast<long long>(target->h));
    if (with_clip) {
        const SDL_Rect& c = target->clip_rect;
        x0 = std::max<long long>(x0, c.x);
        y0 = std::max<long long>(y0, c.y);
        x1 = std::min<long long>(x1, c.x + c.w);
        y1 = std::min<long long>(y1, c.y + c.h);
    }
    // When nothing is left, out is not written.
    if (x0 >= x1 || y0 >= y1) return false;
    out->x = static_cast<Sint16>(x0);
    out->y = static_cast<Sint16>(y0);
    out->w = static_cast<Uint16>(x1 - x0);
    out->h = static_cast<Uint16>(y1 - y0);
    return true;
}

void blit_at(SDL_Surface* source, SDL_Surface* target, int x, int y)
{
    if (!source) return;
    SDL_Rect place;
    if (!cut_to_surface(target, x, y, source->w, source->h, true, &place)) return;
    // The source rectangle is shifted by as much as the place was cut; for example, x = -10 gives
    // place.x = 0 and part.x = 10, so the source's left 10 columns are skipped.
    SDL_Rect part = {static_cast<Sint16>(place.x - x), static_cast<Sint16>(place.y - y), place.w,
                     place.h};
    SDL_BlitSurface(source, &part, target, &place);
}

void draw_commands(const List<DrawCommand>& commands, SDL_Surface* target, int offset_x,
                   int offset_y, const Game* game)
{
    if (!target) return;
    // Pixels and lines go to the locked target; a bitmap is blitted, which
    // needs it unlocked.
    std::optional<SurfaceLock> lock;
    for (ListNode<DrawCommand>* node = commands.first(); node; node = node->next()) {
        const DrawCommand& c = *node->item();
        // Offsets are added in long long and are only narrowed by clamp_to_int when drawn.
        long long x1 = static_cast<long long>(c.x1) + offset_x;
        long long y1 = static_cast<long long>(c.y1) + offset_y;
        if (c.kind == DrawCommandKind::BITMAP) {
            // The lock is dropped before each bitmap and taken again by the next pixel, line or
            // box command.
            lock.reset();
            // The tile is found from x2 taken modulo 256 and from y2; without a game, or when the
            // tile or its picture is missing, the command draws nothing.
            const Tile* tile = game ? game->find_tile(c.x2 % 256, c.y2) : nullptr;
            if (tile && tile->picture)
                blit_at(tile->picture.get(), target, clamp_to_int(x1), clamp_to_int(y1));
            continue;
        }
        if (!lock) lock.emplace(target);
        // After a failed lock, every following non-bitmap command is skipped until a bitmap resets
        // the lock and a new lock is tried.
        if (!lock->is_locked()) continue;
        Uint32 colour = SDL_MapRGBA(target->format, static_cast<Uint8>(c.r),
                                    static_cast<Uint8>(c.g), static_cast<Uint8>(c.b),
                                    static_cast<Uint8>(c.a));
        long long x2 = static_cast<long long>(c.x2) + offset_x;
        long long y2 = static_cast<long long>(c.y2) + offset_y;
        switch (c.kind) {
        case DrawCommandKind::PIXEL:
            put_pixel(target, clamp_to_int(x1), clamp_to_int(y1), colour);
            break;
        case DrawCommandKind::LINE:
            draw_line(target, clamp_to_int(x1), clamp_to_int(y1), clamp_to_int(x2),
                      clamp_to_int(y2), colour);
            break;
        case DrawCommandKind::BOX: {
            SDL_Rect box;
            // The second corner is exclusive: x1 = 2, x2 = 6 fills four columns, and x1 = x2 fills
            // nothing.
            if (c.x2 > c.x1 && c.y2 > c.y1 &&
                cut_to_surface(target, x1, y1, x2 - x1, y2 - y1, true, &box))
                SDL_FillRect(target, &box, colour);
            break;
        }
        // Bitmaps were handled above, and any other kind draws nothing.
        default: break;
        }
    }
}

namespace {

// A multiply-and-rotate mix of 64-bit words, checked every frame for every
// static object of plane 0; only ever compared with itself within a run.
class Look {
public:
    // XORs the value in, multiplies by a fixed odd constant and folds the high bits down, so the
    // result depends on the order of the words.
    void add(long long value)
    {
        hash = (hash ^ static_cast<std::uint64_t>(value)) * 0x9E3779B97F4A7C15ULL;
        hash ^= hash >> 29;
    }
    void add_text(const char* text)
    {
        // Null text adds -1; real text always begins with its length.
        if (!text) return add(-1);
        // The length comes first so split texts differ: "ab" then "c" hashes apart from "a" then
        // "bc".
        add(static_cast<long long>(std::strlen(text)));
        for (; *text; ++text) add(*text);
    }
    void add_object(const ObjectInstance& o)
    {
        // Addresses only stand for identity, which is why a hash is only compared with itself
        // within a run.
        add(reinterpret_cast<std::uintptr_t>(static_cast<const ObjectType*>(o.type)));
        add(reinterpret_cast<std::uintptr_t>(static_cast<const RoomInstance*>(o.room)));
        for (int value : std::initializer_list<int>{o.x, o.y, o.scale, o.angle, o.relative_precedence, o.object_precedence,
                          o.dm_drawing_mode, o.dm_factor, o.dm_color1_r, o.dm_color1_g,
                          o.dm_color1_b, o.dm_color1_a, o.dm_color2_r, o.dm_color2_g,
                          o.dm_color2_b, o.dm_color2_a})
            add(value);
        // A null type or a part count out of range is clamped, so frames is never read past
        // MAX_PARTS.
        int parts = std::clamp(o.type ? o.type->part_count : 0, 0, ObjectInstance::MAX_PARTS);
        for (int p = 0; p < parts; ++p) {
            add(o.frames[p]);
            add(o.part_precedence[p]);
        }
        // Menu state only counts for menu objects.
        if (o.type && o.type->kind == ObjectKind::MENU) {
            for (int value : {o.menu_active, o.menu_appear_timer, o.menu_selected,
                              o.menu_blink_timer, o.text_r, o.text_g, o.text_b, o.text_h_align,
                              o.text_size})
                add(value);
            add_text(o.text_font.get());
            add_text(o.menu_title.get());
            add(o.menu_options.length());
            for (ListNode<char>* n = o.menu_options.first(); n; n = n->next())
                add_text(n->item());
        }
        // The drawing modes 3 and 4 read user variables by name.
        if (o.dm_drawing_mode == 3 || o.dm_drawing_mode == 4) add(o.variables.length());
        // Each child list adds its length before its members, so children moved between the
        // independent and glued lists change the hash.
        for (const List<ObjectInstance>* children : {&o.independent_children, &o.glued_children}) {
            add(children->length());
            for (ListNode<ObjectInstance>* c = children->first(); c; c = c->next())
                add_object(*c->item());
        }
    }

    std::uint64_t hash = 14695981039346656037ULL;
};

// One channel of a pixel drawn over black and over white.
Uint8 channel(Uint32 pixel, int shift) { return static_cast<Uint8>(pixel >> shift); }

}  // namespace

void update_draw_order(std::vector<ObjectInstance*>& order, const List<ObjectInstance>& list,
                       bool (*in_order)(const ObjectInstance*, const ObjectInstance*))
{
    // A member is known by its rank pointing back at it: an entry of an
    // object deleted since is never read through, and a new object at its
    // address starts unranked.
    auto known = [&](const ObjectInstance* object) {
        const int rank = object->draw_rank;
        return rank >= 0 && rank < static_cast<int>(order.size()) && order[rank] == object;
    };
    // Survivors are slotted by their old rank, which keeps their previous relative order whatever
    // the list's order now is.
    std::vector<ObjectInstance*> next(order.size(), nullptr);
    for (ListNode<ObjectInstance>* n = list.first(); n; n = n->next())
        if (known(n->item())) next[n->item()->draw_rank] = n->item();
    // Removing the empty slots drops the members that have been deleted. For example, an order [A,
    // B, C] with list C, A, D gives [A, null, C], then [A, C], then [A, C, D] after the newcomers.
    next.erase(std::remove(next.begin(), next.end(), nullptr), next.end());
    for (ListNode<ObjectInstance>* n = list.first(); n; n = n->next())
        if (!known(n->item())) next.push_back(n->item());
    // Insertion sort shifts only while the element ahead is not in order, so equal keys never pass
    // each other and an order that is already sorted costs one comparison per element.
    for (size_t i = 1; i < next.size(); ++i) {
        ObjectInstance* moving = next[i];
        size_t j = i;
        for (; j > 0 && !in_order(next[j - 1], moving); --j) next[j] = next[j - 1];
        next[j] = moving;
    }
    // The new ranks let known() find each member on the next call.
    for (size_t i = 0; i < next.size(); ++i) next[i]->draw_rank = static_cast<int>(i);
    order.swap(next);
}

std::uint64_t static_objects_look(const List<ObjectInstance>& objects)
{
    Look look;
    for (ListNode<ObjectInstance>* n = objects.first(); n; n = n->next()) {
        const ObjectInstance* object = n->item();
        // Only passive objects count: moving an active object leaves the fingerprint unchanged.
        if (object->is_passive()) look.add_object(*object);
    }
    return look.hash;
}

SurfacePtr build_cache(int w, int h, const std::function<void(SDL_Surface*)>& draw, bool* blank)
{
    *blank = false;
    SurfacePtr over_black = blank_surface(w, h);
    SurfacePtr over_white = blank_surface(w, h);
    SurfacePtr cache(
        w > 0 && h > 0 ? create_surface(offscreen_surface_flags | SDL_SRCALPHA, w, h, true)
                       : nullptr);
    if (!over_black || !over_white || !cache) return nullptr;
    // over_black stays at pixel value 0 from blank_surface.
    SDL_FillRect(over_white.get(), nullptr, 0xFFFFFF);
    // draw must put the same picture on both surfaces, or the alpha worked out below is wrong.
    draw(over_black.get());
    draw(over_white.get());

    bool opaque = true, transparent = true;
    {
        SurfaceLock black_lock(over_black.get());
        SurfaceLock white_lock(over_white.get());
        SurfaceLock cache_lock(cache.get());
        if (!black_lock.is_locked() || !white_lock.is_locked() || !cache_lock.is_locked())
            return nullptr;
        for (int y = 0; y < h; ++y) {
            auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(
                                                          over_black->pixels) +
                                                      y * over_black->pitch);
            auto* wt = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(
                                                           over_white->pixels) +
                                                       y * over_white->pitch);
            auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(cache->pixels) +
                                                  y * cache->pitch);
            for (int x = 0; x < w; ++x) {
                // Over black a pixel is alpha * colour, over white that plus
                // 255 - alpha.
                int spread = 0;
                // The white minus black difference is 255 - alpha in each channel, so spread is
                // three times that; for example, alpha 128 gives 127 per channel, spread 381, and
                // 255 - 127 = 128.
                for (int shift : {16, 8, 0})
                    spread += channel(wt[x], shift) - channel(b[x], shift);
                int alpha = std::clamp(255 - spread / 3, 0, 255);
                if (alpha < 255) opaque = false;
                if (alpha > 0) transparent = false;
                // Alpha is written in the top byte and the channels at shifts 16, 8 and 0; a fully
                // transparent pixel keeps colour 0.
                Uint32 pixel = static_cast<Uint32>(alpha) << 24;
                if (alpha > 0) {
                    for (int shift : {16, 8, 0}) {
                        // Un-premultiplies the colour: a black-drawn channel of 64 at alpha 128
                        // gives 64 * 255 / 128 = 127, capped at 255 against rounding.
                        int value = std::min(255, channel(b[x], shift) * 255 / alpha);
                        pixel |= static_cast<Uint32>(value) << shift;
                    }
                }
                out[x] = pixel;
            }
        }
    }
    *blank = transparent;
    // Over black, an opaque picture is itself, in the targets' own format.
    return opaque ? std::move(over_black) : std::move(cache);
}

}  // namespace qrv2
