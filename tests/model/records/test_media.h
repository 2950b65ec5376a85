// Pictures and sounds that the record tests make for themselves, and the SDL
// set-up they need.
#pragma once

#include <SDL/SDL.h>

#include <functional>
#include <string>

namespace qrv2::test {

// SDL video on the dummy driver with a small 32-bit screen, so that the
// display-format conversions work; shut down when the guard ends.
class VideoGuard {
public:
    VideoGuard();
    ~VideoGuard();
    VideoGuard(const VideoGuard&) = delete;
    VideoGuard& operator=(const VideoGuard&) = delete;
};

// SDL audio on the dummy driver with the mixer opened.
class AudioGuard {
public:
    AudioGuard();
    ~AudioGuard();
    AudioGuard(const AudioGuard&) = delete;
    AudioGuard& operator=(const AudioGuard&) = delete;
    bool opened = false;
};

// A 32-bit software surface without alpha, filled with one colour.
SDL_Surface* make_surface(int w, int h, Uint8 r, Uint8 g, Uint8 b);
void set_rgb(SDL_Surface* surface, int x, int y, Uint8 r, Uint8 g, Uint8 b);
// Red, green, blue and alpha of one pixel (alpha 255 for a surface without).
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};
Rgba pixel_at(SDL_Surface* surface, int x, int y);
std::ostream& operator<<(std::ostream& out, const Rgba& c);

// The 48 by 16 strip of a tile: picture, grey transparency, collision.
//  picture (x 0..15): pure black in columns 0..3, else (100 + 8x, 50 + 8y, 30)
//  grey    (x 16..31): column i grey 16 * i (column 0 pure black)
//  collision (x 32..47): black in columns 0..7, white in columns 8..15
Rgba strip_picture_colour(int x, int y);
SDL_Surface* make_tile_strip();
// Saves a surface as a BMP file at path (folders made as needed).
void save_bmp(SDL_Surface* surface, const std::string& path);
// Writes a w by h PNG file with an alpha channel (8 bits a channel) at path,
// each pixel's colour from colour(x, y).
void save_png(const std::string& path, int w, int h,
              const std::function<Rgba(int x, int y)>& colour);
// A short 16-bit mono WAV of a few samples.
std::string wav_bytes();

}  // namespace qrv2::test
