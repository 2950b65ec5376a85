// Opening the files that a game names by paths written on a case-insensitive
// system (images, sounds, music, fonts) on a case-sensitive one.
#pragma once

#include "foundation/SurfacePtr.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct SDL_RWops;

namespace qrv2 {

// The entries of the folders that a run of look-ups has listed, so that the
// many paths of one game file list each folder once. Entries made or removed
// after their folder was listed are not seen: a listing serves one such run
// and is then dropped.
class FolderListing {
public:
    FolderListing() = default;
    // A listing that answers from the given folders alone (entries in byte
    // order, keyed as entries is asked) and never looks at the disk: a folder
    // it does not hold has no entries. Stands in for the disk where reading
    // it would only slow a run down (the game file fuzzer).
    explicit FolderListing(std::map<std::string, std::vector<std::string>> fixed_folders);

    // The entries of folder ("" for the working one) in byte order, listed
    // on the first request; none when it cannot be listed.
    const std::vector<std::string>& entries(const std::string& folder);
    // Whether path names an existing file or folder: on the disk, or for a
    // fixed listing, when the folder before its last "/" holds its name.
    bool exists(const std::string& path);

private:
    std::map<std::string, std::vector<std::string>> folders;  // by folder as asked
    bool fixed = false;  // answers from folders alone
};

// The path under which the file named by path exists. A path that exists as
// given is answered unchanged. Otherwise backslashes count as slashes and
// each component is matched against its folder's entries ignoring ASCII case
// (an exact match first, else the first match in byte order), relative to
// the working directory unless the path is absolute. "." and ".." are taken
// as written, so only what the path itself names can be reached. When some
// component has no match, the path is answered unchanged (opening it then
// fails as usual). A null path gives an empty text. Folders are listed
// through listing when one is given; found, when given, tells whether the
// answer names an existing file or folder (false also for a null or empty
// path), so that a caller need not try to open what is missing.
std::string resolve_path(const char* path, FolderListing* listing = nullptr,
                         bool* found = nullptr);

// std::fopen of resolve_path(path); null when it does not open.
std::FILE* open_file(const char* path, const char* mode);

// Opens path, through its links, for reading only when it names a regular
// file: a FIFO is never waited on and a device never read without end. Null
// when it does not open, errno telling why: EISDIR for a folder, EINVAL for
// anything else that is no regular file.
std::FILE* open_regular_file(const char* path);

// open_regular_file(path) as an SDL stream that closes the file with
// itself, for the image, sound and font readers; null when it does not
// open.
SDL_RWops* open_regular_stream(const char* path);

// The image at path, read through open_regular_stream in any format that
// SDL_image reads, the formats it knows only by name (TGA) included: as
// IMG_Load does, the text after the path's last "." names the type. Null
// when it does not open or read.
SurfacePtr load_regular_image(const char* path);

// The platform's file search, for the file chooser and the player's game
// list. "/" separates folders.
struct FoundFile {
    std::string name;
    bool is_directory = false;
    bool is_regular = false;  // a regular file, through links (no FIFO, device or broken link)
};

// The entries of the folder part of pattern (up to its last "/"; the
// working directory when it has none) whose names match its name part: "*"
// and "*.*" match every entry, "." and ".." included; "*.ext" the names
// ending in ".ext" (case as written); any other name part only that name.
// Sorted by name, byte-wise, so that the order is the same on every system.
// Empty when the folder cannot be listed.
std::vector<FoundFile> find_files(const std::string& pattern);

// The working directory as an absolute path of any length; empty when it
// cannot be read.
std::string working_directory();

}  // namespace qrv2
