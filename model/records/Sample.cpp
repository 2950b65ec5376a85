#include "model/records/Sample.h"

#include "foundation/paths.h"
#include "foundation/text.h"

#include <cstring>
#include <string>

namespace qrv2 {

Sample::Sample() = default;

Sample::Sample(const char* name, const char* path) : name(copy_text(name)), path(copy_text(path))
{
    load_sound();
}

Sample::~Sample()
{
    free_text(name);
    free_text(path);
    if (sound) Mix_FreeChunk(sound);
}

bool Sample::save(std::FILE* file) const
{
    std::fprintf(file, "%s\n", quoted(name).c_str());
    std::fprintf(file, "%s\n", quoted(path).c_str());
    return true;
}

bool Sample::load(std::FILE* file, FolderListing* listing)
{
    free_text(name);
    name = nullptr;
    if (!read_quoted(file, &name)) return false;
    free_text(path);
    path = nullptr;
    if (!read_quoted(file, &path)) return false;
    load_sound(listing);
    return true;
}

void Sample::rename(const char* text) { replace_text(&name, text); }

bool Sample::has_name(const char* text) const
{
    return name && text && std::strcmp(name, text) == 0;
}

void Sample::load_sound(FolderListing* listing)
{
    if (sound) Mix_FreeChunk(sound);
    sound = nullptr;
    if (!path) return;
    bool found;
    const std::string file = resolve_path(path, listing, &found);
    // A path of the game's may name a FIFO, which is never waited on.
    SDL_RWops* stream = found ? open_regular_stream(file.c_str()) : nullptr;
    // The mixer closes the stream itself (freesrc 1).
    if (stream) sound = Mix_LoadWAV_RW(stream, 1);
    // The game goes on silent; without this line a sound left behind when
    // the game moved would give no hint. Without an open mixer no sound
    // loads, and the mixer has said why already. The path is the file's own
    // bytes, which a terminal would take as its controls.
    if (!sound && *path && Mix_QuerySpec(nullptr, nullptr, nullptr))
        std::fprintf(stderr, "The sound file %s does not load (looked for %s).\n",
                     printable_text(path).c_str(), printable_text(file).c_str());
}

}  // namespace qrv2
