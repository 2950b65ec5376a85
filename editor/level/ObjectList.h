// The OBJECT view's list of the game's object types, kept sorted by name:
// a left click chooses the type the view edits, a right click renames,
// deletes or duplicates it, NEW OBJECT adds one.
#pragma once

#include "editor/ui/Pane.h"

namespace qrv2 {

class Application;
class ObjectType;

// Owned by the Application; the types belong to its game.
class ObjectList : public Pane {
public:
    ObjectList(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    // Content top of row i.
    int row_top(int i) const;

    Application* app;  // not owned

private:
    void type_menu(ObjectType& type);
    // Appends a type of the first free name of base, made by make, and
    // sorts the list.
    template <class Make>
    void add_type(const char* base, Make make);
};

}  // namespace qrv2
