#include "editor/ui/FileDialog.h"

#include "foundation/file_saving.h"
#include "foundation/font_text.h"
#include "foundation/paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace qrv2 {

namespace {

constexpr size_t max_typed_name = 32;

std::vector<std::string> components(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// path as seen from the absolute folder base: the components they share are
// dropped and every other component of base becomes "..". A relative path is
// taken as relative to base already.
std::string relative_to(const std::string& path, const std::string& base)
{
    if (path.empty() || path[0] != '/') return path;
    std::vector<std::string> to = components(path);
    std::vector<std::string> from = components(base);
    size_t shared = 0;
    while (shared < to.size() && shared < from.size() && to[shared] == from[shared]) ++shared;
    std::string answer;
    for (size_t i = shared; i < from.size(); ++i) answer += "../";
    for (size_t i = shared; i < to.size(); ++i) answer += to[i] + (i + 1 < to.size() ? "/" : "");
    if (path.back() == '/' && shared < to.size()) answer += "/";
    return answer;
}

}  // namespace

FileDialog::FileDialog(int x, int y, int w, int h, const char* title, const char* accept_label,
                       std::string* path, TTF_Font* font)
    : Dialog(x, y, w, h, font), title(title), path(path)
{
    add_button(20, h - 20, text_width(accept_label, font) + 10, 12, accept_label, 1);
    add_button(120, h - 20, text_width("CANCEL", font) + 10, 12, "CANCEL", 2);
    typed_name = *path;
    directory = working_directory();
    if (directory.empty() || directory.back() != '/') directory += "/";
    *path = directory + typed_name;
    file_list = std::make_unique<FileList>(5, 30, w - 10, h - 80, path, &clicked_name, font);
}

std::string path_below_working_directory(const std::string& path)
{
    const std::string base = working_directory();
    if (path.empty() || base.empty()) return path;
    // A "." names the folder itself and ".." the folder above, as the
    // chooser's walk up does; but after a link the system takes ".." from
    // where the link leads, so the kept form goes there too and names the
    // very file the chooser checked. A link whose real path is too long to
    // be had, or a folder lstat cannot look at (its name too long after an
    // earlier link), leaves the whole answer kept as it was checked: the
    // system opens the same file from it.
    const std::string answer = path[0] == '/' ? path : base + "/" + path;
    std::vector<std::string> parts;
    auto joined = [&parts] {
        std::string text;
        for (const std::string& part : parts) text += "/" + part;
        return text.empty() ? std::string("/") : text;
    };
    for (const std::string& part : components(answer)) {
        if (part == ".") continue;
        if (part != "..") {
            parts.push_back(part);
            continue;
        }
        struct stat info;
        const std::string folder = joined();
        if (!parts.empty()) {
            // Only a folder that is not there is surely no link.
            if (lstat(folder.c_str(), &info) != 0) {
                if (errno != ENOENT) return answer;
            } else if (S_ISLNK(info.st_mode)) {
                char* target = realpath(folder.c_str(), nullptr);
                if (!target) return answer;
                parts = components(target);
                std::free(target);
            }
        }
        if (!parts.empty()) parts.pop_back();
    }
    const std::string absolute = joined();
    const std::string relative = relative_to(absolute, base);
    const bool below = !relative.empty() && relative.compare(0, 3, "../") != 0;
    return below ? relative : absolute;
}

bool FileDialog::can_answer()
{
    const std::string chosen = directory + typed_name;
    struct stat info;
    const bool exists = stat(chosen.c_str(), &info) == 0;
    bool usable;
    if (saving) {
        // A save the user may not make would fail only after the chooser
        // closed; no save replaces a folder, a FIFO or a device.
        usable = !typed_name.empty() && typed_name.find_first_of("*?") == std::string::npos &&
                 !(exists && !S_ISREG(info.st_mode)) && may_save_to(chosen.c_str());
    } else {
        // Anything else would hang the load on a FIFO or feed it without
        // end from a device.
        usable = exists && S_ISREG(info.st_mode);
    }
    if (!usable) message_box(saving ? "Cannot open file for saving" : "Cannot open file");
    return usable;
}

void FileDialog::make_path_relative() { *path = relative_to(*path, working_directory()); }

bool FileDialog::cycle(int screen_x, int screen_y)
{
    if (!Dialog::cycle(screen_x, screen_y)) return false;
    *path = directory + typed_name;
    clicked_name.clear();
    file_list->cycle(screen_x + 5, screen_y + 30);
    if (file_list->is_dirty()) mark_dirty();
    if (clicked_name.empty()) return true;

    if (clicked_name == "..") {
        // Up to the parent: cut right after the second separator from the
        // end; with fewer than two, names are looked up relative to the
        // working directory.
        size_t last = directory.find_last_of("\\/");
        size_t before = last == std::string::npos || last == 0
                            ? std::string::npos
                            : directory.find_last_of("\\/", last - 1);
        directory = before == std::string::npos ? std::string() : directory.substr(0, before + 1);
        return true;
    }

    std::vector<FoundFile> found = find_files(directory + clicked_name);
    if (found.empty() || found[0].name == ".") return true;
    if (found[0].is_directory) {
        directory += clicked_name + "/";
    } else if (clicked_name == typed_name) {
        // The second click on the same file answers it, when it may.
        if (!can_answer()) return true;
        make_path_relative();
        answered = true;
        return false;
    } else {
        typed_name = clicked_name;
    }
    return true;
}

bool FileDialog::event(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN) return true;
    int key = event.key.keysym.sym;
    if (key == SDLK_BACKSPACE) {
        if (!typed_name.empty()) typed_name.pop_back();
    } else if (key == SDLK_RETURN) {
        if (!can_answer()) return true;
        // Keys typed in the same step count.
        *path = directory + typed_name;
        answered = true;
        return false;
    } else {
        // Printable characters only: a line end or a tab typed by mistake
        // would name a file that no list shows as it is.
        Uint16 c = event.key.keysym.unicode;
        if (c >= 32 && c <= 126) typed_name += char(c);
    }
    if (typed_name.size() > max_typed_name) typed_name.resize(max_typed_name);
    mark_dirty();
    return true;
}

bool FileDialog::button(int id)
{
    if (id == 1) {
        if (!can_answer()) return true;
        *path = directory + typed_name;
        make_path_relative();
        std::replace(path->begin(), path->end(), '\\', '/');
        answered = true;
    } else if (id == 2) {
        path->clear();
        answered = true;
    }
    return false;
}

void FileDialog::run()
{
    answered = false;
    Dialog::run();
    // Closed otherwise: no file was chosen, and the pattern or the name
    // shown must not be taken for one.
    if (!answered) path->clear();
}

void FileDialog::draw_content(SDL_Surface* surface, int origin_x, int origin_y,
                              int content_width, int content_height)
{
    draw_frame(surface, origin_x, origin_y, content_width, content_height, nullptr);
    Pane::draw_content(surface, origin_x, origin_y, content_width, content_height);
    file_list->draw(surface, 5 - origin_x, 30 - origin_y, w - 10, h - 80);
    if (w > 10) {
        SDL_Rect box{Sint16(5 - origin_x), Sint16(h - 40 - origin_y), Uint16(w - 10), 11};
        SDL_FillRect(surface, &box, 0);
        // A name wider than the box shows its tail, where the cursor and the
        // typing are; the box's columns clip what is left of a glyph all the
        // same (the cursor's line may lie just below the box).
        const std::string shown = typed_name + "_";
        size_t start = 0;
        while (start + 1 < shown.size() && text_width(shown.c_str() + start, font) > w - 14)
            ++start;
        SDL_Rect clip;
        SDL_GetClipRect(surface, &clip);
        SDL_Rect columns = box;
        columns.h = Uint16(std::max(11, 2 + (font ? TTF_FontHeight(font) : 0)));
        SDL_SetClipRect(surface, &columns);
        draw_text(shown.c_str() + start, font, 255, 255, 255, surface, 7 - origin_x,
                  h - 38 - origin_y);
        SDL_SetClipRect(surface, &clip);
    }
    draw_text_centered(title, font, 255, 255, 255, surface, w / 2 - origin_x, 8 - origin_y);
}

}  // namespace qrv2
