// What the ROOM and INTERFACE views' palettes share: the game's object types
// by name or one tile bank as pictures, from which a left click chooses what
// the view's canvas places and a right click renames or deletes.
#pragma once

#include "editor/ui/Pane.h"

namespace qrv2 {

class Application;
class ObjectType;
class Tile;

// Built once by the Application; owns its buttons only. The choice, the
// list shown and the bank live in the Application fields it is given.
class PalettePane : public Pane {
public:
    // The Application fields one view's palette works on.
    struct Choice {
        bool Application::*objects_shown;
        ObjectType* Application::*type;
        Tile* Application::*tile;
    };

    PalettePane(int x, int y, int w, int h, Application* app, TTF_Font* font, Choice choice,
                bool (*listed)(const ObjectType& type), int rename_width);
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

    Choice choice;
    bool (*listed)(const ObjectType& type);
    int rename_width;
};

}  // namespace qrv2
