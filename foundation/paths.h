// Opening the files that a game names by paths written on a case-insensitive
// system (images, sounds, music, fonts) on a case-sensitive one.
#pragma once

#include <cstdio>
#include <string>

namespace qrv2 {

// The path under which the file named by path exists. A path that exists as
// given is answered unchanged. Otherwise backslashes count as slashes and
// each component is matched against its folder's entries ignoring ASCII case
// (an exact match first, else the first match in byte order), relative to
// the working directory unless the path is absolute. "." and ".." are taken
// as written, so only what the path itself names can be reached. When some
// component has no match, the path is answered unchanged (opening it then
// fails as usual). A null path gives an empty text.
std::string resolve_path(const char* path);

// std::fopen of resolve_path(path); null when it does not open.
std::FILE* open_file(const char* path, const char* mode);

}  // namespace qrv2
