// The variable picker of the script editor: seven scope buttons beside a
// list of the names a variable of the chosen scope can have, from the game's
// records and the names the running game answers to.
#pragma once

#include "editor/ui/Dialog.h"

#include <memory>

namespace qrv2 {

class Application;
class Game;
class Interface;
class Map;
class ObjectType;
class Room;

// The 86 built-in names an object answers to, in the foreign scope's order.
constexpr int builtin_object_name_count = 86;
extern const char* const builtin_object_names[builtin_object_name_count];

// The list of names beside the scope buttons. Owned by its VariableDialog;
// owns its names; the context records are not owned and may be null.
class VariableListPane : public Pane {
public:
    VariableListPane(int x, int y, int w, int h, Application* app, ObjectType* object_type,
                     Room* room, Map* map, Game* game, Interface* interface, TTF_Font* font);
    ~VariableListPane() override;

    // Builds a requested list, then takes a fresh press as a selection.
    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;

    int requested_scope = 0;      // a VariableScope to build at the next cycle, -1 none
    int shown_scope = -1;         // the VariableScope listed, -1 before the first list
    List<char> names;             // owning, in order
    const char* selected = nullptr;  // a text of names, or null
    Application* app;             // gives the game; not owned
    ObjectType* object_type;      // context, each not owned and may be null
    Room* room;
    Map* map;
    Game* game;                   // kept only: the game is always app's
    Interface* interface;

private:
    void build_list();
};

// Built by the script editor, run, read (pane->selected, copied, and
// pane->shown_scope) and deleted. ACCEPT and the loop's own exits keep the
// selection; CANCEL clears it.
class VariableDialog : public Dialog {
public:
    VariableDialog(int x, int y, int w, int h, Application* app, ObjectType* object_type,
                   Room* room, Map* map, Game* game, Interface* interface, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    // A scope button requests its list and keeps the dialog open; every
    // other id closes it.
    bool button(int id) override;

    std::unique_ptr<VariableListPane> pane;
    Application* app;  // not owned
};

}  // namespace qrv2
