// The sample picker that the character states, the script editor and the
// animation editor open to choose one of the game's sound effects.
#pragma once

#include "editor/ui/Dialog.h"
#include "editor/ui/ListBox.h"
#include "foundation/List.h"

#include <memory>

namespace qrv2 {

class Application;
class Sample;

// Lists the game's sample names. ACCEPT hands back the sample of the
// selected name (the last of that name in the game's list); without a
// selection the caller's variable is left alone. CANCEL hands back none.
// F12 or closing the window leave the variable as it was.
class SampleDialog : public Dialog {
public:
    // result is the caller's and must outlive the dialog.
    SampleDialog(int x, int y, int w, int h, Application* app, Sample** result, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    List<char> names;                   // owning copies of the names, in the game's order
    std::unique_ptr<ListBox> list_box;  // over names
    Sample** result;                    // the caller's, not owned
    Application* app;                   // not owned
};

}  // namespace qrv2
