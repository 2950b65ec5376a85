#include "foundation/file_saving.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <vector>

namespace qrv2 {

std::string followed_links(const char* path)
{
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        std::vector<char> target(PATH_MAX);
        ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size()) break;
        std::string next(target.data(), static_cast<size_t>(length));
        size_t slash = current.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = current.substr(0, slash + 1) + next;
        current = next;
    }
    return current;
}

namespace {

bool writable(const std::string& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

}  // namespace

bool may_save_to(const char* path)
{
    const std::string target = followed_links(path);
    struct stat info;
    if (stat(target.c_str(), &info) == 0 && !writable(target)) return false;
    const size_t cut = target.find_last_of('/');
    return writable(cut == std::string::npos ? "." : target.substr(0, cut + 1));
}

FoundAt found_at(const char* path)
{
    struct stat info;
    if (stat(path, &info) != 0) return FoundAt::nothing;
    return S_ISREG(info.st_mode) ? FoundAt::file : FoundAt::other;
}

namespace {

// The temporary files of a target are named "<name>.tmp-<pid>-<six letters
// or digits>" beside it. A name too long for the file system with that
// ending is cut (at a character's start, where the name is UTF-8) so that
// the whole fits within the folder's limit; such a leftover still tells
// its target by its length, which is the limit's but for a cut character.
const char temp_marker[] = ".tmp-";
constexpr size_t temp_marker_length = sizeof temp_marker - 1;
constexpr size_t temp_ending_length = 6;  // mkostemp's letters
constexpr size_t utf8_longest = 4;

// A leftover whose process is gone may still be another computer's save,
// made but not yet locked; saves lock their files at once, so one an hour
// old is a killed save's.
constexpr time_t leftover_age = 60 * 60;

// The longest file name that folder takes.
size_t name_limit(const std::string& folder)
{
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
}

// name cut to at most length bytes, not within a UTF-8 character.
std::string cut_name(const std::string& name, size_t length)
{
    if (name.size() <= length) return name;
    size_t end = length;
    for (size_t back = 0; back < utf8_longest - 1 && end > 0; ++back, --end)
        if ((static_cast<unsigned char>(name[end]) & 0xC0) != 0x80) break;
    return name.substr(0, end);
}

// The process number in entry when entry is a temporary file of the target
// named name, in a folder whose names are at most limit bytes; 0 when it is
// none.
pid_t temp_owner(const std::string& entry, const std::string& name, size_t limit)
{
    const size_t size = entry.size();
    if (size < temp_marker_length + 1 + 1 + temp_ending_length) return 0;
    const size_t ending = size - temp_ending_length;
    for (size_t i = ending; i < size; ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return 0;
    if (entry[ending - 1] != '-') return 0;
    size_t digits = ending - 1;
    while (digits > 0 && entry[digits - 1] >= '0' && entry[digits - 1] <= '9') --digits;
    const size_t digit_count = ending - 1 - digits;
    if (digit_count == 0 || digit_count > 9 || digits < temp_marker_length) return 0;
    const size_t stem = digits - temp_marker_length;
    if (entry.compare(stem, temp_marker_length, temp_marker) != 0) return 0;
    const bool whole = stem == name.size();
    const bool cut = stem < name.size() && size + utf8_longest - 1 >= limit;
    if (!(whole || cut) || name.compare(0, stem, entry, 0, stem) != 0) return 0;
    pid_t pid = 0;
    for (size_t i = digits; i < ending - 1; ++i) pid = pid * 10 + (entry[i] - '0');
    return pid;
}

bool is_alive(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// Removes the leftovers of killed saves of the target named name in
// folder. A file is another save's as long as its process lives (a save on
// this computer), its lock is held (a save on another computer that shares
// the folder, or in another set of process numbers) or it is younger than
// an hour (such a save between making its file and locking it).
void remove_leftovers(const std::string& folder, const std::string& name, size_t limit)
{
    DIR* listing = opendir(folder.c_str());
    if (!listing) return;
    const int folder_fd = dirfd(listing);
    const time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(listing)) {
        const pid_t owner = temp_owner(entry->d_name, name, limit);
        if (owner <= 0 || is_alive(owner)) continue;
        const int fd =
            openat(folder_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            now - info.st_mtime >= leftover_age && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(folder_fd, entry->d_name, 0);
        close(fd);
    }
    closedir(listing);
}

}  // namespace

std::FILE* open_replacement(const std::string& target, std::string* temp)
{
    // The rename would replace a file that this user may not write, as
    // long as the folder is writable: such a file is refused here, and so
    // is anything but a file, which a save does not replace.
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    if (exists && !writable(target)) return nullptr;
    mode_t mode;
    if (exists) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const size_t limit = name_limit(folder.empty() ? "." : folder);
    remove_leftovers(folder.empty() ? "." : folder, name, limit);
    const std::string ending =
        temp_marker + std::to_string(getpid()) + "-" + std::string(temp_ending_length, 'X');
    *temp = folder + cut_name(name, limit > ending.size() ? limit - ending.size() : 0) + ending;
    // Made with O_EXCL: a name that is taken, a planted link included, is
    // never opened. Locked at once: until then only its age keeps another
    // computer's clean-up from taking it for a leftover.
    const int fd = mkostemp(&(*temp)[0], O_CLOEXEC);
    if (fd < 0) return nullptr;
    // The group stays target's where this user may set it; elsewhere
    // (EPERM) the new file keeps the one it was made with and the save goes
    // on. The change of group comes before the mode: it may drop the set-id
    // bits.
    std::FILE* file = nullptr;
    if (flock(fd, LOCK_EX) == 0 &&
        (!exists || fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0 || errno == EPERM) &&
        fchmod(fd, mode) == 0)
        file = fdopen(fd, "w");
    if (!file) {
        unlink(temp->c_str());
        close(fd);
    }
    return file;
}

bool finish_replacement(std::FILE* file, const std::string& temp, const std::string& target,
                        bool written, ExistingTarget existing)
{
    // A full disk may only show when the data reaches it: sync before
    // anything else. The file stays open, and so locked, until it has
    // its name: the lock is all that tells another computer's clean-up
    // that it is no leftover.
    const bool ok =
        written && std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
    bool placed = false;
    if (ok && existing == ExistingTarget::replace) {
        placed = std::rename(temp.c_str(), target.c_str()) == 0;
    } else if (ok) {
        // Renamed only where no file is; where the file system's rename
        // cannot promise that, a second name made only where none is, then
        // the first goes.
        placed =
            renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
        if (!placed && (errno == EINVAL || errno == ENOSYS)) {
            placed = link(temp.c_str(), target.c_str()) == 0;
            if (placed) unlink(temp.c_str());
        }
    }
    const int error = errno;
    if (!placed) unlink(temp.c_str());
    // Synced, or removed: closing can lose nothing any more.
    std::fclose(file);
    errno = error;
    return placed;
}

}  // namespace qrv2
