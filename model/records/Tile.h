// A rectangle cut out of a tile source and kept as a picture of its own, with
// its transparency and collision data: the building block of everything a
// game draws.
#pragma once

#include "foundation/CollisionMask.h"
#include "foundation/SurfacePtr.h"
#include "foundation/text.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <memory>

namespace qrv2 {

class Game;

// How a tile's alpha channel is made; the numbers are stored in game files,
// and a number outside these is kept as read.
enum class TileTransparency : int {
    OPAQUE = 0,     // per-surface alpha off
    AUTOMATIC = 1,  // alpha 0 on pure black, 255 elsewhere
    BITMAP = 2,     // mean grey of the region w pixels to the right
};

// How a tile's collision surface is made; the numbers are stored in game
// files, and a number outside these is kept as read.
enum class TileCollisionMode : int {
    NONE = 0,          // no pixel collides
    FULL = 1,          // every pixel collides
    BITMAP = 2,        // the region 2 w pixels to the right, where not black
    TRANSPARENCY = 3,  // the region w pixels to the right, where not black
};

// One tile. Owned by one of the game's tile banks and addressed by bank and
// index; owns its pictures and masks. Its source path points at the text of
// its tile source, which outlives it.
class Tile {
public:
    // Construction and the game file
    Tile();  // every field zero or null (the game file reader's start)
    // Cuts the region x, y, w, h out of source_image (transparency 0,
    // collision mode 0, an empty mask). Keeps the path pointer.
    Tile(int x, int y, int w, int h, SDL_Surface* source_image, const char* source_path);
    ~Tile();
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;
    // Moving hands over the pictures, masks and paths; the moved-from tile
    // is left without them. Assigning frees what the target held: the
    // editor's regrab moves a new tile into the old one, so that every
    // reference to the old tile shows the new picture.
    Tile(Tile&& other) noexcept;
    Tile& operator=(Tile&& other) noexcept;

    // Three lines: the source path, x y w h, transparency and collision mode.
    bool save(std::FILE* file) const;  // always true
    // Reads the record into an empty tile and builds it from the game's tile
    // source of that path (compared after normalising; a null game has none);
    // false when the path or one of the six numbers does not read. Without a
    // matching tile source the picture is blank and the tile keeps the path
    // it was read with, so that it saves again unchanged. A rectangle that is
    // empty or too large for SDL gives no picture and no collision data.
    bool load(std::FILE* file, const Game* game);

    int width() const;   // of the picture (w)
    int height() const;  // of the picture (h)
    const char* path() const;  // the source path, else the path read; may be null

    // The editor's mode choice: stores the mode and remakes the alpha channel
    // or the collision data from the tile source image (null: none).
    void set_transparency(TileTransparency mode, SDL_Surface* source_image);
    void set_collision_mode(TileCollisionMode mode, SDL_Surface* source_image);

    // Drawing at x, y (the picture's top left corner) on target. Each does
    // nothing without a picture. factor is a percentage; scale a factor (1.0
    // for none) and angle in radians. The rotated forms blit the transformed
    // copy with its own (larger) size at x, y.
    void draw(int x, int y, SDL_Surface* target) const;
    void draw_shaded(int x, int y, SDL_Surface* target, int factor, int r, int g, int b,
                     int a) const;
    void draw_bicolor(int x, int y, SDL_Surface* target, int factor, int r1, int g1, int b1,
                      int a1, int r2, int g2, int b2, int a2) const;
    void draw_rotated(int x, int y, SDL_Surface* target, float scale, float angle) const;
    void draw_shaded_rotated(int x, int y, SDL_Surface* target, float scale, float angle,
                             int factor, int r, int g, int b, int a) const;
    void draw_bicolor_rotated(int x, int y, SDL_Surface* target, float scale, float angle,
                              int factor, int r1, int g1, int b1, int a1, int r2, int g2, int b2,
                              int a2) const;
    // The picture, then a wave reflection of what target shows above y
    // blended over it by factor (black when y is in the upper half).
    void draw_reflection(int x, int y, SDL_Surface* target, int kh, int kv, int oh, int ov,
                         int wave_height, int centre_x, int centre_y, int factor) const;
    // The reflection alone, scaled and rotated; factor is not used.
    void draw_reflection_rotated(int x, int y, SDL_Surface* target, float scale, float angle,
                                 int kh, int kv, int oh, int ov, int wave_height, int centre_x,
                                 int centre_y, int factor) const;
    // The picture, then a wave refraction of what target shows behind it.
    void draw_refraction(int x, int y, SDL_Surface* target, int distance, int kh, int kv, int oh,
                         int ov, int wave_height, int factor) const;
    // The refraction alone, scaled and rotated; factor is not used.
    void draw_refraction_rotated(int x, int y, SDL_Surface* target, float scale, float angle,
                                 int distance, int kh, int kv, int oh, int ov, int wave_height,
                                 int factor) const;
    void draw_collision(int x, int y, SDL_Surface* target) const;
    // The picture scaled and turned as the rotated forms draw it, for a
    // caller that draws it often; null without a picture.
    SurfacePtr transformed_picture(float scale, float angle) const;
    // Draws such a picture shaded as draw_shaded_rotated draws the tile; the
    // picture is left as it was.
    static void draw_shaded_transformed(SDL_Surface* transformed, int x, int y, SDL_Surface* target,
                                        int factor, int r, int g, int b, int a);
    void draw_collision_rotated(int x, int y, SDL_Surface* target, float scale, float angle) const;
    // A grey picture of the alpha channel, built on the first call and kept.
    void draw_alpha(int x, int y, SDL_Surface* target);

    // Collision: the mask for a scale and angle, owned by the tile. The plain
    // mask for 1.0 and 0; transformed ones are kept for the last
    // MASK_CACHE_SIZE transforms asked for, so that objects of one type shown
    // at several scales and angles do not rebuild them on every test.
    CollisionMask* mask_for(float scale, float angle);

    Sint16 x = 0;  // the region in the tile source image
    Sint16 y = 0;
    Uint16 w = 0;
    Uint16 h = 0;
    SurfacePtr picture;            // w by h, 32 bits
    SurfacePtr alpha_image;        // built by draw_alpha
    SurfacePtr collision_surface;
    std::unique_ptr<CollisionMask> collision_mask;
    // A scaled and turned collision mask with the transform it was built for.
    struct TransformedMask {
        std::unique_ptr<CollisionMask> mask;  // null for an unused entry
        float scale = 0;
        float angle = 0;  // radians
    };
    static constexpr int MASK_CACHE_SIZE = 32;
    // The masks mask_for built, the most recently asked for first.
    TransformedMask transformed[MASK_CACHE_SIZE];
    const char* source_path = nullptr;  // the tile source's text, not owned
    TextPtr read_path;  // the path read when no tile source had it
    TileTransparency transparency = TileTransparency::OPAQUE;
    TileCollisionMode collision_mode = TileCollisionMode::NONE;

private:
    SDL_Rect region() const;
    // set_transparency; blank: the picture is all 0 (nothing cut into it).
    void apply_transparency(TileTransparency mode, SDL_Surface* source_image, bool blank);
    // True when pixels were cut from source_image into the surface.
    bool make_collision_surface(TileCollisionMode mode, SDL_Surface* source_image);
    // cut: whether the surface holds pixels cut from an image, which take
    // their alpha from their colour; otherwise it is all 0 or all ones.
    void rebuild_collision_mask(bool cut);
    void free_transformed();  // frees the cached transformed masks
};

}  // namespace qrv2
