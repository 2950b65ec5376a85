// The OBJECT view's properties pane: the current object type's collision
// and object kind, behaviour flags, variables and drawing mode, and below a
// fixed header the rows of its states (the CHARACTER built-in states, the
// user states, the special states).
#pragma once

#include "editor/ui/Pane.h"
#include "foundation/Button.h"

#include <functional>
#include <memory>
#include <string>

namespace qrv2 {

class Action;
class Animation;
class Application;
class Condition;
class ObjectType;

// The name of a collision kind and the one CONS. steps to; the same for
// object kinds and CTRL. Null names outside the tables.
const char* collision_kind_name(int kind);
int next_collision_kind(int kind);
const char* object_kind_name(int kind);
int next_object_kind(int kind);
// An animation cell's text: at most 12 characters, a longer one cut to 11
// and "...".
std::string cell_text(const std::string& text);

// Edits the Application's current object type in place. Owns its buttons
// and the nine check boxes, which it keeps outside the button list so that
// the base cycle never presses them.
class ObjectPropertiesPane : public Pane {
public:
    ObjectPropertiesPane(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    // The row_y that the walk over the state rows leaves (60 and the rows
    // of the type's kind and its special states); 60 without a type.
    int rows_end();

    Application* app;  // not owned
    std::unique_ptr<Button> active_box, pushable_box, multiroom_box, test_collision_box;
    std::unique_ptr<Button> ladder_box, jump_box, stop_at_each_floor_box, variable_jump_box,
        controllable_box;

private:
    // One walk over the rows below the header: it measures, paints or
    // handles one click, with the same layout each time. Rows are 10 pixels
    // apart and the font is taller, so a press may lie in two rows: only the
    // first area it hits acts. The animation cells' boxes are as tall as
    // the font and reach into the row below: they are painted in a walk of
    // their own (CELLS) before the texts, so that no box covers the foot of
    // the text of the row above.
    struct Walk {
        enum Mode { MEASURE, CELLS, PAINT, CLICK } mode = MEASURE;
        SDL_Surface* cache = nullptr;
        int origin_x = 0, origin_y = 0;
        int row_y = 60;
        bool acted = false;
    };
    using PartAnimation = std::function<Animation*(int part)>;

    ObjectType* type() const;
    void walk_rows(Walk& walk);
    void character_rows(Walk& walk);
    void character_state(Walk& walk, int s);
    void character_settings(Walk& walk, int s);
    // The first row of a user or special state: its number and name.
    void state_heading(Walk& walk, int i, char** name, bool special);
    void user_state_rows(Walk& walk, bool with_animations);
    void special_state_rows(Walk& walk, bool with_animations);

    // Row helpers of a walk
    void text(Walk& walk, int tx, int ty, const char* s, bool secondary = false);
    // True once, for the first area of a click walk that the mouse lies in:
    // from x0 to x1 (x1 excluded) on the row at row_y.
    bool hit(Walk& walk, int x0, int x1, int row_y);
    void animation_cells(Walk& walk, int row_y, const PartAnimation& animation_of);
    void place_box(Button& box, int bx, int by);
    bool is_over(const Button& box) const;

    // What the rows open
    void sample_parameter_menu(int s);
    void choose_sample(int s);
    void edit_number(const char* title, int w, int* value, int digits);
    void edit_state_name(char** name);
    void open_animation(Animation* animation);
    void open_script(Action** slot, int w, int h);
    void open_condition(Condition** slot);
    void user_state_menu(int i);
    void special_state_menu(int i);
    int script_width(const Action* script) const;
    int condition_width(const Condition* condition) const;
};

}  // namespace qrv2
