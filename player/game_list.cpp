#include "player/game_list.h"

#include "foundation/paths.h"
#include "foundation/text.h"

#include <string>

namespace qrv2 {

void list_game_files(const char* folder, List<char>* names)
{
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '/') pattern += '/';
    // A FIFO or a device would hold or feed the player without end when chosen.
    for (const FoundFile& file : find_files(pattern + "*.qv2"))
        if (file.is_regular) names->append(copy_text(file.name.c_str()));
}

}  // namespace qrv2
