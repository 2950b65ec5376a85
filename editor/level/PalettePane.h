// What the ROOM and INTERFACE views' palettes share: the game's object types
// by name or one tile bank as pictures, from which a left click chooses what
// the view's canvas places and a right click renames or deletes.
#pragma once

#include "editor/ui/Pane.h"

namespace qrv2 {

class Application;
class ObjectType;
struct PlaneEditing;
class Tile;

// Built once by the Application; owns its buttons only. The choice, the
// list shown and the bank live in the Application.
class PalettePane : public Pane {
public:
    // choice is the view's editing state in app, whose palette fields the
    // pane shows and sets.
    PalettePane(int x, int y, int w, int h, Application* app, TTF_Font* font,
                PlaneEditing* choice, bool (*listed)(const ObjectType& type), int rename_width);
    bool cycle(int screen_x, int screen_y) override;  // always true
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;  // always true

    Application* app;  // not owned

private:
    int first_row_y() const;
    // The walks of a fresh press over the rows of the list shown.
    void click_types(bool left);
    void click_bitmaps(bool left);
    void rename(ObjectType& type);

    PlaneEditing* choice;  // in app
    bool (*listed)(const ObjectType& type);
    int rename_width;
};

}  // namespace qrv2
