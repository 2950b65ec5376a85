// The ROOM view's palette: the game's object types by name or one tile bank
// as pictures, from which a left click chooses what the canvas's REGION
// places and a right click renames or deletes.
#pragma once

#include "editor/ui/Pane.h"

namespace qrv2 {

class Application;
class ObjectType;
class Tile;

// Built by the Application for the ROOM view; owns only its buttons. The
// choice, the list shown and the bank live in the Application.
class RoomPalette : public Pane {
public:
    RoomPalette(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    Application* app;  // not owned

private:
    int first_row_top() const;
    // The walks of a fresh press over the rows of the list shown.
    void click_object_rows(bool left);
    void click_tile_rows(bool left);
    void rename(ObjectType& type);
};

}  // namespace qrv2
