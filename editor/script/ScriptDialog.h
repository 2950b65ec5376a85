// The modal window in which the designer edits one script: a deep copy of
// the caller's tree shown in a ScriptView, handed back on ACCEPT only, and
// a picture of it saved as a BMP file on request.
#pragma once

#include "editor/ui/Dialog.h"

#include <memory>

namespace qrv2 {

class Action;
class Application;
class Condition;
class ScriptView;
class Value;
enum class ScriptContext : int;

// Built, run and deleted by its caller (a script line, an object's state
// row), which finds the edited tree in its own slot after ACCEPT and its
// untouched tree after every other way out. Owns its copies and its view.
class ScriptDialog : public Dialog {
public:
    enum ButtonId { ACCEPT = 1, CANCEL = 2, SAVE_BMP = 3 };

    // Each slot may be null; a given slot holds a node, which is copied.
    ScriptDialog(int x, int y, int w, int h, std::unique_ptr<Action>* action_slot,
                 std::unique_ptr<Condition>* condition_slot, std::unique_ptr<Value>* value_slot,
                 Application* application, ScriptContext context, TTF_Font* font);
    ~ScriptDialog() override;

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* surface, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    // Every button closes the dialog.
    bool button(int id) override;
    const char* dialog_title() const override { return "SCRIPT EDITOR"; }
    // Its picture changes with the events and the mouse alone, which the
    // loop looks at itself: the view keeps itself dirty only so that every
    // frame drawn finds the box under the mouse anew.
    bool needs_drawing() const override { return false; }

    std::unique_ptr<Action> edited_action;        // the copies being edited, or null
    std::unique_ptr<Action>* action_slot;         // the caller's, not owned; null for none
    std::unique_ptr<Condition> edited_condition;
    std::unique_ptr<Condition>* condition_slot;
    std::unique_ptr<Value> edited_value;
    std::unique_ptr<Value>* value_slot;
    std::unique_ptr<ScriptView> view;             // deleted before the copies
    Application* application;                     // not owned
    ScriptContext context;

private:
    // SAVE BMP: asks for a path and writes the picture there.
    void save_picture();
};

}  // namespace qrv2
