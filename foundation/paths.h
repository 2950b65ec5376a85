// Opening the files that a game names by paths written on a case-insensitive
// system (images, sounds, music, fonts) on a case-sensitive one.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qrv2 {

// The entries of the folders that a run of look-ups has listed, so that the
// many paths of one game file list each folder once. Entries made or removed
// after their folder was listed are not seen: a listing serves one such run
// and is then dropped.
class FolderListing {
public:
    // The entries of folder ("" for the working one) in byte order, listed
    // on the first request; none when it cannot be listed.
    const std::vector<std::string>& entries(const std::string& folder);

private:
    std::map<std::string, std::vector<std::string>> folders;  // by folder as asked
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

}  // namespace qrv2
