// The dialog of the OBJECT view's VARIABLES button: the starting values of
// the current object type's built-in and user variables, and for reference
// the variable names of the rooms, maps and game.
#pragma once

#include "editor/ui/Dialog.h"
#include "foundation/List.h"

#include <memory>

namespace qrv2 {

class Application;
class ObjectType;

// The lines of the dialog: four sections of names, the object section with
// each variable's starting value. Every edit goes to the Application's
// current object type at once; the caller opens the dialog only while there
// is one.
class ObjectVariablesPane : public Pane {
public:
    ObjectVariablesPane(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;

    // Builds the four lists again from the current type and the game.
    void build_lists();
    // The text of an object section line: the name with its starting value.
    std::string object_line(const char* name) const;

    bool rebuild = true;     // the lists are built again at the next cycle
    List<char> object_names;  // built-ins of the kind, then the user variables
    List<char> room_names;    // every room's variable names, repeats kept
    List<char> map_names;
    List<char> game_names;
    Application* app;        // not owned

private:
    ObjectType& type() const;
    // Acts on one line of the object section.
    void edit(const char* name);
};

// A frame with ACCEPT and ADD around the pane; there is no cancel.
class ObjectVariablesDialog : public Dialog {
public:
    ObjectVariablesDialog(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    // ADD appends an integer user variable; every other id closes.
    bool button(int id) override;

    std::unique_ptr<ObjectVariablesPane> pane;
    Application* app;  // not owned
};

}  // namespace qrv2
