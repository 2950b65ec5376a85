// One image file of a game, loaded as a 32-bit surface. Tiles are cut out of
// tile sources and name them by their path.
#pragma once

#include "foundation/SurfacePtr.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <string>

namespace qrv2 {

class FolderListing;

// An image file with its path. Owned by the game's list of tile sources; owns
// its image and its path. Every tile cut from it points at the path text, so
// the path is never replaced while tiles refer to it.
class TileSource {
public:
    // Construction
    TileSource();  // no image, no path (the game file reader's start)
    // Keeps the path unchanged (capitals and backslashes included) and loads
    // the image; a file that does not load leaves no image.
    explicit TileSource(const char* path);
    ~TileSource();
    TileSource(const TileSource&) = delete;
    TileSource& operator=(const TileSource&) = delete;

    // The game file record: the path as one token on a line
    bool save(std::FILE* file) const;  // always true
    // Reads the path into an empty tile source, lower-cased with backslashes
    // turned into slashes, and loads the image from it; false only when no
    // token could be read. True whether or not the image loaded.
    bool load(std::FILE* file);
    // The two steps of load, for the game file reader, which drops a source
    // whose path it already has before anything is made of it and lists
    // each folder once for all its sources (listing, when given), and for
    // the tiles, which name their source by such a path. read_path_field
    // reads the field into written (as in the file) and normalised (the
    // form a source holds, up to a zero byte), reusing their storage: a file
    // may hold a great many of them. A file that does not load leaves no
    // image and one line on the standard error stream, naming the path as
    // written (written, else the path) and as looked for.
    static bool read_path_field(std::FILE* file, std::string& written, std::string& normalised);
    void load_image(FolderListing* listing = nullptr, const char* written = nullptr);

    // Names: byte for byte
    bool has_name(const char* text) const;
    bool same_name(const TileSource& other) const;

    SurfacePtr image;      // 32 bits, alpha mask 0xff000000, per-surface alpha off; may be null
    char* path = nullptr;  // owned (new[]), may be null
};

// The tile source path form of the game file: ASCII capitals lowered and
// backslashes turned into slashes.
void normalise_tile_path(char* path);

}  // namespace qrv2
