// One named sound effect of a game, loaded from its file with the mixer.
// The game owns its samples; scripts, object types and animation frames refer
// to them by plain pointers.
#pragma once

#include <SDL/SDL_mixer.h>

#include <cstdio>

namespace qrv2 {

class FolderListing;

// A sound effect with its name and file path. Owned by the game's list of
// samples; owns its name, its path and its sound.
class Sample {
public:
    // Construction
    Sample();  // no name, no path, no sound (the game file reader's start)
    // Copies both texts and loads the sound; a file that does not load
    // leaves the sample without sound and is named on the standard error
    // stream (while the mixer is open), as the load below does.
    Sample(const char* name, const char* path);
    ~Sample();
    Sample(const Sample&) = delete;
    Sample& operator=(const Sample&) = delete;

    // The game file record: the quoted name and the quoted path, one a line
    bool save(std::FILE* file) const;  // always true
    // Reads the record into an empty sample and loads the sound, finding its
    // file through listing (the disk when null); false when either quoted
    // text is missing. True whether or not the sound loaded.
    bool load(std::FILE* file, FolderListing* listing = nullptr);

    // Names: exact, case-sensitive
    void rename(const char* text);
    bool has_name(const char* text) const;

    char* name = nullptr;       // owned (new[]), may be null
    char* path = nullptr;       // owned (new[]), may be null; kept as given or read
    Mix_Chunk* sound = nullptr;  // owned, null when the file did not load

private:
    void load_sound(FolderListing* listing = nullptr);
};

}  // namespace qrv2
