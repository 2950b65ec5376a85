/*
 * Runs the mask menus and applies their answers to a tile, and fetches the tile source's image
 * that the "From Bitmap" choices need.
 */
#include "editor/level/tile_masks.h"

#include "editor/ui/MenuDialog.h"
#include "model/records/Game.h"
#include "model/records/Tile.h"
#include "model/records/TileSource.h"

namespace qrv2 {

const char* const transparency_options = "No Mask\nAutomatic Mask\nFrom Bitmap\n";
const char* const collision_options =
    "No collision\nFull collision\nFrom Bitmap\nSame as Transparency\n";

int ask_mask(const char* options, TTF_Font* font)
{
    int answer = 0;
    MenuDialog menu(-1, -1, 0, 0, "Choose Mask:", options, &answer, font);
    menu.run();
    return answer;
}

SDL_Surface* tile_source_image(const Game& game, const Tile& tile)
{
    // Only the first source matching the tile's path counts, and its image can itself be null.
    for (auto* node = game.tile_sources.first(); node; node = node->next())
        if (node->item()->has_name(tile.path())) return node->item()->image.get();
    return nullptr;
}

bool assign_transparency(Tile& tile, int answer, SDL_Surface* source)
{
    if (answer < 1 || answer > 3 || !tile.picture) return false;
    // Answers are shifted down by one to match the mode order: answer 3, From Bitmap, is mode 2,
    // BITMAP, and it needs source.
    const auto mode = TileTransparency(answer - 1);
    if (mode == TileTransparency::BITMAP && !source) return false;
    tile.set_transparency(mode, source);
    tile.alpha_image.reset();
    return true;
}

bool assign_collision(Tile& tile, int answer, SDL_Surface* source)
{
    if (answer < 1 || answer > 4 || !tile.picture) return false;
    const auto mode = TileCollisionMode(answer - 1);
    // Both From Bitmap and Same as Transparency read the source image; unlike a transparency
    // change, no cached picture is dropped here.
    if ((mode == TileCollisionMode::BITMAP || mode == TileCollisionMode::TRANSPARENCY) && !source)
        return false;
    tile.set_collision_mode(mode, source);
    return true;
}

}  // namespace qrv2
