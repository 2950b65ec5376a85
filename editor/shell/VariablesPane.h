// The variables and script panes of the GAME, MAP, ROOM and INTERFACE views,
// and the variable lines they share with the GAME view's application pane:
// one line per variable with its name and initial value, and the menu that
// renames it, sets its value or deletes it.
#pragma once

#include "editor/ui/Pane.h"

#include <memory>

namespace qrv2 {

class Action;
class Application;
class Variable;
enum class ScriptContext : int;

// What every variables pane shares. Owns nothing but its buttons: the
// variables and scripts are the game's, the current records the
// Application's.
class VariableLinesPane : public Pane {
public:
    VariableLinesPane(int x, int y, int w, int h, Application* app, TTF_Font* font)
        : Pane(x, y, w, h, font), app(app)
    {
    }

    Application* app;  // not owned

protected:
    int line_height() const;
    // Pane::cycle, then true on a fresh left or right press (a button did
    // not take) over the visible content.
    bool cycle_click(int screen_x, int screen_y);
    // The lines of variables from first_y down, 2 pixels apart.
    void draw_variable_lines(SDL_Surface* cache, int origin_x, int origin_y,
                             const List<Variable>& variables, int first_y);
    // The widest value text + 180.
    int variable_lines_width(const List<Variable>& variables);
    // The menu of the hit line and its choice; deletions come after the walk.
    void click_variable_lines(List<Variable>& variables, int first_y);
    // Appends an integer 0 under the first free of "new_variable",
    // "new_variable_1", ...
    void add_new_variable(List<Variable>& variables);
    // The script editor over slot; the pane repaints either way.
    void open_script(std::unique_ptr<Action>* slot, ScriptContext context);
    // The text's width, and whether (mouse_x, mouse_y) lies on a script line
    // at y whose text starts at text_x.
    bool on_script_line(const Action* script, int text_x, int y);
    // Variables whose names the pane keeps and never deletes.
    virtual bool is_builtin(const Variable&) const { return false; }

private:
    void edit_name(Variable& variable);
    void edit_integer(Variable& variable);
    void edit_string(Variable& variable);
    void refusal(const char* text);
};

// One member of the family of four panes: its labels, script context and,
// for the INTERFACE pane, its layout and the display mode.
class RecordVariablesPane : public VariableLinesPane {
public:
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool cycle(int screen_x, int screen_y) override;
    bool button(int id) override;

protected:
    RecordVariablesPane(int x, int y, int w, int h, Application* app, TTF_Font* font,
                        const char* script_label, const char* variables_label,
                        ScriptContext context, bool is_interface);
    // The record's lists; null when there is no current record.
    virtual List<Variable>* variables() const = 0;
    virtual std::unique_ptr<Action>* script() const = 0;

private:
    int top() const { return is_interface ? 20 : 0; }  // the INTERFACE pane's rows sit lower
    int text_x() const { return is_interface ? 110 : 100; }

    const char* script_label;
    const char* variables_label;
    ScriptContext context;
    bool is_interface;
};

class GameVariablesPane : public RecordVariablesPane {
public:
    GameVariablesPane(int x, int y, int w, int h, Application* app, TTF_Font* font);
protected:
    List<Variable>* variables() const override;
    std::unique_ptr<Action>* script() const override;
};

class MapVariablesPane : public RecordVariablesPane {
public:
    MapVariablesPane(int x, int y, int w, int h, Application* app, TTF_Font* font);
protected:
    List<Variable>* variables() const override;
    std::unique_ptr<Action>* script() const override;
};

class RoomVariablesPane : public RecordVariablesPane {
public:
    RoomVariablesPane(int x, int y, int w, int h, Application* app, TTF_Font* font);
protected:
    List<Variable>* variables() const override;
    std::unique_ptr<Action>* script() const override;
};

class InterfaceVariablesPane : public RecordVariablesPane {
public:
    InterfaceVariablesPane(int x, int y, int w, int h, Application* app, TTF_Font* font);
protected:
    List<Variable>* variables() const override;
    std::unique_ptr<Action>* script() const override;
};

// The label of an interface display mode 0 to 5; null outside.
const char* display_mode_label(int mode);

}  // namespace qrv2
