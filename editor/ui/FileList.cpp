/*
 * Lists a folder's sub-directories and then the files matching a path, re-listing whenever the
 * source path it watches changes. Each directory entry is stored with a leading "/", which marks
 * it for drawing in light blue and is stripped when a click writes that entry's name to the
 * caller's clicked_out.
 */
#include "editor/ui/FileList.h"

#include "editor/ui/mouse.h"
#include "editor/ui/text_lines.h"
#include "foundation/font_text.h"
#include "foundation/paths.h"
#include "foundation/text.h"

namespace qrv2 {

FileList::FileList(int x, int y, int w, int h, const std::string* source_path,
                   std::string* clicked_out, TTF_Font* font)
    : Pane(x, y, w, h, font), source_path(source_path), clicked_out(clicked_out)
{
}

void FileList::list(const std::string& path)
{
    // The new entries must be drawn even if nothing else changed.
    mark_dirty();
    entries.clear();
    size_t slash = path.find_last_of("\\/");
    // The folder keeps its trailing separator; with none it is empty, so names are looked up
    // relative to the working directory.
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

    for (const FoundFile& found : find_files(folder + "*.*"))
        if (found.is_directory) entries.append(copy_text(("/" + found.name).c_str()));
    // A name with an extension lists every file with that extension; any
    // other only the file of exactly that name.
    size_t dot = name.rfind('.');
    std::string pattern = dot != std::string::npos && dot > 0 ? folder + "*" + name.substr(dot)
                                                              : path;
    for (const FoundFile& found : find_files(pattern))
        if (!found.is_directory) entries.append(copy_text(found.name.c_str()));
    listed_path = path;
}

bool FileList::cycle(int screen_x, int screen_y)
{
    Pane::cycle(screen_x, screen_y);
    // Listing touches the file system, so it happens only when the watched path differs from the
    // last one listed.
    if (*source_path != listed_path) list(*source_path);
    if (!is_fresh_press(mouse_left) || !is_mouse_in_view()) return true;

    // Top margin 2 matches draw_content's first line_y, so clicks map to the drawn lines.
    int line = line_at(entries, font, mouse_x, mouse_y, 2);
    if (line >= 0) {
        const char* entry = entries.get(line);
        *clicked_out = entry[0] == '/' ? entry + 1 : entry;
    }
    return true;
}

void FileList::content_size(int* width, int* height)
{
    lines_content_size(entries.length(), font, w, h, width, height);
}

void FileList::draw_content(SDL_Surface* surface, int origin_x, int origin_y, int content_width,
                            int content_height)
{
    SDL_FillRect(surface, nullptr, 0);
    Pane::draw_content(surface, origin_x, origin_y, content_width, content_height);
    int line_y = 2;
    for (auto* node = entries.first(); node; node = node->next(), line_y += line_step(font)) {
        const char* entry = node->item();
        if (entry[0] == '/')
            draw_text(entry + 1, font, 128, 128, 255, surface, 2 - origin_x, line_y - origin_y);
        else
            draw_text(entry, font, 255, 255, 255, surface, 2 - origin_x, line_y - origin_y);
    }
}

}  // namespace qrv2
