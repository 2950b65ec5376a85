#include "model/records/TileSource.h"

#include "foundation/drawing.h"
#include "foundation/paths.h"
#include "foundation/text.h"

#include <cstring>
#include <string>

namespace qrv2 {

void normalise_tile_path(char* path)
{
    if (!path) return;
    for (char* p = path; *p; ++p) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
        if (*p == '\\') *p = '/';
    }
}

TileSource::TileSource() = default;

TileSource::TileSource(const char* path) : path(copy_text(path)) { load_image(); }

TileSource::~TileSource() { free_text(path); }

bool TileSource::save(std::FILE* file) const
{
    // A path-less source still writes a token, so the record after it stays
    // in its place; a path with blanks is quoted so that it reads back whole.
    std::fprintf(file, "%s\n", token_or_quoted(path).c_str());
    return true;
}

bool TileSource::load(std::FILE* file)
{
    std::string written, normalised;
    if (!read_path_field(file, written, normalised)) return false;
    replace_text(&path, normalised.c_str());
    load_image(nullptr, written.c_str());
    return true;
}

bool TileSource::read_path_field(std::FILE* file, std::string& written, std::string& normalised)
{
    if (!read_token_or_quoted(file, written)) return false;
    normalised.assign(written.c_str());
    normalise_tile_path(normalised.data());
    return true;
}

bool TileSource::has_name(const char* text) const
{
    return path && text && std::strcmp(path, text) == 0;
}

bool TileSource::same_name(const TileSource& other) const { return has_name(other.path); }

void TileSource::load_image(FolderListing* listing, const char* written)
{
    image.reset();
    if (!path) return;
    bool found;
    std::string file = resolve_path(path, listing, &found);
    // A path of the game's may name a FIFO, which is never waited on.
    SurfacePtr loaded(found ? load_regular_image(file.c_str()) : nullptr);
    if (!loaded) {
        // The game goes on with blank tiles; without this line a missing
        // image would show only as a black screen. The path is the file's
        // own bytes, which a terminal would take as its controls.
        std::fprintf(stderr, "The tile source image %s does not load (looked for %s).\n",
                     printable_text(written ? written : path).c_str(),
                     printable_text(file).c_str());
        return;
    }
    image.reset(create_surface(SDL_HWSURFACE, loaded->w, loaded->h, true));
    if (image) {
        SDL_SetAlpha(image.get(), 0, 255);
        SDL_BlitSurface(loaded.get(), nullptr, image.get(), nullptr);
    }
}

}  // namespace qrv2
