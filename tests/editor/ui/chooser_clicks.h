// Test support: clicks on the file chooser's list as a user makes them, for
// the chooser's own tests and for the editors that open it.
#pragma once

#include "editor/ui/FileDialog.h"
#include "tests/editor/ui/ui_fixture.h"

#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qrv2::test {

inline std::vector<std::string> chooser_entries(const FileDialog& dialog)
{
    std::vector<std::string> names;
    for (auto* node = dialog.file_list->entries.first(); node; node = node->next())
        names.push_back(node->item());
    return names;
}

// Clicks the list line of name (a directory or a file) with the mouse going
// down and up again, drawing on target; false when that closed the chooser.
inline bool click_chooser_line(FileDialog& dialog, TestMouse& mouse, const std::string& name,
                               SDL_Surface* target)
{
    if (!run_step(dialog, mouse, 0, 0, 0, target)) return false;
    std::vector<std::string> names = chooser_entries(dialog);
    int line = -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name || names[i] == "/" + name) line = int(i);
    if (line < 0) {
        ADD_FAILURE() << "no line " << name;
        return true;
    }
    const FileList& list = *dialog.file_list;
    const int mx = dialog.x + 5 + 3;
    const int my = dialog.y + 30 + 2 + line * (TTF_FontHeight(dialog.font) + 2) + 1 -
                   std::max(list.scroll_y, 0);
    if (!run_step(dialog, mouse, mx, my, 0, target)) return false;
    if (!run_step(dialog, mouse, mx, my, SDL_BUTTON_LMASK, target)) return false;
    return run_step(dialog, mouse, mx, my, 0, target);
}

}  // namespace qrv2::test
