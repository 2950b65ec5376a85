#include "foundation/file_saving.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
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

std::FILE* open_replacement(const std::string& target, bool fixed_temp, std::string* temp)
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
    int fd;
    if (fixed_temp) {
        *temp = target + ".tmp";
        unlink(temp->c_str());
        fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } else {
        *temp = target + ".XXXXXX";
        fd = mkstemp(&(*temp)[0]);
    }
    if (fd < 0) return nullptr;
    std::FILE* file = fchmod(fd, mode) == 0 ? fdopen(fd, "w") : nullptr;
    if (!file) {
        close(fd);
        unlink(temp->c_str());
    }
    return file;
}

bool finish_replacement(std::FILE* file, const std::string& temp, const std::string& target,
                        bool written)
{
    // A full disk may only show when the data reaches it: sync before close.
    bool ok = written && std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

}  // namespace qrv2
