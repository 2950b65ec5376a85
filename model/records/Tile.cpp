#include "model/records/Tile.h"

#include "foundation/CollisionMask.h"
#include "foundation/SurfacePtr.h"
#include "foundation/drawing.h"
#include "foundation/pixel_loop.h"
#include "foundation/text.h"
#include "foundation/waves.h"
#include "model/records/Game.h"
#include "model/records/TileSource.h"

#include <SDL/SDL_rotozoom.h>

#include <string>
#include <utility>

namespace qrv2 {

namespace {

double to_degrees(float angle) { return angle * 180 / 3.141592654; }

// A surface of the tile's size; null for an empty rectangle (a 0 read from a
// file), as for one too large for SDL, so that such a tile has no picture and
// no collision data rather than surfaces without pixels.
SurfacePtr tile_surface(Uint32 flags, int w, int h, bool with_alpha)
{
    if (w == 0 || h == 0) return nullptr;
    return SurfacePtr(create_surface(flags, w, h, with_alpha));
}

// SDL clears a new surface in main memory, so a just-made one holds all 0;
// one in video memory may hold anything.
bool clear_when_new(const SDL_Surface* surface)
{
    return surface && !(surface->flags & SDL_HWSURFACE);
}

// Null for an empty surface (a rectangle of width or height 0 read from a
// file), which has no pixels to transform.
SurfacePtr rotozoom(SDL_Surface* surface, float scale, float angle, int smoothing)
{
    if (!surface || surface->w == 0 || surface->h == 0) return nullptr;
    return SurfacePtr(rotozoomSurface(surface, to_degrees(angle), scale, smoothing));
}

void blit_at(SDL_Surface* surface, SDL_Surface* target, int x, int y)
{
    if (!surface || !target) return;
    SDL_Rect place;
    place.x = static_cast<Sint16>(x);
    place.y = static_cast<Sint16>(y);
    place.w = static_cast<Uint16>(surface->w);
    place.h = static_cast<Uint16>(surface->h);
    SDL_BlitSurface(surface, nullptr, target, &place);
}

// Blits a temporary surface, which then goes (null is allowed).
void blit_and_free(SurfacePtr surface, SDL_Surface* target, int x, int y)
{
    blit_at(surface.get(), target, x, y);
}

// Alpha 255 on every pixel of a 32-bit surface with an alpha channel. A
// picture cut from an image with an alpha channel can carry alpha 0: the
// plain blit ignores it, but the scaled, turned and recoloured copies blend
// with it and would vanish.
QRV2_PIXEL_LOOP void make_opaque(SDL_Surface* surface)
{
    if (surface->format->BytesPerPixel != 4 || surface->format->Amask == 0) return;
    if (SDL_LockSurface(surface) != 0) return;
    // The mask and the sizes in locals: read through the surface they were
    // loaded again for every pixel.
    const Uint32 alpha = surface->format->Amask;
    const int w = surface->w;
    const int h = surface->h;
    Uint8* const first_row = static_cast<Uint8*>(surface->pixels);
    for (int row = 0; row < h; ++row) {
        Uint32* pixels = reinterpret_cast<Uint32*>(first_row + row * surface->pitch);
        for (int column = 0; column < w; ++column) pixels[column] |= alpha;
    }
    SDL_UnlockSurface(surface);
}

// The per-surface alpha of an effect layer: factor percent of 255.
Uint8 effect_alpha(int factor)
{
    long long alpha = static_cast<long long>(factor) * 255 / 100;
    if (alpha < 0) alpha = 0;
    if (alpha > 255) alpha = 255;
    return static_cast<Uint8>(alpha);
}

// The reflection layer for a tile of w by h drawn at y on target: the wave
// image of what target shows above y, black when y is in the upper half.
SurfacePtr reflection_layer(int w, int h, int y, SDL_Surface* target, int kh, int kv, int oh,
                            int ov, int wave_height, int centre_x, int centre_y)
{
    SurfacePtr layer(create_surface(SDL_HWSURFACE, w, h, false));
    if (!layer) return nullptr;
    if (target && y > target->h / 2) {
        draw_reflection(target, y, layer.get(), kh != 0 ? kh * 6.5f : 3250,
                        kv != 0 ? kv * 6.5f : 6500, oh * 6.5f, ov * 6.5f,
                        static_cast<float>(wave_height), centre_x, centre_y);
    } else {
        SDL_FillRect(layer.get(), nullptr, 0);
    }
    return layer;
}

// The refraction layer: the wave view of target behind the tile's place.
SurfacePtr refraction_layer(int x, int y, int w, int h, SDL_Surface* target, int distance, int kh,
                            int kv, int oh, int ov, int wave_height)
{
    SurfacePtr layer(create_surface(SDL_HWSURFACE, w, h, false));
    if (!layer) return nullptr;
    SDL_Rect area;
    area.x = static_cast<Sint16>(x);
    area.y = static_cast<Sint16>(y);
    area.w = static_cast<Uint16>(w);
    area.h = static_cast<Uint16>(h);
    draw_refraction(target, area, layer.get(), distance / 100.0f, kh != 0 ? kh / 100.0f : 16,
                    kv != 0 ? kv / 100.0f : 8, oh / 100.0f, ov / 100.0f,
                    static_cast<float>(wave_height));
    return layer;
}

void blend_and_free(SurfacePtr layer, SDL_Surface* target, int x, int y, int factor)
{
    if (!layer) return;
    SDL_SetAlpha(layer.get(), SDL_SRCALPHA, effect_alpha(factor));
    blit_and_free(std::move(layer), target, x, y);
}

}  // namespace

Tile::Tile() = default;

Tile::Tile(int x, int y, int w, int h, SDL_Surface* source_image, const char* source_path)
    : x(static_cast<Sint16>(x)), y(static_cast<Sint16>(y)), w(static_cast<Uint16>(w)),
      h(static_cast<Uint16>(h)), source_path(source_path)
{
    picture = tile_surface(SDL_HWSURFACE, this->w, this->h, true);
    if (picture) {
        SDL_Rect from = region();
        if (source_image) SDL_BlitSurface(source_image, &from, picture.get(), nullptr);
    }
    apply_transparency(TileTransparency::OPAQUE, source_image,
                       !source_image && clear_when_new(picture.get()));
    collision_surface = tile_surface(0, this->w, this->h, true);
    rebuild_collision_mask(false);
}

Tile::~Tile() = default;
Tile::Tile(Tile&& other) noexcept = default;
Tile& Tile::operator=(Tile&& other) noexcept = default;

bool Tile::save(std::FILE* file) const
{
    // A tile read with a path that no tile source had still has that path to
    // write, so the record reads back the same.
    std::fprintf(file, "%s\n", token_or_quoted(path()).c_str());
    std::fprintf(file, "%i %i %i %i\n", x, y, w, h);
    std::fprintf(file, "%i %i\n", static_cast<int>(transparency),
                 static_cast<int>(collision_mode));
    return true;
}

bool Tile::load(std::FILE* file, const Game* game)
{
    picture = nullptr;
    source_path = nullptr;
    std::string token, normalised;
    if (!TileSource::read_path_field(file, token, normalised)) return false;
    int numbers[6];
    for (int& number : numbers)
        if (!read_int(file, &number)) return false;
    x = static_cast<Sint16>(numbers[0]);
    y = static_cast<Sint16>(numbers[1]);
    w = static_cast<Uint16>(numbers[2]);
    h = static_cast<Uint16>(numbers[3]);
    transparency = static_cast<TileTransparency>(numbers[4]);
    collision_mode = static_cast<TileCollisionMode>(numbers[5]);

    TileSource* source = nullptr;
    if (game) {
        List<TileSource> sources(game->tile_sources);
        TileSource* candidate;
        while (!source && sources.next_item(&candidate))
            if (candidate->has_name(normalised.c_str())) source = candidate;
    }
    SDL_Surface* source_image = nullptr;
    if (source) {
        source_path = source->path;
        source_image = source->image.get();
    } else {
        read_path.reset(copy_text(token.c_str()));
    }

    picture = tile_surface(SDL_HWSURFACE, w, h, true);
    if (picture) {
        SDL_SetAlpha(picture.get(), 0, 255);
        SDL_Rect from = region();
        if (source_image) SDL_BlitSurface(source_image, &from, picture.get(), nullptr);
    }
    // Without an image the new picture is as SDL made it.
    apply_transparency(transparency, source_image,
                       !source_image && clear_when_new(picture.get()));
    set_collision_mode(collision_mode, source_image);
    return true;
}

int Tile::width() const { return picture ? picture->w : w; }

int Tile::height() const { return picture ? picture->h : h; }

const char* Tile::path() const { return source_path ? source_path : read_path.get(); }

SDL_Rect Tile::region() const
{
    SDL_Rect rect;
    rect.x = x;
    rect.y = y;
    rect.w = w;
    rect.h = h;
    return rect;
}

void Tile::set_transparency(TileTransparency mode, SDL_Surface* source_image)
{
    apply_transparency(mode, source_image, false);
}

void Tile::apply_transparency(TileTransparency mode, SDL_Surface* source_image, bool blank)
{
    transparency = mode;
    if (!picture) return;
    // A blank picture is all black: opaque it is all alpha, which one fill
    // writes, and black keeps alpha 0.
    switch (mode) {
    case TileTransparency::OPAQUE:
        SDL_SetAlpha(picture.get(), 0, 255);
        if (blank) SDL_FillRect(picture.get(), nullptr, picture->format->Amask);
        else make_opaque(picture.get());
        break;
    case TileTransparency::AUTOMATIC:
        SDL_SetAlpha(picture.get(), SDL_SRCALPHA, 255);
        if (!blank) surface_alpha_from_black(picture.get());
        break;
    case TileTransparency::BITMAP:
        SDL_SetAlpha(picture.get(), SDL_SRCALPHA, 255);
        if (source_image) surface_alpha_from_surface(picture.get(), source_image, x + w, y);
        break;
    default:
        break;
    }
}

void Tile::set_collision_mode(TileCollisionMode mode, SDL_Surface* source_image)
{
    collision_mode = mode;
    if (mode < TileCollisionMode::NONE || mode > TileCollisionMode::TRANSPARENCY) return;
    rebuild_collision_mask(make_collision_surface(mode, source_image));
}

bool Tile::make_collision_surface(TileCollisionMode mode, SDL_Surface* source_image)
{
    const bool fresh = !collision_surface;
    if (fresh) collision_surface = tile_surface(SDL_HWSURFACE, w, h, true);
    if (!collision_surface) return false;
    // Filling a cleared one with 0 again would only walk its pixels once more.
    const bool cleared = fresh && clear_when_new(collision_surface.get());
    if (mode == TileCollisionMode::FULL || !cleared)
        SDL_FillRect(collision_surface.get(), nullptr,
                     mode == TileCollisionMode::FULL ? 0xffffffff : 0);
    if ((mode == TileCollisionMode::BITMAP || mode == TileCollisionMode::TRANSPARENCY) &&
        source_image) {
        SDL_Rect from = region();
        from.x = static_cast<Sint16>(x + (mode == TileCollisionMode::BITMAP ? 2 : 1) * w);
        SDL_BlitSurface(source_image, &from, collision_surface.get(), nullptr);
        return true;
    }
    return false;
}

void Tile::rebuild_collision_mask(bool cut)
{
    if (!collision_surface) return;
    // A surface all 0 or all ones, as one that nothing was cut into, keeps
    // its pixels here.
    if (cut) surface_alpha_from_black(collision_surface.get());
    collision_mask.reset(cut ? collision_mask_create(collision_surface.get())
                             : collision_mask_create_uniform(collision_surface.get()));
    // Transformed masks of the old collision data would be stale.
    free_transformed();
}

void Tile::free_transformed()
{
    for (TransformedMask& entry : transformed) entry = TransformedMask();
}

void Tile::draw(int x, int y, SDL_Surface* target) const { blit_at(picture.get(), target, x, y); }

void Tile::draw_shaded(int x, int y, SDL_Surface* target, int factor, int r, int g, int b,
                       int a) const
{
    if (!picture) return;
    SurfacePtr copy(SDL_DisplayFormatAlpha(picture.get()));
    surface_tint(copy.get(), factor / 100.0f, r, g, b, a, nullptr);
    blit_and_free(std::move(copy), target, x, y);
}

void Tile::draw_bicolor(int x, int y, SDL_Surface* target, int factor, int r1, int g1, int b1,
                        int a1, int r2, int g2, int b2, int a2) const
{
    if (!picture) return;
    SurfacePtr copy(SDL_DisplayFormatAlpha(picture.get()));
    surface_bicolor(copy.get(), factor / 100.0f, r1, g1, b1, a1, r2, g2, b2, a2, nullptr);
    blit_and_free(std::move(copy), target, x, y);
}

void Tile::draw_rotated(int x, int y, SDL_Surface* target, float scale, float angle) const
{
    blit_and_free(rotozoom(picture.get(), scale, angle, SMOOTHING_ON), target, x, y);
}

void Tile::draw_shaded_rotated(int x, int y, SDL_Surface* target, float scale, float angle,
                               int factor, int r, int g, int b, int a) const
{
    SurfacePtr copy = transformed_picture(scale, angle);
    surface_tint(copy.get(), factor / 100.0f, r, g, b, a, nullptr);
    blit_and_free(std::move(copy), target, x, y);
}

SurfacePtr Tile::transformed_picture(float scale, float angle) const
{
    return rotozoom(picture.get(), scale, angle, SMOOTHING_ON);
}

void Tile::draw_shaded_transformed(SDL_Surface* transformed, int x, int y, SDL_Surface* target,
                                   int factor, int r, int g, int b, int a)
{
    if (!transformed) return;
    // No shade leaves every pixel as it is: the picture itself is drawn.
    if (factor == 0) {
        blit_at(transformed, target, x, y);
        return;
    }
    SurfacePtr copy(SDL_ConvertSurface(transformed, transformed->format, transformed->flags));
    surface_tint(copy.get(), factor / 100.0f, r, g, b, a, nullptr);
    blit_and_free(std::move(copy), target, x, y);
}

void Tile::draw_bicolor_rotated(int x, int y, SDL_Surface* target, float scale, float angle,
                                int factor, int r1, int g1, int b1, int a1, int r2, int g2, int b2,
                                int a2) const
{
    SurfacePtr copy = rotozoom(picture.get(), scale, angle, SMOOTHING_ON);
    surface_bicolor(copy.get(), factor / 100.0f, r1, g1, b1, a1, r2, g2, b2, a2, nullptr);
    blit_and_free(std::move(copy), target, x, y);
}

void Tile::draw_reflection(int x, int y, SDL_Surface* target, int kh, int kv, int oh, int ov,
                           int wave_height, int centre_x, int centre_y, int factor) const
{
    if (!picture) return;
    SurfacePtr layer = reflection_layer(picture->w, picture->h, y, target, kh, kv, oh, ov,
                                        wave_height, centre_x, centre_y);
    blit_at(picture.get(), target, x, y);
    blend_and_free(std::move(layer), target, x, y, factor);
}

void Tile::draw_reflection_rotated(int x, int y, SDL_Surface* target, float scale, float angle,
                                   int kh, int kv, int oh, int ov, int wave_height, int centre_x,
                                   int centre_y, int /*factor*/) const
{
    if (!picture) return;
    SurfacePtr layer = reflection_layer(picture->w, picture->h, y, target, kh, kv, oh, ov,
                                        wave_height, centre_x, centre_y);
    blit_and_free(rotozoom(layer.get(), scale, angle, SMOOTHING_ON), target, x, y);
}

void Tile::draw_refraction(int x, int y, SDL_Surface* target, int distance, int kh, int kv, int oh,
                           int ov, int wave_height, int factor) const
{
    if (!picture) return;
    SurfacePtr layer = refraction_layer(x, y, picture->w, picture->h, target, distance, kh, kv,
                                        oh, ov, wave_height);
    blit_at(picture.get(), target, x, y);
    blend_and_free(std::move(layer), target, x, y, factor);
}

void Tile::draw_refraction_rotated(int x, int y, SDL_Surface* target, float scale, float angle,
                                   int distance, int kh, int kv, int oh, int ov, int wave_height,
                                   int /*factor*/) const
{
    if (!picture) return;
    SurfacePtr layer = refraction_layer(x, y, picture->w, picture->h, target, distance, kh, kv,
                                        oh, ov, wave_height);
    blit_and_free(rotozoom(layer.get(), scale, angle, SMOOTHING_ON), target, x, y);
}

void Tile::draw_collision(int x, int y, SDL_Surface* target) const
{
    if (!picture) return;
    blit_at(collision_surface.get(), target, x, y);
}

void Tile::draw_collision_rotated(int x, int y, SDL_Surface* target, float scale,
                                  float angle) const
{
    if (!picture) return;
    blit_and_free(rotozoom(collision_surface.get(), scale, angle, SMOOTHING_OFF), target, x, y);
}

void Tile::draw_alpha(int x, int y, SDL_Surface* target)
{
    if (!picture) return;
    if (!alpha_image) {
        alpha_image.reset(create_surface(SDL_HWSURFACE, w, h, false));
        if (!alpha_image) return;
        SDL_LockSurface(picture.get());
        SDL_LockSurface(alpha_image.get());
        for (int row = 0; row < picture->h; ++row) {
            for (int column = 0; column < picture->w; ++column) {
                Uint8 r, g, b, a;
                SDL_GetRGBA(get_pixel(picture.get(), column, row), picture->format, &r, &g, &b, &a);
                put_pixel(alpha_image.get(), column, row, SDL_MapRGB(alpha_image->format, a, a, a));
            }
        }
        SDL_UnlockSurface(alpha_image.get());
        SDL_UnlockSurface(picture.get());
    }
    blit_at(alpha_image.get(), target, x, y);
}

CollisionMask* Tile::mask_for(float scale, float angle)
{
    if (scale == 1.0f && angle == 0) return collision_mask.get();
    // Least recently asked for last: a hit moves to the front, a new mask
    // pushes the oldest out.
    int slot = MASK_CACHE_SIZE - 1;
    for (int i = 0; i < MASK_CACHE_SIZE; ++i) {
        const TransformedMask& entry = transformed[i];
        if (entry.mask && entry.scale == scale && entry.angle == angle) {
            slot = i;
            break;
        }
    }
    TransformedMask found = std::move(transformed[slot]);
    if (!(found.mask && found.scale == scale && found.angle == angle)) {
        SurfacePtr copy = rotozoom(collision_surface.get(), scale, angle, SMOOTHING_OFF);
        found.mask.reset(collision_mask_create(copy.get()));
        found.scale = scale;
        found.angle = angle;
    }
    for (int i = slot; i > 0; --i) transformed[i] = std::move(transformed[i - 1]);
    transformed[0] = std::move(found);
    return transformed[0].mask.get();
}

}  // namespace qrv2
