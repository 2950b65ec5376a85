/*
 * Writes test images byte by byte in PNG, TGA and PCX from a pixel callback, and makes and checks
 * the picture that tests load back. save_image converts any surface into one fixed 32-bit layout
 * and hands the writers a lambda that reads it, so each writer's channel 0 is always red.
 * make_picture and shows_picture both derive every colour from picture_rgb, which is what lets a
 * picture written in one format be checked after loading through another.
 */
#include "tests/support/image_files.h"

#include "foundation/SurfacePtr.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace qrv2::test {

namespace {

const int picture_w = 6, picture_h = 4;

// 0xRRGGBB of the picture at (x, y).
std::uint32_t picture_rgb(int x, int y)
{
    // The mask keeps each channel in 0..255. For example, (0, 0) gives 0x055AFA, and (5, 3) gives
    // r 223, g 284 & 0xff = 28, b 66, so 0xDF1C42.
    const std::uint32_t r = (37 * x + 11 * y + 5) & 0xff;
    const std::uint32_t g = (90 + 53 * y + 7 * x) & 0xff;
    const std::uint32_t b = (250 - 29 * x - 13 * y) & 0xff;
    return r << 16 | g << 8 | b;
}

// One pixel's red, green, blue and alpha as 0xAABBGGRR.
using PixelOf = std::function<std::uint32_t(int x, int y)>;

void put16le(std::string& out, int v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void put32be(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// Index 0 is the lowest byte, so in the 0xAABBGGRR layout 0 is red and 3 is alpha.
char channel(std::uint32_t pixel, int i) { return static_cast<char>((pixel >> (8 * i)) & 0xff); }

std::string png_bytes(int w, int h, const PixelOf& pixel)
{
    std::string file = "\x89PNG\r\n\x1a\n";
    // Length, type, data, then the CRC of type and data.
    auto chunk = [&](const char* type, const std::string& data) {
        // The length counts only the data, while the CRC also covers the four type bytes, so both
        // are built from one body string.
        put32be(file, static_cast<std::uint32_t>(data.size()));
        std::string body = type + data;
        file += body;
        put32be(file, static_cast<std::uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                static_cast<uInt>(body.size()))));
    };
    std::string header;
    put32be(header, static_cast<std::uint32_t>(w));
    put32be(header, static_cast<std::uint32_t>(h));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
    chunk("IHDR", header);
    std::string rows;
    for (int y = 0; y < h; ++y) {
        // Each row is one filter byte plus 4w channel bytes: 6 × 4 + 1 = 25 bytes per row, 100 for
        // the whole picture.
        rows += '\0';  // no filter
        for (int x = 0; x < w; ++x)
            for (int i = 0; i < 4; ++i) rows += channel(pixel(x, y), i);
    }
    // compressBound sizes the buffer for the worst case, and the resize below trims it to the
    // length compress reports.
    uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packed_size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
             reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()));
    packed.resize(packed_size);
    chunk("IDAT", packed);
    chunk("IEND", "");
    return file;
}

std::string tga_bytes(int w, int h, const PixelOf& pixel)
{
    // The header is 3 + 9 + 2 + 2 + 1 + 1 = 18 bytes before the pixels.
    std::string file("\0\0\x02", 3);  // no id, no colour map, true colour
    file += std::string(9, '\0');     // colour map and origin
    put16le(file, w);
    put16le(file, h);
    file += '\x18';  // 24 bits
    file += '\x20';  // the top row first
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int i : {2, 1, 0}) file += channel(pixel(x, y), i);
    return file;
}

std::string pcx_bytes(int w, int h, const PixelOf& pixel)
{
    // The header fields add up to 4 + 8 + 4 + 48 + 1 + 1 + 2 + 2 + 58 = 128 bytes.
    std::string file("\x0a\x05\x01\x08", 4);  // ZSoft, version 5, run-length, 8 bits
    put16le(file, 0);
    put16le(file, 0);
    put16le(file, w - 1);
    put16le(file, h - 1);
    put16le(file, 72);
    put16le(file, 72);
    file += std::string(48, '\0');  // no 16-colour palette
    file += '\0';
    file += '\x03';  // red, green and blue planes
    put16le(file, w);
    put16le(file, 1);
    file += std::string(58, '\0');
    // Every byte a run of one; a byte that looks like a count needs its own.
    for (int y = 0; y < h; ++y) {
        // Each scanline holds all of the red bytes, then all of the green, then all of the blue.
        for (int i = 0; i < 3; ++i) {
            for (int x = 0; x < w; ++x) {
                const char byte = channel(pixel(x, y), i);
                // A byte of 0xC0 or above would be read as a count, so it is preceded by 0xC1, a
                // run of one. For example, red 223 is written as C1 DF.
                if (static_cast<unsigned char>(byte) >= 0xc0) file += '\xc1';
                file += byte;
            }
        }
    }
    return file;
}

}  // namespace

bool save_image(SDL_Surface* surface, const std::string& path, ImageFormat format)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // BMP is the only format written by SDL itself.
    if (format == ImageFormat::bmp) return SDL_SaveBMP(surface, path.c_str()) == 0;
    // Read through a copy of one known layout: red in the lowest byte.
    SurfacePtr layout(SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xff, 0xff00, 0xff0000,
                                           0xff000000));
    if (!layout) return false;
    SurfacePtr rgba(SDL_ConvertSurface(surface, layout->format, SDL_SWSURFACE));
    if (!rgba) return false;
    const PixelOf pixel = [&rgba](int x, int y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    };
    const int w = surface->w, h = surface->h;
    const std::string bytes = format == ImageFormat::png   ? png_bytes(w, h, pixel)
                              : format == ImageFormat::tga ? tga_bytes(w, h, pixel)
                                                           : pcx_bytes(w, h, pixel);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // flush returns the stream, so a failed write or open gives false.
    return bool(out.flush());
}

SDL_Surface* make_picture()
{
    SDL_Surface* picture =
        SDL_CreateRGBSurface(SDL_SWSURFACE, picture_w, picture_h, 24, 0xff0000, 0xff00, 0xff, 0);
    for (int y = 0; y < picture_h; ++y) {
        for (int x = 0; x < picture_w; ++x) {
            const std::uint32_t rgb = picture_rgb(x, y);
            SDL_Rect one = {static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
            // Each pixel is filled as a 1x1 rectangle through SDL_MapRGB, so the colours come out
            // correctly whatever the surface's masks are.
            SDL_FillRect(picture, &one,
                         SDL_MapRGB(picture->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb)));
        }
    }
    return picture;
}

testing::AssertionResult shows_picture(SDL_Surface* surface)
{
    if (!surface) return testing::AssertionFailure() << "no surface";
    if (surface->w != picture_w || surface->h != picture_h)
        return testing::AssertionFailure() << "size " << surface->w << " by " << surface->h;
    SDL_LockSurface(surface);
    testing::AssertionResult result = testing::AssertionSuccess();
    const int bytes = surface->format->BytesPerPixel;
    // Both loops stop at the first failure, so the message names only that pixel.
    for (int y = 0; y < picture_h && result; ++y) {
        for (int x = 0; x < picture_w && result; ++x) {
            const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch +
                            x * bytes;
            std::uint32_t value = 0;
            std::memcpy(&value, p, static_cast<size_t>(bytes));
            // On a big-endian machine, a 1- to 3-byte pixel lands in the high bytes of value. For
            // 3 bytes, shifting right by 8 brings it into the low bytes that SDL_GetRGB expects.
            if (SDL_BYTEORDER == SDL_BIG_ENDIAN) value >>= 8 * (4 - bytes);
            Uint8 r, g, b;
            SDL_GetRGB(value, surface->format, &r, &g, &b);
            const std::uint32_t rgb = std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
            if (rgb != picture_rgb(x, y))
                result = testing::AssertionFailure()
                         << "pixel (" << x << ", " << y << ") is 0x" << std::hex << rgb
                         << ", not 0x" << picture_rgb(x, y);
        }
    }
    SDL_UnlockSurface(surface);
    return result;
}

}  // namespace qrv2::test
