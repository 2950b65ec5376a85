/*
 * Reads and writes one placement record and draws it. The tile is stored in the file as a bank and
 * index into the game's tile banks, and is looked up again on load. Every drawing form adds the
 * offset to the placement's position and hands the work to the tile. The four comparators give the
 * sort order for the room draw orders.
 */
#include "model/records/TilePlacement.h"

#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Tile.h"

namespace qrv2 {

namespace {

// Whether the tile drawn at px, py overlaps clip (touching is no overlap).
bool meets(const Tile& tile, int px, int py, const SDL_Rect& clip)
{
    // Strict comparisons: a 16-pixel-wide tile at px = -16 against clip.x = 0 gives 0 > 0, false,
    // so a tile that only touches the clip edge is skipped.
    return px + tile.width() > clip.x && py + tile.height() > clip.y && px < clip.x + clip.w &&
           py < clip.y + clip.h;
}

}  // namespace

TilePlacement::TilePlacement() = default;

TilePlacement::TilePlacement(int x, int y, Tile* tile) : x(x), y(y), tile(tile) {}

TilePlacement::TilePlacement(const TilePlacement& other) : x(other.x), y(other.y), tile(other.tile) {}

bool TilePlacement::save(std::FILE* file, const Game* game) const
{
    // These defaults are what the header calls the no-bank marker. They are written when there is
    // no game, or when the tile is not found in any bank.
    int bank = Game::bank_count - 1;
    int index = -1;
    if (game) game->locate_tile(tile, &bank, &index);
    write_number_line(file, nullptr, {x, y, bank, index});
    return true;
}

bool TilePlacement::load(std::FILE* file, const Game* game)
{
    // x and y are read straight into the fields, so a read that fails partway can leave them
    // changed.
    int bank, index;
    if (!read_int(file, &x) || !read_int(file, &y) || !read_int(file, &bank) ||
        !read_int(file, &index))
        return false;
    // A bank or index the game does not have gives no tile: so the writer's
    // marker of a tile in no bank (255, -1) reads back as no tile.
    tile = game ? game->find_tile(bank, index) : nullptr;
    return true;
}

void TilePlacement::draw(int ox, int oy, SDL_Surface* target) const
{
    if (tile) tile->draw(ox + x, oy + y, target);
}

void TilePlacement::draw(SDL_Surface* target) const { draw(0, 0, target); }

void TilePlacement::draw_collision(int ox, int oy, SDL_Surface* target) const
{
    if (tile) tile->draw_collision(ox + x, oy + y, target);
}

void TilePlacement::draw_scaled(int ox, int oy, SDL_Surface* target, float zoom) const
{
    if (!tile) return;
    // Only the placement's position is scaled, not the offset. With ox 10, x 25 and zoom 0.5: 10 +
    // 12.5 = 22.5, truncated to 22.
    int px = static_cast<int>(ox + zoom * x);
    int py = static_cast<int>(oy + zoom * y);
    tile->draw_rotated(px, py, target, zoom, 0.0f);
}

void TilePlacement::draw_clipped(int ox, int oy, SDL_Surface* target, const SDL_Rect& clip) const
{
    if (tile && meets(*tile, ox + x, oy + y, clip)) tile->draw(ox + x, oy + y, target);
}

void TilePlacement::draw_collision(int ox, int oy, SDL_Surface* target, const SDL_Rect& clip) const
{
    if (tile && meets(*tile, ox + x, oy + y, clip)) tile->draw_collision(ox + x, oy + y, target);
}

bool tile_placement_y_ascending(const TilePlacement* a, const TilePlacement* b)
{
    return a->y <= b->y;
}

bool tile_placement_y_descending(const TilePlacement* a, const TilePlacement* b)
{
    return a->y >= b->y;
}

bool tile_placement_x_ascending(const TilePlacement* a, const TilePlacement* b)
{
    return a->x <= b->x;
}

bool tile_placement_x_descending(const TilePlacement* a, const TilePlacement* b)
{
    return a->x >= b->x;
}

}  // namespace qrv2
