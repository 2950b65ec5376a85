// The mask choices that the GRABBER view and the bitmap list offer for a
// bitmap: its transparency and its collision mask, made from the bitmap's
// own picture or from its tile source's image.
#pragma once

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

namespace qrv2 {

class Game;
class Tile;

// The options of the two "Choose Mask:" menus.
extern const char* const transparency_options;  // No Mask, Automatic Mask, From Bitmap
extern const char* const collision_options;     // No collision, Full collision, From
                                                // Bitmap, Same as Transparency

// Runs a "Choose Mask:" menu of options at the mouse; the answer, 0 for
// CANCEL.
int ask_mask(const char* options, TTF_Font* font);

// The image of the game's first tile source of the tile's path; null when
// there is none or it did not load.
SDL_Surface* tile_source_image(const Game& game, const Tile& tile);

// Apply answer 1 to 3 of the transparency menu, or 1 to 4 of the collision
// menu. Nothing changes for CANCEL (0), for a tile without a picture, or
// for a choice from the source image when source is null; true when the
// tile changed. A new transparency drops the grey alpha picture, so that it
// is built again when drawn.
bool assign_transparency(Tile& tile, int answer, SDL_Surface* source);
bool assign_collision(Tile& tile, int answer, SDL_Surface* source);

}  // namespace qrv2
