// Saving a file so that a failed write never costs the old one: the new
// bytes go to a temporary file beside the target, reach the disk, and only
// then take the target's place.
#pragma once

#include <cstdio>
#include <string>

namespace qrv2 {

// The file that path names, through every symbolic link on the way: saved
// there, the linked file is replaced and the link kept. A link's relative
// target is taken from the link's folder; a loop ends after a fixed number
// of hops at the path reached.
std::string followed_links(const char* path);

// Whether a save to path may replace or make its file: through the links
// on the way (followed_links), the file, where there is one, and the
// folder it lies in, where the temporary file goes, are writable by this
// user.
bool may_save_to(const char* path);

// What lies at path, through its links, looked at without opening it (an
// open would wait on a FIFO for a writer): nothing, a regular file, or
// something else, which no save replaces (a FIFO, a device, a folder).
enum class FoundAt { nothing, file, other };
FoundAt found_at(const char* path);

// Opens for writing the temporary file of a new version of target (a path
// whose links are followed already), named into *temp: a fresh name of its
// own beside target, made by this call alone and never through a link, so
// that saves of one target by several programs at once each keep their own
// file. The name tells the process that made it, which holds a lock on the
// file from its making until finish_replacement has given it its name; a
// target name that takes the file system's longest name still gets one
// (the temporary name holds as much of it as fits). The leftovers of
// earlier saves of target whose process was killed are removed first:
// those of this user whose process is gone, whose lock nobody holds and
// that were last written an hour ago or more.
// The file gets target's permission bits, and target's group where this
// user may set it; for a new target, what a plain fopen would give. Null,
// with nothing made, when target exists and is no regular file (errno
// EISDIR for a folder, EINVAL for anything else: a FIFO or a device is
// never replaced), when target exists and this user may not write it, or
// when the temporary file cannot be made.
std::FILE* open_replacement(const std::string& target, std::string* temp);

// What finish_replacement does about a target that exists by then.
enum class ExistingTarget {
    replace,  // the new file takes its place
    keep,     // the save fails with errno EEXIST
};

// Ends what open_replacement began: when written is true, flushes the file
// to the disk, puts it in target's place and closes it; when written is
// false or any step fails, closes and removes it, target as it was. True
// when the file became target. Of several saves of one target, the last to
// end leaves its file there.
bool finish_replacement(std::FILE* file, const std::string& temp, const std::string& target,
                        bool written, ExistingTarget existing = ExistingTarget::replace);

}  // namespace qrv2
