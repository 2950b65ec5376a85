// The list pane of the file chooser: the sub-directories and matching files
// of the directory that the chooser's path names, listed again whenever that
// path changes.
#pragma once

#include "editor/ui/Pane.h"
#include "foundation/List.h"

#include <string>

namespace qrv2 {

// Owned by its FileDialog; reads the dialog's path and reports a clicked
// entry into the dialog's clicked name.
class FileList : public Pane {
public:
    // source_path and clicked_out belong to the dialog and must outlive the
    // list.
    FileList(int x, int y, int w, int h, const std::string* source_path, std::string* clicked_out,
             TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;

    std::string listed_path;          // the path the entries were listed for
    const std::string* source_path;   // the dialog's, read at every step
    std::string* clicked_out;         // the dialog's, receives a clicked entry
    List<char> entries;               // owning: sub-directories first as "/name", then files

private:
    void list(const std::string& path);
};

}  // namespace qrv2
