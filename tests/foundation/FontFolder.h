// Test support for fonts: SDL video and SDL_ttf started on their dummy
// drivers, a temporary working folder whose fonts/ holds the free TrueType
// font as "free.ttf", generated bitmap strips, and raw pixel access.
#pragma once

#include "foundation/SurfacePtr.h"
#include "tests/support/TempDir.h"
#include "tests/support/image_files.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace qrv2::test {

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// The pixel of a 32-bit surface of the system's layout (blue, green, red,
// alpha from byte 0).
inline Rgba pixel_at(const SDL_Surface* surface, int x, int y)
{
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    return Rgba{p[2], p[1], p[0], p[3]};
}

inline void set_pixel(SDL_Surface* surface, int x, int y, Rgba c)
{
    Uint8* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    p[0] = Uint8(c.b);
    p[1] = Uint8(c.g);
    p[2] = Uint8(c.r);
    p[3] = Uint8(c.a);
}

// A w by h 32-bit surface of the system's layout filled with one colour.
inline SDL_Surface* make_surface(int w, int h, Rgba fill = {0, 0, 0, 0})
{
    SDL_Surface* s =
        SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) set_pixel(s, x, y, fill);
    return s;
}

// Same size and the same bytes in every pixel.
inline bool same_pixels(const SDL_Surface* a, const SDL_Surface* b)
{
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch, a->w * 4) != 0)
            return false;
    return true;
}

using Surface = SurfacePtr;

class FontFolder : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        ASSERT_EQ(TTF_Init(), 0);
        std::filesystem::create_directories(dir.file("fonts"));
        std::filesystem::copy_file(QRV2_FREE_FONT, dir.file("fonts/free.ttf"));
        work = std::make_unique<WorkingDir>(dir.path());
    }
    void TearDown() override
    {
        work.reset();
        TTF_Quit();
        SDL_Quit();
    }

    // Writes fonts/<name> as a width by height 24-bit image, a BMP unless
    // asked otherwise; paint(x, y) gives each pixel's colour (alpha unused).
    void write_image(const std::string& name, int width, int height,
                     const std::function<Rgba(int x, int y)>& paint,
                     ImageFormat format = ImageFormat::bmp)
    {
        Surface image(SDL_CreateRGBSurface(0, width, height, 24, 0xFF0000, 0xFF00, 0xFF, 0));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < image->w; ++x) {
                Rgba c = paint(x, y);
                Uint8* p = static_cast<Uint8*>(image->pixels) + y * image->pitch + x * 3;
                p[0] = Uint8(c.b);
                p[1] = Uint8(c.g);
                p[2] = Uint8(c.r);
            }
        }
        ASSERT_TRUE(save_image(image.get(), dir.file("fonts/" + name), format));
    }

    // A strip whose every glyph is a solid block, opaque, coloured by its
    // code: red = code, green = 100, blue = 200.
    void write_block_strip(const std::string& name, int cell, int height,
                           ImageFormat format = ImageFormat::bmp)
    {
        write_image(name, 256 * cell, height, [cell](int x, int) {
            int index = x / cell;
            if (index % 2) return Rgba{255, 255, 255, 0};
            return Rgba{index / 2, 100, 200, 0};
        }, format);
    }

    TempDir dir;
    std::unique_ptr<WorkingDir> work;
};

}  // namespace qrv2::test
