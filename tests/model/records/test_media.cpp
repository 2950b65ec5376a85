/*
 * Builds the SDL state, pictures and sound data that the record tests use. Each guard starts its
 * SDL subsystem in the constructor and shuts it down in the destructor, so a test keeps one alive
 * for its whole body. Surfaces returned by make_surface and make_tile_strip belong to the caller,
 * who must free them. set_rgb and pixel_at write and read single pixels, save_bmp and save_png
 * turn pictures into files, and wav_bytes returns a whole WAV file held in memory.
 */
#include "tests/model/records/test_media.h"

#include "tests/support/image_files.h"

#include <SDL/SDL_mixer.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace qrv2::test {

VideoGuard::VideoGuard()
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Sets a 64 by 64, 32-bit software video mode so that conversions to the display format have a
    // screen to match.
    SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE);
}

VideoGuard::~VideoGuard() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

AudioGuard::AudioGuard()
{
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    // opened is true only when the mixer accepted 22050 Hz, signed 16-bit little-endian, mono and
    // 512-sample chunks.
    opened = Mix_OpenAudio(22050, AUDIO_S16LSB, 1, 512) == 0;
}

AudioGuard::~AudioGuard()
{
    // The mixer is closed only if it was opened, which keeps a failed open from being undone.
    if (opened) Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SDL_Surface* make_surface(int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    // All masks are zero, so SDL picks its default 32-bit layout and the surface has no alpha
    // channel.
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0, 0, 0, 0);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
    return surface;
}

void set_rgb(SDL_Surface* surface, int x, int y, Uint8 r, Uint8 g, Uint8 b)
{
    // SDL_Rect coordinates are Sint16, so the casts narrow x and y.
    SDL_Rect one = {static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
    SDL_FillRect(surface, &one, SDL_MapRGB(surface->format, r, g, b));
}

Rgba pixel_at(SDL_Surface* surface, int x, int y)
{
    SDL_LockSurface(surface);
    // The row start uses pitch, which can be larger than w * 4, and the read that follows assumes
    // 4 bytes per pixel.
    const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    SDL_UnlockSurface(surface);
    Uint8 r, g, b, a;
    SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

Rgba strip_picture_colour(int x, int y)
{
    if (x < 4) return {0, 0, 0, 255};
    // For example, x = 4, y = 0 gives (132, 50, 30), and the largest case, x = y = 15, gives (220,
    // 170, 30), which still fits in a byte.
    return {100 + 8 * x, 50 + 8 * y, 30, 255};
}

SDL_Surface* make_tile_strip()
{
    SDL_Surface* strip = make_surface(48, 16, 0, 0, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            Rgba c = strip_picture_colour(x, y);
            set_rgb(strip, x, y, c.r, c.g, c.b);
            // Grey steps by 16 per column, so column 15 is 240 and column 0 is black.
            set_rgb(strip, 16 + x, y, 16 * x, 16 * x, 16 * x);
            Uint8 white = x < 8 ? 0 : 255;
            set_rgb(strip, 32 + x, y, white, white, white);
        }
    }
    return strip;
}

void save_bmp(SDL_Surface* surface, const std::string& path)
{
    // The parent folders are created first so that saving to a path under new folders can succeed.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_SaveBMP(surface, path.c_str());
}

void save_png(const std::string& path, int w, int h,
              const std::function<Rgba(int x, int y)>& colour)
{
    // The masks put alpha in the top byte, followed by red, green and blue, so each pixel keeps
    // its own alpha.
    SDL_Surface* image =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xff0000, 0xff00, 0xff, 0xff000000);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgba c = colour(x, y);
            SDL_Rect one = {static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
            SDL_FillRect(image, &one,
                         SDL_MapRGBA(image->format, Uint8(c.r), Uint8(c.g), Uint8(c.b), Uint8(c.a)));
        }
    }
    save_image(image, path, ImageFormat::png);
    SDL_FreeSurface(image);
}

std::string wav_bytes()
{
    const int rate = 22050;
    const int count = 256;
    std::string bytes;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto put16 = [&](std::uint16_t v) {
        bytes += static_cast<char>(v & 0xff);
        bytes += static_cast<char>(v >> 8);
    };
    bytes += "RIFF";
    // The RIFF size is 36 header bytes after this field plus the 512 data bytes (256 samples of 2
    // bytes each).
    put32(36 + count * 2);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(rate);
    // Byte rate is 22050 * 2 = 44100 and the block align is 2, which matches one 16-bit channel.
    put32(rate * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(count * 2);
    // A sawtooth that rises 0, 1000, ..., 31000 and repeats every 32 samples, so every value is a
    // positive int16.
    for (int i = 0; i < count; ++i) put16(static_cast<std::uint16_t>((i % 32) * 1000));
    return bytes;
}

}  // namespace qrv2::test
