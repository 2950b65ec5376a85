// The INTERFACE view's palette: what the canvas places, one of the game's
// object types or one bitmap of a tile bank, and the menus that rename and
// delete types and delete bitmaps.
#pragma once

#include "editor/ui/Pane.h"

namespace qrv2 {

class Application;

// Built once by the Application; owns its buttons only. The choice lives in
// the Application's interface_palette_* fields and tile_bank.
class InterfacePalette : public Pane {
public:
    InterfacePalette(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;  // always true
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;  // always true

    Application* app;  // not owned

private:
    int first_row_y() const;
    void click_types(bool left);
    void click_bitmaps(bool left);
};

}  // namespace qrv2
