#include "player/game_list.h"

#include "foundation/text.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace qrv2 {

void list_game_files(const char* folder, List<char>* names)
{
    namespace fs = std::filesystem;
    static const std::string extension = ".qv2";
    std::vector<std::string> found;
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    for (fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (name.size() < extension.size() ||
            name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        std::error_code kind_error;
        if (entry->is_directory(kind_error)) continue;
        found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) names->append(copy_text(name.c_str()));
}

}  // namespace qrv2
