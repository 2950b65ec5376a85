// Image files in the formats that SDL_image reads, written by the tests from
// surfaces of their own, so that no image is checked in.
#pragma once

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace qrv2::test {

enum class ImageFormat { bmp, png, tga, pcx };

// Writes the surface's pixels at path (folders made as needed): BMP through
// SDL; PNG as 8-bit RGBA with the surface's alpha (opaque without one); TGA
// as uncompressed 24-bit true colour from the top row down; PCX as three
// run-length encoded 8-bit planes. False when it cannot be written.
bool save_image(SDL_Surface* surface, const std::string& path, ImageFormat format);

// A file of every format, named as a game names it: SDL_image knows a TGA by
// its extension alone, in either case.
struct ImageFile {
    const char* name;
    ImageFormat format;
};
inline constexpr ImageFile image_files[] = {
    {"picture.bmp", ImageFormat::bmp}, {"picture.png", ImageFormat::png},
    {"picture.tga", ImageFormat::tga}, {"Upper.TGA", ImageFormat::tga},
    {"picture.pcx", ImageFormat::pcx},
};

// A small opaque picture whose neighbouring pixels all differ, with channels
// above 0xC0 too (PCX marks runs with those); the caller frees it.
SDL_Surface* make_picture();
// Whether surface, of any pixel layout, has the picture's size and colours
// (alpha aside); the first pixel that differs says why not.
testing::AssertionResult shows_picture(SDL_Surface* surface);

}  // namespace qrv2::test
