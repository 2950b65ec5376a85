// The editor's modal file chooser: a directory shown as a list of its
// sub-directories and of the files matching the typed name, walked by
// clicks, answered as a path relative to the working directory.
#pragma once

#include "editor/ui/Dialog.h"
#include "editor/ui/FileList.h"

#include <memory>
#include <string>

namespace qrv2 {

// The answer is left in the caller's path:
// - the accept button, or a second click on the same file: the chosen path
//   relative to the working directory ("images/tiles.png", "../a.png");
// - Return: the directory shown followed by the typed name, absolute;
// - CANCEL, F12 or closing the window: empty, so that nothing is chosen.
// The accept button and Return take only a usable answer: an existing file
// to open, or for saving a name that can be written (no "*" or "?", not a
// folder, a FIFO or a device); any other answer is refused with a message
// and the chooser stays open.
class FileDialog : public Dialog {
public:
    // title is kept by reference, the accept label copied; path holds the
    // initial name or pattern ("*.qv2", "default.rpl") and must outlive the
    // dialog.
    FileDialog(int x, int y, int w, int h, const char* title, const char* accept_label,
               std::string* path, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    bool event(const SDL_Event& event) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;
    void run() override;
    const char* dialog_title() const override { return title; }

    const char* title;                   // not owned
    std::string* path;                   // the caller's: directory + typed name while it runs
    std::string directory;               // shown; absolute and ending with "/" (empty: relative)
    std::string typed_name;              // the entry box (32 typed characters at most)
    std::string clicked_name;            // the list's click of this step, empty for none
    std::unique_ptr<FileList> file_list;
    bool answered = false;               // closed by a button, a second click or Return
    bool saving = false;                 // set by the caller: the answer names a file to write

private:
    // Whether the name shown can be the answer; when not, says why.
    bool can_answer();
    // path relative to the working directory, when it lies anywhere below
    // the file system's root.
    void make_path_relative();
};

// The form a chosen path is kept in: relative to the working directory (the
// game's folder, from which both programs read its files) when the file lies
// below it, else absolute, whichever way it was chosen (Return answers an
// absolute path, a click a relative one, "../" above the folder). A game
// moved with its folder keeps its files. Either form names the file the
// path names: a ".." after a link leads above the link's target, and a path
// whose link cannot be resolved so is kept whole, as absolute.
std::string path_below_working_directory(const std::string& path);

}  // namespace qrv2
