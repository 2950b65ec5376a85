/*
 * Saves and loads a room's record, copies rooms deeply, draws their planes and overview frame, and
 * finds ladder objects. Save and load share one fixed field order: variables, position, size,
 * plane count, the planes' placements, draw order, the two circularity words, the collision grid,
 * the script, and then speeds and alignments for all sixteen planes. Load stops at the first field
 * that fails and keeps what it had read. Draw sorts each visible plane's tiles and objects by the
 * draw order, then merges the two lists.
 */
#include "model/records/Room.h"

#include "foundation/text.h"
#include "foundation/truncate.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/TilePlacement.h"
#include "model/records/record_lists.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"

#include <string>

namespace qrv2 {

namespace {

// The first number goes through read_keyed and the second through read_int; the && leaves b unread
// when the first fails.
bool read_keyed_pair(std::FILE* file, int* a, int* b)
{
    return read_keyed(file, a) && read_int(file, b);
}

// The tile sort rule of each draw order from TOPDOWN to RIGHTLEFT.
using TileRule = bool (*)(const TilePlacement*, const TilePlacement*);
// Indexed by order minus TOPDOWN, so LEFTRIGHT (3) takes index 2, x ascending.
constexpr TileRule tile_rules[] = {tile_placement_y_ascending, tile_placement_y_descending,
                                   tile_placement_x_ascending, tile_placement_x_descending};

// The objects' sort rule of a draw order (the tiles' rule on the objects'
// fields), and whether the next object goes before the next tile in the
// merge (ties: the tile first).
bool objects_in_draw_order(int order, const ObjectPlacement* first,
                           const ObjectPlacement* second)
{
    switch (static_cast<DrawOrder>(order)) {
    case DrawOrder::TOPDOWN: return first->y <= second->y;
    case DrawOrder::BOTTOMUP: return first->y >= second->y;
    case DrawOrder::LEFTRIGHT: return first->x <= second->x;
    case DrawOrder::RIGHTLEFT: return first->x >= second->x;
    default: return true;
    }
}

bool object_before_tile(int order, const ObjectPlacement* o, const TilePlacement* t)
{
    switch (static_cast<DrawOrder>(order)) {
    case DrawOrder::TOPDOWN: return o->y < t->y;
    case DrawOrder::BOTTOMUP: return o->y > t->y;
    case DrawOrder::LEFTRIGHT: return o->x < t->x;
    case DrawOrder::RIGHTLEFT: return o->x > t->x;
    default: return false;
    }
}

}  // namespace

// The script starts as an empty Action, not null, and every plane gets speed 100 and alignment 0.
Room::Room(Map* map) : map(map), script(std::make_unique<Action>()) { init_planes(); }

Room::Room(Map* map, int width, int height)
    : map(map), width_tiles(width), height_tiles(height), script(std::make_unique<Action>())
{
    init_planes();
}

Room::Room(const Room& other)
    : map(other.map),
      grid_x(other.grid_x),
      grid_y(other.grid_y),
      width_tiles(other.width_tiles),
      height_tiles(other.height_tiles),
      script(other.script ? std::make_unique<Action>(*other.script) : nullptr),
      draw_order(other.draw_order),
      h_circular(other.h_circular),
      v_circular(other.v_circular),
      collision_columns(other.collision_columns),
      collision_rows(other.collision_rows),
      collision_tolerance(other.collision_tolerance),
      plane_count(other.plane_count)
{
    variables.assign(other.variables);
    // All sixteen planes are copied, not just plane_count, because save writes all sixteen.
    for (int p = 0; p < max_planes; ++p) {
        h_speed[p] = other.h_speed[p];
        v_speed[p] = other.v_speed[p];
        h_align[p] = other.h_align[p];
        v_align[p] = other.v_align[p];
    }
    // This room is passed as the owner of the copied placements.
    copy_planes(other.tile_placements, other.object_placements, tile_placements,
                object_placements, this, nullptr);
}

Room::~Room()
{
    // In the order in which a load made them, so that the walk goes up
    // through memory, as the processor's prefetching expects: the members'
    // own order (last plane first, objects before tiles) makes it jump back
    // at every list.
    for (int p = 0; p < max_planes; ++p) {
        tile_placements[p].clear();
        object_placements[p].clear();
    }
}

void Room::init_planes()
{
    for (int p = 0; p < max_planes; ++p) {
        h_speed[p] = 100;
        v_speed[p] = 100;
        h_align[p] = 0;
        v_align[p] = 0;
    }
}

bool Room::save(std::FILE* file, const Game* game) const
{
    bool readable = save_variables(file, "VARIABLES", variables);
    write_number_line(file, "POS", {grid_x, grid_y});
    write_number_line(file, "SIZE", {width_tiles, height_tiles});
    write_number_line(file, nullptr, {plane_count});
    // save_planes comes before && readable so that it runs even when a variable name has already
    // failed.
    readable = save_planes(file, game, plane_count, tile_placements, object_placements) && readable;
    write_number_line(file, nullptr, {draw_order});
    std::fputs(h_circular ? "H_CIRCULARITY\n" : "H_BOUNDED\n", file);
    std::fputs(v_circular ? "V_CIRCULARITY\n" : "V_BOUNDED\n", file);
    write_number_line(file, nullptr, {collision_columns, collision_rows, collision_tolerance});
    // A null script is written as an empty Action so that load, which always reads a script, stays
    // in step.
    if (script) script->save(file);
    else Action().save(file);
    for (int p = 0; p < max_planes; ++p)
        write_number_line(file, nullptr, {h_speed[p], v_speed[p], h_align[p], v_align[p]});
    return readable;
}

bool Room::load(std::FILE* file, Game* game)
{
    int count;
    // The keyed number is the count of variable records that follow.
    if (!read_keyed(file, &count) || !load_variables(file, count, variables)) return false;
    if (!read_keyed_pair(file, &grid_x, &grid_y)) return false;
    if (!read_keyed_pair(file, &width_tiles, &height_tiles)) return false;
    int planes;
    // More planes than the room has lists would be walked past their end;
    // fewer than none is no room at all.
    if (!read_int(file, &planes) || planes < 0 || planes > max_planes) return false;
    plane_count = planes;
    if (!load_planes(file, game, plane_count, tile_placements, object_placements, this, nullptr))
        return false;
    // Not range-checked here; draw skips any plane whose order is outside 0 to 4.
    if (!read_int(file, &draw_order)) return false;
    std::string word;
    if (!read_word(file, word)) return false;
    // Any other word, H_BOUNDED included, reads as not circular.
    h_circular = word == "H_CIRCULARITY";
    if (!read_word(file, word)) return false;
    v_circular = word == "V_CIRCULARITY";
    if (!read_int(file, &collision_columns) || !read_int(file, &collision_rows) ||
        !read_int(file, &collision_tolerance))
        return false;
    // Any earlier script is replaced before reading, so a failed read leaves the new Action in
    // place.
    script = std::make_unique<Action>();
    if (!script->load(file, game)) return false;
    for (int p = 0; p < max_planes; ++p) {
        if (!read_int(file, &h_speed[p]) || !read_int(file, &v_speed[p]) ||
            !read_int(file, &h_align[p]) || !read_int(file, &v_align[p]))
            return false;
    }
    return true;
}

void Room::draw(SDL_Surface* target, int x, int y, float zoom, const Uint8* visible_planes)
{
    // Exact comparison: only a zoom of exactly 1.0 uses the unscaled draw calls.
    const bool plain = zoom == 1.0f;
    auto draw_tile = [&](const TilePlacement* t) {
        if (plain) t->draw(x, y, target);
        else t->draw_scaled(x, y, target, zoom);
    };
    auto draw_object = [&](const ObjectPlacement* o) {
        if (plain) o->draw(x, y, target);
        else o->draw_scaled(x, y, target, zoom);
    };
    // The max_planes bound also protects against a plane_count that was set directly above
    // sixteen.
    for (int p = 0; p < plane_count && p < max_planes; ++p) {
        if (visible_planes && !visible_planes[p]) continue;
        List<TilePlacement>& tiles = tile_placements[p];
        List<ObjectPlacement>& objects = object_placements[p];
        const int order = draw_order;
        if (order == static_cast<int>(DrawOrder::NONE)) {
            for (ListNode<TilePlacement>* n = tiles.first(); n; n = n->next()) draw_tile(n->item());
            for (ListNode<ObjectPlacement>* n = objects.first(); n; n = n->next())
                draw_object(n->item());
            continue;
        }
        if (order < static_cast<int>(DrawOrder::TOPDOWN) ||
            order > static_cast<int>(DrawOrder::RIGHTLEFT))
            continue;
        // BOTTOMUP (2) uses index 1, y descending. The sort reorders the lists themselves, so
        // later draws and saves see that order.
        tiles.sort(tile_rules[order - static_cast<int>(DrawOrder::TOPDOWN)]);
        objects.sort([order](const ObjectPlacement* a, const ObjectPlacement* b) {
            return objects_in_draw_order(order, a, b);
        });
        ListNode<TilePlacement>* t = tiles.first();
        ListNode<ObjectPlacement>* o = objects.first();
        // Merges two already sorted lists. An object is drawn first only if no tile is left or it
        // lies strictly before the next tile. Under TOPDOWN, an object at y 16 goes before a tile
        // at y 32; at y 32 the tile goes first. When o is null the loop condition guarantees t is
        // not.
        while (t || o) {
            if (o && (!t || object_before_tile(order, o->item(), t->item()))) {
                draw_object(o->item());
                o = o->next();
            } else {
                draw_tile(t->item());
                t = t->next();
            }
        }
    }
}

void Room::draw_frame(SDL_Surface* target, int x, int y, float zoom) const
{
    if (!target) return;
    // In floating point: sixteen times a size read from a file may pass int.
    int w = truncate_to_int(static_cast<float>(width_tiles) * tile_size * zoom);
    int h = truncate_to_int(static_cast<float>(height_tiles) * tile_size * zoom);
    if (w <= 0 || h <= 0) return;
    // SDL_Rect has 16-bit fields, so the position and size are cast to fit.
    SDL_Rect outer = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                      static_cast<Uint16>(h)};
    SDL_FillRect(target, &outer, 0x3F3FFF);
    // A box of two pixels or less has no inside; a negative size would wrap
    // around to a huge rectangle.
    if (w <= 2 || h <= 2) return;
    SDL_Rect inner = {static_cast<Sint16>(x + 1), static_cast<Sint16>(y + 1),
                      static_cast<Uint16>(w - 2), static_cast<Uint16>(h - 2)};
    SDL_FillRect(target, &inner, 0x3F3F7F);
}

ObjectPlacement* Room::find_ladder(int x, int y, int w, int h) const
{
    for (int p = 0; p < max_planes; ++p) {
        for (ListNode<ObjectPlacement>* n = object_placements[p].first(); n; n = n->next()) {
            ObjectPlacement* o = n->item();
            if (!o->type || o->type->collision_kind != CollisionKind::LADDER) continue;
            // In 64 bits, as positions read from a file may lie anywhere.
            long long left = o->x, top = o->y;
            // A horizontal match needs the box inside the object widened by 8 pixels on each side.
            // An object at x 100 and 16 wide accepts boxes with x ≥ 92 and x + w ≤ 124. Vertical
            // overlap is strict, so a box that only touches the top or bottom edge does not match.
            if (left - 8 <= x && left + o->width() + 8 >= static_cast<long long>(x) + w &&
                top < static_cast<long long>(y) + h && top + o->height() > y)
                return o;
        }
    }
    return nullptr;
}

}  // namespace qrv2
