/*
 * Maps paths written for a case-insensitive system onto a case-sensitive disk, and opens only
 * regular files. resolve_path walks a path one component at a time: an exact name is looked up in
 * the folder's sorted entries (or on the disk), and otherwise it is matched ignoring ASCII case.
 * FolderListing caches each folder's sorted entries, or answers only from a fixed map. The opening
 * helpers check a file with stat before and after a non-blocking open, then hand it on as a FILE,
 * an SDL stream or an image.
 */
#include "foundation/paths.h"

#include <SDL/SDL_image.h>
#include <SDL/SDL_rwops.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrv2 {

namespace fs = std::filesystem;

namespace {

// Only ASCII A to Z are folded, so bytes above 127 must match exactly; "ABC" and "abc" match, and
// texts of different lengths fail at once.
bool same_ignoring_case(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
    return true;
}

bool has_letter(const std::string& name)
{
    for (char c : name)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}

// The error_code overload makes a failed status check count as missing instead of throwing.
bool exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::path(path), error);
}

// The entry that matches name ignoring case; empty when none. Entries come
// in byte order, so the smallest matching name wins whatever order the
// folder gave them in.
std::string match_entry(const std::vector<std::string>& entries, const std::string& name)
{
    for (const std::string& entry : entries)
        if (same_ignoring_case(entry, name)) return entry;
    return std::string();
}

}  // namespace

FolderListing::FolderListing(std::map<std::string, std::vector<std::string>> fixed_folders)
    : folders(std::move(fixed_folders)), fixed(true)
{
}

// The first request caches the folder, even an empty result from a failed listing, so that failure
// is not retried. Map nodes never move, so the returned reference stays valid while other folders
// are added.
const std::vector<std::string>& FolderListing::entries(const std::string& folder)
{
    auto found = folders.find(folder);
    if (found != folders.end()) return found->second;
    static const std::vector<std::string> none;
    if (fixed) return none;
    std::vector<std::string>& names = folders[folder];
    std::error_code error;
    // "" lists ".", but the result is cached under "", apart from ".".
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), error);
    if (error) return names;
    // An error while stepping ends the walk and keeps the names read so far.
    for (fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        names.push_back(it->path().filename().string());
    }
    // Sorting lets exists and resolve_path use binary_search, and makes match_entry return the
    // smallest matching name.
    std::sort(names.begin(), names.end());
    return names;
}

bool FolderListing::exists(const std::string& path)
{
    if (!fixed) return qrv2::exists(path);
    const size_t slash = path.rfind('/');
    // "a/b" gives folder "a" and name "b", "/b" gives "/" and "b", and "b" gives "" and "b".
    const std::string folder = slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::vector<std::string>& names = entries(folder);
    return std::binary_search(names.begin(), names.end(), name);
}

std::string resolve_path(const char* path, FolderListing* listing, bool* found)
{
    bool ignored;
    // answer refers to the caller's flag or to a local, so the later writes need no null check.
    bool& answer = found ? *found : ignored;
    answer = false;
    if (!path) return std::string();
    std::string given(path);
    if (given.empty()) return given;
    if (listing ? listing->exists(given) : exists(given)) {
        answer = true;
        return given;
    }

    std::string text = given;
    for (char& c : text)
        if (c == '\\') c = '/';

    // Empty names from doubled or trailing slashes are skipped. The loop runs while start <= size,
    // so the part after the last slash is still read; start = size + 1 ends it.
    std::string resolved = text[0] == '/' ? "/" : "";
    size_t start = 0;
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string::npos) slash = text.size();
        std::string name = text.substr(start, slash - start);
        start = slash + 1;
        if (name.empty()) continue;
        // For example, resolved "" gives joined "", "/" gives "/", and "a" gives "a/".
        std::string joined = resolved.empty() || resolved.back() == '/' ? resolved : resolved + "/";
        if (name == "." || name == "..") {
            resolved = joined + name;
            continue;
        }
        // A listed folder answers for its entries without a look at the
        // disk; one that cannot be listed leaves that to the disk.
        const std::vector<std::string>* listed = listing ? &listing->entries(resolved) : nullptr;
        bool present = listed && !listed->empty()
                           ? std::binary_search(listed->begin(), listed->end(), name)
                           : listing ? listing->exists(joined + name) : exists(joined + name);
        if (present) {
            resolved = joined + name;
            continue;
        }
        // Only letters have another case: a name without any matches no
        // entry but itself, so its folder need not be listed.
        if (!has_letter(name)) return given;
        // Without a listing, a fresh local one lists this folder for this component only.
        FolderListing own;
        std::string entry = match_entry(listed ? *listed : own.entries(resolved), name);
        if (entry.empty()) return given;
        resolved = joined + entry;
    }
    // This is reached only when every component was found or matched.
    answer = true;
    return resolved;
}

std::FILE* open_file(const char* path, const char* mode)
{
    if (!path) return nullptr;
    return std::fopen(resolve_path(path).c_str(), mode);
}

std::FILE* open_regular_file(const char* path)
{
    // Looked at before the open, which a device may answer by acting, and
    // again after it, in case the name was replaced in between; the open
    // does not wait, as it would on a FIFO for a writer.
    struct stat info;
    // stat follows links, so a link to a regular file is accepted.
    if (!path || stat(path, &info) != 0) return nullptr;
    const auto refuse = [](const struct stat& what) {
        errno = S_ISDIR(what.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    };
    if (!S_ISREG(info.st_mode)) return refuse(info);
    // O_NONBLOCK keeps the open from waiting on a FIFO that was swapped in after the stat.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::FILE* file = nullptr;
    if (fstat(fd, &info) == 0) {
        // Here refuse only sets errno; file stays null, so the descriptor is closed below.
        if (!S_ISREG(info.st_mode)) refuse(info);
        else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) file = fdopen(fd, "r");
    }
    if (!file) {
        // errno is saved around close so that the caller sees why the open failed, not close's
        // result.
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

SDL_RWops* open_regular_stream(const char* path)
{
    std::FILE* file = open_regular_file(path);
    if (!file) return nullptr;
    // With the flag set to 1 the stream closes the file; if the stream cannot be made, the file is
    // closed here.
    SDL_RWops* stream = SDL_RWFromFP(file, 1);
    if (!stream) std::fclose(file);
    return stream;
}

SurfacePtr load_regular_image(const char* path)
{
    SDL_RWops* stream = open_regular_stream(path);
    if (!stream) return nullptr;
    // A stream has no name for SDL_image to tell a TGA by.
    const char* dot = std::strrchr(path, '.');
    // For "pic.tga" the type is "tga"; a path without a dot gives an empty type.
    std::string type = dot ? dot + 1 : "";
    return SurfacePtr(IMG_LoadTyped_RW(stream, 1, type.data()));
}

namespace {

bool name_matches(const std::string& name, const std::string& pattern)
{
    if (pattern == "*" || pattern == "*.*") return true;
    // "*.png" becomes the ending ".png", which "a.png" and ".png" both match, case as written.
    // "*x" is not a pattern and matches only the name "*x".
    if (pattern.size() > 1 && pattern[0] == '*' && pattern[1] == '.') {
        std::string ending = pattern.substr(1);
        return name.size() >= ending.size() &&
               name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
    }
    return name == pattern;
}

struct CloseDir {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

std::vector<FoundFile> find_files(const std::string& pattern)
{
    size_t slash = pattern.rfind('/');
    // folder keeps its trailing slash, so folder + name is the path given to stat.
    std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    std::string name_part = slash == std::string::npos ? pattern : pattern.substr(slash + 1);

    std::vector<FoundFile> found;
    std::unique_ptr<DIR, CloseDir> dir(opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) return found;
    while (dirent* entry = readdir(dir.get())) {
        std::string name = entry->d_name;
        if (!name_matches(name, name_part)) continue;
        struct stat info;
        // When stat fails, for a broken link for instance, both flags are false.
        const bool known = stat((folder + name).c_str(), &info) == 0;
        found.push_back({name, known && S_ISDIR(info.st_mode), known && S_ISREG(info.st_mode)});
    }
    std::sort(found.begin(), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return found;
}

std::string working_directory()
{
    std::string buffer(256, '\0');
    // The buffer doubles from 256 bytes only while getcwd reports ERANGE; any other error gives an
    // empty text.
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    // Cuts the text at getcwd's terminating zero.
    buffer.resize(buffer.find('\0'));
    return buffer;
}

}  // namespace qrv2
