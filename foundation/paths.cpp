#include "foundation/paths.h"

#include <filesystem>
#include <system_error>

namespace qrv2 {

namespace fs = std::filesystem;

namespace {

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

bool exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::path(path), error);
}

// The entry of folder that matches name ignoring case; empty when none. The
// smallest matching name wins, so the answer does not depend on the order in
// which the folder lists its entries.
std::string match_entry(const std::string& folder, const std::string& name)
{
    std::string best;
    std::error_code error;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), error);
    if (error) return best;
    for (fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) break;
        std::string entry = it->path().filename().string();
        if (same_ignoring_case(entry, name) && (best.empty() || entry < best)) best = entry;
    }
    return best;
}

}  // namespace

std::string resolve_path(const char* path)
{
    if (!path) return std::string();
    std::string given(path);
    if (given.empty() || exists(given)) return given;

    std::string text = given;
    for (char& c : text)
        if (c == '\\') c = '/';

    std::string resolved = text[0] == '/' ? "/" : "";
    size_t start = 0;
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string::npos) slash = text.size();
        std::string name = text.substr(start, slash - start);
        start = slash + 1;
        if (name.empty()) continue;
        std::string joined = resolved.empty() || resolved.back() == '/' ? resolved : resolved + "/";
        if (name == "." || name == ".." || exists(joined + name)) {
            resolved = joined + name;
            continue;
        }
        std::string entry = match_entry(resolved, name);
        if (entry.empty()) return given;
        resolved = joined + entry;
    }
    return resolved;
}

std::FILE* open_file(const char* path, const char* mode)
{
    if (!path) return nullptr;
    return std::fopen(resolve_path(path).c_str(), mode);
}

}  // namespace qrv2
