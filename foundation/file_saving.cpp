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
#include <cstring>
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

namespace {

// The temporary files of a target are named "<target>.tmp-<pid>-<six
// letters or digits>".
std::string temp_prefix(const std::string& target) { return target + ".tmp-"; }

// The process number in name when name is one of a temporary file that
// begins with prefix; 0 when it is none.
pid_t temp_owner(const char* name, const std::string& prefix)
{
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return 0;
    const char* p = name + prefix.size();
    long pid = 0;
    const char* digits = p;
    for (; *p >= '0' && *p <= '9' && pid < INT_MAX / 10; ++p) pid = pid * 10 + (*p - '0');
    if (p == digits || *p != '-' || std::strlen(p + 1) != 6) return 0;
    for (const char* c = p + 1; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c))) return 0;
    return static_cast<pid_t>(pid);
}

bool is_alive(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// Removes the leftovers of killed saves of target. A file is another
// save's as long as its process lives (a save on this computer, between
// making its file and locking it) or its lock is held (a save on another
// computer that shares the folder).
void remove_leftovers(const std::string& target)
{
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string prefix = temp_prefix(name);
    DIR* listing = opendir(folder.c_str());
    if (!listing) return;
    const int folder_fd = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
        const pid_t owner = temp_owner(entry->d_name, prefix);
        if (owner <= 0 || is_alive(owner)) continue;
        const int fd =
            openat(folder_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(folder_fd, entry->d_name, 0);
        close(fd);
    }
    closedir(listing);
}

}  // namespace

std::FILE* open_replacement(const std::string& target, std::string* temp)
{
    // The rename would replace a file that this user may not write, as
    // long as the folder is writable: such a file is refused here.
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && !writable(target)) return nullptr;
    mode_t mode;
    if (exists) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    remove_leftovers(target);
    *temp = temp_prefix(target) + std::to_string(getpid()) + "-XXXXXX";
    // Made with O_EXCL: a name that is taken, a planted link included, is
    // never opened.
    const int fd = mkostemp(&(*temp)[0], O_CLOEXEC);
    if (fd < 0) return nullptr;
    // The group stays target's where this user may set it; elsewhere
    // (EPERM) the new file keeps the one it was made with and the save goes
    // on. The change of group comes before the mode: it may drop the set-id
    // bits.
    const bool grouped =
        !exists || fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0 || errno == EPERM;
    std::FILE* file = grouped && flock(fd, LOCK_EX) == 0 && fchmod(fd, mode) == 0 ? fdopen(fd, "w")
                                                                                  : nullptr;
    if (!file) {
        close(fd);
        unlink(temp->c_str());
    }
    return file;
}

bool finish_replacement(std::FILE* file, const std::string& temp, const std::string& target,
                        bool written, ExistingTarget existing)
{
    // A full disk may only show when the data reaches it: sync before close.
    bool ok = written && std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    if (ok && existing == ExistingTarget::replace) {
        ok = std::rename(temp.c_str(), target.c_str()) == 0;
        if (ok) return true;
    } else if (ok) {
        // Renamed only where no file is; where the file system's rename
        // cannot promise that, a second name made only where none is, then
        // the first goes.
        ok = renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
        if (ok) return true;
        if (errno == EINVAL || errno == ENOSYS) ok = link(temp.c_str(), target.c_str()) == 0;
    }
    const int error = errno;
    unlink(temp.c_str());
    errno = error;
    return ok;
}

}  // namespace qrv2
