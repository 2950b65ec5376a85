// Composition of an object type's parts: where each part's tile goes, the
// size and box of the composed picture, the draw order and the drawing in
// every drawing mode; the text box of TEXT types and the stand-ins of
// GWINDOW and MENU types.
#include "model/records/ObjectType.h"

#include "foundation/drawing.h"
#include "foundation/geometry.h"
#include "foundation/text_block.h"
#include "foundation/truncate.h"
#include "model/records/Game.h"
#include "model/records/Tile.h"

#include <algorithm>
#include <limits>

namespace qrv2 {

namespace {

// Hot spots, precedences, sizes and positions come from the game file, so
// sums of them are taken in 64 bits and held at the ends of int.
int moved(int position, long long by) { return clamp_to_int(position + by); }

// The frame part p shows, or -1 for a part number the type does not have.
int frame_of(const ObjectType& type, const int* frames, int p)
{
    // Checking p against part_count before indexing means frames is never read past the parts the
    // type has. Callers get -1 for such a part and treat it like a part that shows no frame.
    return p >= 0 && p < type.part_count ? frames[p] : -1;
}

// The tile of a shown frame; null when the frame shows nothing.
const Tile* shown_tile(const ObjectType& type, int frame)
{
    // has_picture checks the frame, the tile pointer and the tile's picture first, so frame_tiles
    // is indexed and read only once all three hold.
    return type.has_picture(frame) ? type.frame_tiles[frame] : nullptr;
}

// The comparisons are half-open, so a box that only touches a clip edge counts as outside. With
// clip x 10 and w 20, a box ending at x1 10 or starting at x0 30 is culled.
bool box_outside_clip(long long x0, long long y0, long long x1, long long y1,
                      const SDL_Rect* clip)
{
    return x1 <= clip->x || y1 <= clip->y || x0 >= clip->x + clip->w || y0 >= clip->y + clip->h;
}

bool outside_clip(const ObjectType& type, int x, int y, const int* frames, const SDL_Rect* clip)
{
    // A null clip means no culling: the object is always drawn.
    if (!clip) return false;
    int x0, y0, x1, y1;
    // bounding_box already moves the box by the object's position, so it is in the same space as
    // the clip.
    type.bounding_box(x, y, frames, &x0, &y0, &x1, &y1);
    return box_outside_clip(x0, y0, x1, y1, clip);
}

// The box is scaled and turned about the object's position. All four corners
// are turned and the test uses the box around them: two opposite corners
// alone swap sides at a half turn and miss the extremes at other angles,
// which would drop objects that still reach into the clip.
bool outside_clip_rotated(const ObjectType& type, int x, int y, const int* frames,
                          const SDL_Rect* clip, float scale, float angle)
{
    if (!clip) return false;
    int x0, y0, x1, y1;
    type.bounding_box(x, y, frames, &x0, &y0, &x1, &y1);
    // Corners are kept in 64 bits so that the subtraction of the position below cannot wrap.
    const long long corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    long long left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 4; ++i) {
        int turned_x, turned_y;
        // Each corner is made relative to the object's position, scaled, truncated to int and
        // turned about that position by rotate_point. It is then moved back by the position.
        rotate_point(truncate_to_int(static_cast<float>(corners[i][0] - x) * scale),
                     truncate_to_int(static_cast<float>(corners[i][1] - y) * scale), angle,
                     &turned_x, &turned_y);
        long long tx = static_cast<long long>(turned_x) + x;
        long long ty = static_cast<long long>(turned_y) + y;
        // The first corner seeds all four extremes, so the zero start values never enter the box.
        if (i == 0 || tx < left) left = tx;
        if (i == 0 || tx > right) right = tx;
        if (i == 0 || ty < top) top = ty;
        if (i == 0 || ty > bottom) bottom = ty;
    }
    return box_outside_clip(left, top, right, bottom, clip);
}

// Every shown part in draw order at the offset offset_of(p, &dx, &dy)
// gives it, through draw_tile(tile, x, y).
template <class OffsetOf, class DrawTile>
void draw_in_order(const ObjectType& type, int x, int y, const int* frames, const int* offsets,
                   OffsetOf offset_of, DrawTile draw_tile)
{
    // sort_parts writes part_count entries, and the loop reads no further.
    int order[ObjectType::MAX_PARTS];
    type.sort_parts(order, offsets);
    for (int i = 0; i < type.part_count; ++i) {
        int p = order[i];
        // Parts whose frame shows no picture are skipped, but they still took a place in the
        // order.
        const Tile* tile = shown_tile(type, frames[p]);
        if (!tile) continue;
        int dx, dy;
        offset_of(p, &dx, &dy);
        // moved clamps the sum, so a far offset pins the tile at the edge of the int range instead
        // of wrapping.
        draw_tile(*tile, moved(x, dx), moved(y, dy));
    }
}

// The plain form of every drawing mode.
template <class DrawTile>
void draw_parts(const ObjectType& type, int x, int y, const int* frames, const int* offsets,
                const SDL_Rect* clip, DrawTile draw_tile)
{
    // The whole object is culled at once against its unturned bounding box, before any part is
    // drawn.
    if (outside_clip(type, x, y, frames, clip)) return;
    draw_in_order(
        type, x, y, frames, offsets,
        [&](int p, int* dx, int* dy) { type.part_offset(p, frames, dx, dy); }, draw_tile);
}

// The scaled and rotated form of every drawing mode.
template <class DrawTile>
void draw_parts_rotated(const ObjectType& type, int x, int y, const int* frames,
                        const int* offsets, const SDL_Rect* clip, float scale, float angle,
                        DrawTile draw_tile)
{
    // The cull uses the turned box, because parts can swing outside the unturned box.
    if (outside_clip_rotated(type, x, y, frames, clip, scale, angle)) return;
    draw_in_order(
        type, x, y, frames, offsets,
        [&](int p, int* dx, int* dy) { type.part_offset_rotated(p, frames, scale, angle, dx, dy); },
        draw_tile);
}

// The outline is white in the target's own pixel format. A null target draws nothing, and the
// clipped drawing is used only when a clip is given.
void draw_outline(SDL_Surface* target, int x, int y, int w, int h, const SDL_Rect* clip)
{
    if (!target) return;
    Uint32 white = SDL_MapRGB(target->format, 255, 255, 255);
    if (clip)
        draw_rect_clipped(target, x, y, w, h, white, clip);
    else
        draw_rect(target, x, y, w, h, white);
}

}  // namespace

// has_frame is tested first, so frame_tiles is never indexed with a frame the type lacks.
bool ObjectType::has_picture(int frame) const
{
    return has_frame(frame) && frame_tiles[frame] && frame_tiles[frame]->picture;
}

// Example: the root frame's hot spot 0 is at (10,20), so the root part lands at (-10,-20). Part 1
// has parent 0 and hangs from the root frame's hot spot 1 at (30,5) by its own hot spot 0 at
// (4,4). Its offset is (-10+30-4, -20+5-4) = (16,-19).
void ObjectType::part_offset(int p, const int* frames, int* dx, int* dy) const
{
    // The object's position is hot spot 0 of the root's frame.
    int root = frames[0] == -1 ? 0 : frames[0];
    long long x = 0, y = 0;
    // When the root frame has no hot spot 0, the object's position is the root tile's top-left
    // corner.
    if (frame_has_hot_spot(root, 0)) {
        x = -static_cast<long long>(hot_spot_x[root][0]);
        y = -static_cast<long long>(hot_spot_y[root][0]);
    }
    // A part outside the type, or one whose frame the type lacks, keeps the root's anchor offset
    // and is not walked up its chain.
    if (has_frame(frame_of(*this, frames, p))) {
        // At most one step per part, so that a looping parent chain ends.
        int q = p;
        // The walk ends on reaching part 0, the root, whose placement is the anchor term above.
        for (int step = 0; step < MAX_PARTS && q != 0; ++step) {
            int a = parents[q];
            if (a < 0 || a >= part_count) break;  // the chain leaves the parts
            int on_parent = parent_hot_spots[q];
            // A hot spot the parent's frame lacks adds nothing; the part's own hot spot is still
            // subtracted below.
            if (frame_has_hot_spot(frames[a], on_parent)) {
                x += hot_spot_x[frames[a]][on_parent];
                y += hot_spot_y[frames[a]][on_parent];
            }
            int own = own_hot_spots[q];
            if (frame_has_hot_spot(frames[q], own)) {
                x -= hot_spot_x[frames[q]][own];
                y -= hot_spot_y[frames[q]][own];
            }
            // The next step places this part's parent against the grandparent, so each step adds
            // one link of the chain.
            q = a;
        }
    }
    *dx = clamp_to_int(x);
    *dy = clamp_to_int(y);
}

void ObjectType::part_offset_rotated(int p, const int* frames, float scale, float angle, int* dx,
                                     int* dy) const
{
    int ox, oy;
    // The unturned offset places the tile's top-left corner relative to the object's position.
    part_offset(p, frames, &ox, &oy);
    int w = 0, h = 0;
    // A part with no picture counts as a point of size 0 at its offset.
    if (const Tile* tile = shown_tile(*this, frame_of(*this, frames, p))) {
        w = tile->width();
        h = tile->height();
    }
    int rw, rh;
    // rw and rh are the size of the turned, scaled picture, which the tile draws with its centre
    // at the returned offset plus half of them.
    rotated_size(w, h, angle, scale, &rw, &rh);
    // Turn the vector from the tile's centre to the object's position; the
    // turned picture is centred where the centre goes.
    long long cx = -static_cast<long long>(ox) - w / 2;
    // Example: with ox -10 and w 20, cx is 10 - 10 = 0. The object's position is the tile's
    // centre, so the turned picture stays centred on it.
    long long cy = -static_cast<long long>(oy) - h / 2;
    int rx, ry;
    rotate_point(truncate_to_int(static_cast<float>(cx) * scale),
                 truncate_to_int(static_cast<float>(cy) * scale), angle, &rx, &ry);
    *dx = clamp_to_int(-(static_cast<long long>(rx) + rw / 2));
    *dy = clamp_to_int(-(static_cast<long long>(ry) + rh / 2));
}

// The hot spot is in the frame's own coordinates, with no part offset added. A part outside the
// type or a missing hot spot gives (0,0).
void ObjectType::part_hot_spot(const int* frames, int p, int k, int* x, int* y) const
{
    int frame = frame_of(*this, frames, p);
    if (frame_has_hot_spot(frame, k)) {
        *x = hot_spot_x[frame][k];
        *y = hot_spot_y[frame][k];
    } else {
        *x = 0;
        *y = 0;
    }
}

namespace {

// Width (horizontal) or height of the composed picture. Unlike the bounding
// box, parts that show nothing still count, at their offset with size 0.
int extent(const ObjectType& type, const int* frames, bool horizontal)
{
    // A part with no picture has size 0, but its offset below still stretches the range.
    auto size = [&](int p) {
        const Tile* tile = shown_tile(type, frame_of(type, frames, p));
        return tile ? (horizontal ? tile->width() : tile->height()) : 0;
    };
    // With one part, the extent is simply its tile's size, whatever its offset. With none, it is
    // 0.
    if (type.part_count <= 1) return type.part_count == 1 ? size(0) : 0;
    // Both ends are seeded from part 0 on the first pass, so the 0 starts never count on their
    // own.
    long long low = 0, high = 0;
    for (int p = 0; p < type.part_count; ++p) {
        int dx, dy;
        type.part_offset(p, frames, &dx, &dy);
        long long start = horizontal ? dx : dy;
        // Example: parts at 0 with width 10 and at 15 with width 5 give low 0 and high 20, so the
        // width is 20. A hidden part at -5 would make it 25.
        long long end = start + size(p);
        if (p == 0 || start < low) low = start;
        if (p == 0 || end > high) high = end;
    }
    // The span is computed in 64 bits and held at the ends of int.
    return clamp_to_int(high - low);
}

}  // namespace

int ObjectType::width(const int* frames) const { return extent(*this, frames, true); }

int ObjectType::height(const int* frames) const { return extent(*this, frames, false); }

void ObjectType::bounding_box(int x, int y, const int* frames, int* x0, int* y0, int* x1,
                              int* y1) const
{
    // Starting at 0, 0 keeps the object's position in the box when the root
    // shows nothing.
    long long left = 0, top = 0, right = 0, bottom = 0;
    // frames[p] is read for every part below part_count, so frames must hold at least part_count
    // entries.
    for (int p = 0; p < part_count; ++p) {
        const Tile* tile = shown_tile(*this, frames[p]);
        if (!tile) continue;
        int dx, dy;
        part_offset(p, frames, &dx, &dy);
        long long r = static_cast<long long>(dx) + tile->width();
        long long b = static_cast<long long>(dy) + tile->height();
        // When the root shows a picture, its box replaces the 0 start, so the position is then
        // inside only if some part covers it.
        if (p == 0) {
            left = dx;
            top = dy;
            right = r;
            bottom = b;
        } else {
            // Other parts only widen the box, whether it was seeded by the root or left at the
            // position.
            left = std::min<long long>(left, dx);
            top = std::min<long long>(top, dy);
            right = std::max(right, r);
            bottom = std::max(bottom, b);
        }
    }
    *x0 = moved(x, left);
    *y0 = moved(y, top);
    *x1 = moved(x, right);
    *y1 = moved(y, bottom);
}

// Lower keys come first in the order, and draw_in_order draws in that order, so higher keys are
// drawn over lower ones.
void ObjectType::sort_parts(int order[MAX_PARTS], const int* offsets) const
{
    // order[0] is set even with zero or one part, so a caller always finds the root there.
    order[0] = 0;
    if (part_count <= 1) return;
    auto key = [&](int p) {
        // A part's key is its precedence plus the per-part value from offsets, when offsets is
        // given. It is summed in 64 bits so that it cannot wrap.
        return static_cast<long long>(precedences[p]) + (offsets ? offsets[p] : 0);
    };
    for (int i = 0; i < part_count; ++i) order[i] = i;
    // Bubble sort: stable, and at most 16 parts.
    bool swapped = true;
    // Passes repeat until one makes no swap. Equal keys are never swapped, so they keep part
    // order: precedences {0,5,5,2} sort to {0,3,1,2}.
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < part_count; ++i) {
            if (key(order[i]) > key(order[i + 1])) {
                std::swap(order[i], order[i + 1]);
                swapped = true;
            }
        }
    }
}

void ObjectType::draw(int x, int y, const int* frames, const int* offsets, SDL_Surface* target,
                      const SDL_Rect* clip) const
{
    // Every drawing mode passes its parameters unchanged to the matching Tile method. Culling,
    // offsets and order come from draw_parts.
    draw_parts(*this, x, y, frames, offsets, clip,
               [&](const Tile& tile, int tx, int ty) { tile.draw(tx, ty, target); });
}

void ObjectType::draw_shaded(int x, int y, const int* frames, const int* offsets,
                             SDL_Surface* target, const SDL_Rect* clip, int factor, int r, int g,
                             int b, int a) const
{
    // factor and the colour are handed to every part's tile alike.
    draw_parts(*this, x, y, frames, offsets, clip, [&](const Tile& tile, int tx, int ty) {
        tile.draw_shaded(tx, ty, target, factor, r, g, b, a);
    });
}

void ObjectType::draw_bicolor(int x, int y, const int* frames, const int* offsets,
                              SDL_Surface* target, const SDL_Rect* clip, int factor, int r1,
                              int g1, int b1, int a1, int r2, int g2, int b2, int a2) const
{
    // Both colours go to each tile. The type adds only placement and order.
    draw_parts(*this, x, y, frames, offsets, clip, [&](const Tile& tile, int tx, int ty) {
        tile.draw_bicolor(tx, ty, target, factor, r1, g1, b1, a1, r2, g2, b2, a2);
    });
}

void ObjectType::draw_reflection(int x, int y, const int* frames, const int* offsets,
                                 SDL_Surface* target, const SDL_Rect* clip, int kh, int kv,
                                 int oh, int ov, int wave_height, int center_x, int center_y,
                                 int factor) const
{
    // The reflection's centre stays as given for every part; it is not moved by the part's offset.
    draw_parts(*this, x, y, frames, offsets, clip, [&](const Tile& tile, int tx, int ty) {
        tile.draw_reflection(tx, ty, target, kh, kv, oh, ov, wave_height, center_x, center_y,
                             factor);
    });
}

void ObjectType::draw_refraction(int x, int y, const int* frames, const int* offsets,
                                 SDL_Surface* target, const SDL_Rect* clip, int distance, int kh,
                                 int kv, int oh, int ov, int wave_height, int factor) const
{
    // distance goes unchanged to every tile, so every part is refracted alike.
    draw_parts(*this, x, y, frames, offsets, clip, [&](const Tile& tile, int tx, int ty) {
        tile.draw_refraction(tx, ty, target, distance, kh, kv, oh, ov, wave_height, factor);
    });
}

void ObjectType::draw_rotated(int x, int y, const int* frames, const int* offsets,
                              SDL_Surface* target, const SDL_Rect* clip, float scale,
                              float angle) const
{
    // The rotated modes use part_offset_rotated, so each tile's placement already includes the
    // turn about the object's position.
    draw_parts_rotated(*this, x, y, frames, offsets, clip, scale, angle,
                       [&](const Tile& tile, int tx, int ty) {
                           tile.draw_rotated(tx, ty, target, scale, angle);
                       });
}

void ObjectType::draw_shaded_rotated(int x, int y, const int* frames, const int* offsets,
                                     SDL_Surface* target, const SDL_Rect* clip, float scale,
                                     float angle, int factor, int r, int g, int b, int a) const
{
    draw_parts_rotated(*this, x, y, frames, offsets, clip, scale, angle,
                       [&](const Tile& tile, int tx, int ty) {
                           // The shading values pass through to each turned tile unchanged.
                           tile.draw_shaded_rotated(tx, ty, target, scale, angle, factor, r, g, b,
                                                    a);
                       });
}

void ObjectType::draw_bicolor_rotated(int x, int y, const int* frames, const int* offsets,
                                      SDL_Surface* target, const SDL_Rect* clip, float scale,
                                      float angle, int factor, int r1, int g1, int b1, int a1,
                                      int r2, int g2, int b2, int a2) const
{
    draw_parts_rotated(*this, x, y, frames, offsets, clip, scale, angle,
                       [&](const Tile& tile, int tx, int ty) {
                           // Both colours go to each turned tile.
                           tile.draw_bicolor_rotated(tx, ty, target, scale, angle, factor, r1, g1,
                                                     b1, a1, r2, g2, b2, a2);
                       });
}

void ObjectType::draw_reflection_rotated(int x, int y, const int* frames, const int* offsets,
                                         SDL_Surface* target, const SDL_Rect* clip, float scale,
                                         float angle, int kh, int kv, int oh, int ov,
                                         int wave_height, int center_x, int center_y,
                                         int factor) const
{
    draw_parts_rotated(*this, x, y, frames, offsets, clip, scale, angle,
                       [&](const Tile& tile, int tx, int ty) {
                           // The reflection parameters reach each turned tile unchanged.
                           tile.draw_reflection_rotated(tx, ty, target, scale, angle, kh, kv, oh,
                                                        ov, wave_height, center_x, center_y,
                                                        factor);
                       });
}

void ObjectType::draw_refraction_rotated(int x, int y, const int* frames, const int* offsets,
                                         SDL_Surface* target, const SDL_Rect* clip, float scale,
                                         float angle, int distance, int kh, int kv, int oh,
                                         int ov, int wave_height, int factor) const
{
    draw_parts_rotated(*this, x, y, frames, offsets, clip, scale, angle,
                       [&](const Tile& tile, int tx, int ty) {
                           // The refraction parameters reach each turned tile unchanged.
                           tile.draw_refraction_rotated(tx, ty, target, scale, angle, distance,
                                                        kh, kv, oh, ov, wave_height, factor);
                       });
}

void ObjectType::draw_collision(int x, int y, const int* frames, SDL_Surface* target,
                                const SDL_Rect* clip) const
{
    // Collision drawing takes no per-part offsets and does not call sort_parts.
    if (outside_clip(*this, x, y, frames, clip)) return;
    // Collision surfaces overlap nothing visible: part order is enough.
    for (int p = 0; p < part_count; ++p) {
        const Tile* tile = shown_tile(*this, frames[p]);
        if (!tile) continue;
        int dx, dy;
        part_offset(p, frames, &dx, &dy);
        tile->draw_collision(moved(x, dx), moved(y, dy), target);
    }
}

void ObjectType::draw_collision_rotated(int x, int y, const int* frames, SDL_Surface* target,
                                        const SDL_Rect* clip, float scale, float angle) const
{
    // The cull is the same turned-box test as in the rotated drawing modes.
    if (outside_clip_rotated(*this, x, y, frames, clip, scale, angle)) return;
    for (int p = 0; p < part_count; ++p) {
        const Tile* tile = shown_tile(*this, frames[p]);
        if (!tile) continue;
        int dx, dy;
        // The turned offset keeps collision shapes where the rotated drawing puts the pictures.
        part_offset_rotated(p, frames, scale, angle, &dx, &dy);
        tile->draw_collision_rotated(moved(x, dx), moved(y, dy), target, scale, angle);
    }
}

void ObjectType::text_bounds(int x, int y, int* x0, int* y0, int* x1, int* y1, Game* game) const
{
    // A font is looked up only when the type names one and a game is given.
    Font* font = text_font && game ? game->get_font(text_font, text_size) : nullptr;
    // Without a font, or for a frame kind the text block does not know, the
    // box stays empty at the anchor.
    SDL_Rect box = {0, 0, 0, 0};
    // The box that measure_text_block fills is relative to the anchor, and the text's layout
    // values come from the type's own fields.
    if (font)
        measure_text_block(&box, font, text_text, text_spacing, text_max_w, text_frame,
                           text_h_align, text_v_align, text_frame_radius, text_frame_width,
                           text_frame_point_x, text_frame_point_y);
    *x0 = moved(x, box.x);
    *y0 = moved(y, box.y);
    *x1 = moved(x, box.x + box.w);
    *y1 = moved(y, box.y + box.h);
}

void ObjectType::draw_gwindow_placeholder(int x, int y, SDL_Surface* target,
                                          const SDL_Rect* clip) const
{
    draw_outline(target, x, y, gw_dx, gw_dy, clip);
}

void ObjectType::draw_menu_placeholder(int x, int y, SDL_Surface* target,
                                       const SDL_Rect* clip) const
{
    draw_outline(target, x, y, menu_dx, menu_dy, clip);
}

// The box starts at the position itself and reaches gw_dx, gw_dy further, clamped to int.
void ObjectType::gwindow_bounds(int x, int y, int* x0, int* y0, int* x1, int* y1) const
{
    *x0 = x;
    *y0 = y;
    *x1 = moved(x, gw_dx);
    *y1 = moved(y, gw_dy);
}

void ObjectType::menu_bounds(int x, int y, int* x0, int* y0, int* x1, int* y1) const
{
    *x0 = x;
    *y0 = y;
    *x1 = moved(x, menu_dx);
    *y1 = moved(y, menu_dy);
}

}  // namespace qrv2
