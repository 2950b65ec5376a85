// The script editor's tree view: one script shown as nested coloured boxes,
// one per node, laid out from a display template per kind, and edited in
// place by clicks on the box under the mouse.
#pragma once

#include "editor/ui/Pane.h"
#include "foundation/SurfacePtr.h"

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace qrv2 {

class Action;
class Application;
class Condition;
class Game;
class Interface;
class Map;
class ObjectType;
class Room;
class Value;
enum class ScriptContext : int;
struct WordPlace;

// One node of a script tree, of whichever class: at most one pointer is set.
struct ScriptNode {
    Action* action = nullptr;
    Condition* condition = nullptr;
    Value* value = nullptr;

    bool is_empty() const { return !action && !condition && !value; }
    bool operator==(const ScriptNode& other) const
    {
        return action == other.action && condition == other.condition && value == other.value;
    }
};

// A rectangle in pixels; ints, so that the boxes of a tree taller than
// 16-bit coordinates still compare and outline right.
struct ScriptBox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool operator==(const ScriptBox& other) const
    {
        return x == other.x && y == other.y && w == other.w && h == other.h;
    }
};

// A node's box as the layout places it: the outer rectangle, margins and
// outline included.
struct PlacedBox {
    ScriptNode node;
    ScriptBox box;
};

// What one walk of a node's template places inside its box, in order; the
// walk that measures, the one that draws and the layout query share it.
class LayoutVisitor {
public:
    virtual ~LayoutVisitor() = default;
    // A child node's box with its content size w by h (the box is w + 4 by
    // h + 4) at (x, y).
    virtual void box(ScriptNode node, int x, int y, int w, int h) = 0;
    // A text of the given width with its top left corner at (x, y).
    virtual void text(const std::string& text, int x, int y, int width) = 0;
};

// Built by the script dialog around its copies of the script, which it owns
// and outlives the view with; the view owns nothing of the trees.
class ScriptView : public Pane {
public:
    ScriptView(int x, int y, int w, int h, Action* root_action, Condition* root_condition,
               Value* root_value, ObjectType* object_type, Room* room, Map* map, Game* game,
               Interface* interface, Application* application, ScriptContext context,
               TTF_Font* font);

    // Pane behaviour: a fresh left press in the shown content edits the node
    // under the mouse, a fresh right press opens its node operations; either
    // is followed by the clean-up. Always true.
    bool cycle(int screen_x, int screen_y) override;
    // The root box with a 4-pixel margin, at least the pane's size.
    void content_size(int* width, int* height) override;
    // Draws every root at (4, 4) of the content, records the node under the
    // mouse and outlines it in white; keeps the pane dirty, so that the
    // outline follows the mouse.
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;

    // Layout: content size of a node's box (without its 2-pixel margins),
    // cached in the node; a node without a template measures 0 by 0 and is
    // never cached.
    void measure_action(Action* action, int* w, int* h);
    void measure_condition(Condition* condition, int* w, int* h);
    void measure_value(Value* value, int* w, int* h);
    void measure(ScriptNode node, int* w, int* h);
    // Draws a node's box with its top left corner at (x, y) of the surface,
    // and its contents; records it as hovered when the mouse is over it.
    void draw_action(SDL_Surface* surface, Action* action, int x, int y);
    void draw_condition(SDL_Surface* surface, Condition* condition, int x, int y);
    void draw_value(SDL_Surface* surface, Value* value, int x, int y);
    void draw_node(SDL_Surface* surface, ScriptNode node, int x, int y);
    // A white text of the given width at (x, y); rendered once, then kept.
    void draw_text_at(SDL_Surface* surface, const std::string& text, int width, int x, int y);
    // Forgets the cached sizes of a node and of every node below it.
    static void clear_layout_action(Action* action);
    static void clear_layout_condition(Condition* condition);
    static void clear_layout_value(Value* value);
    // Walks a node's template once with the cursor starting at (x, y).
    void walk(ScriptNode node, int x, int y, LayoutVisitor& visitor);
    // Every box of the trees shown, outer boxes before inner ones, in content
    // coordinates (the roots' corner at (4, 4)).
    std::vector<PlacedBox> placed_boxes();

    // Editing, on the node under the mouse at the last drawing
    // The command menu of the node (left click); false when there is none.
    bool edit_node();
    // The node operations with the application's clipboard (right click).
    void node_operations();
    // After an edit: simplifies the trees (no deletion mark survives, also
    // where the model's simplify does not reach), forgets every cached size
    // and the hovered node, and marks the pane dirty.
    void clean_up();

    // Writes the picture of the trees as a BMP file; false when the picture
    // cannot be made or the file not opened or fully written. An existing
    // file is replaced only by a complete picture.
    bool save_bmp(const char* path);

    Application* application;            // not owned
    Action* root_action;                 // not owned; null for none
    Action* hovered_action = nullptr;    // the box under the mouse at the last drawing
    Condition* root_condition;           // not owned; null for none
    Condition* hovered_condition = nullptr;
    Value* root_value;                   // not owned; null for none
    Value* hovered_value = nullptr;
    ScriptBox hovered_box;               // the hovered box on the content surface
    ObjectType* object_type;             // what the application held at the start;
    Room* room;                          // read by the command menus only
    Map* map;
    Game* game;
    Interface* interface;
    ScriptContext context;
    int font_height;                     // F of the layout: TTF_FontHeight

private:
    ScriptNode hovered() const;
    WordPlace word_place() const;
    void record_hover(ScriptNode node, const ScriptBox& box);
    // Records the box under the mouse by the layout, as a drawing would.
    void hover_at_mouse();

    // Whether the mouse counts in this drawing (false while saving a picture).
    bool tracking_mouse = true;
    int draw_scroll_x = 0;               // the pane's scroll position during a drawing
    int draw_scroll_y = 0;
    // Rendered white texts by their text: the frame redraws every box.
    std::unordered_map<std::string, SurfacePtr> text_cache;
};

}  // namespace qrv2
