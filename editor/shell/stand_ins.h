// STAND-INS, until the room editor and the script and animation editors
// arrive: the four ROOM and OBJECT view panes and the two modal editors with
// the constructors those will have. The panes draw and take nothing; the
// dialogs close at once and leave every slot as it was. Each later piece of
// work deletes its own classes from this file.
#pragma once

#include "editor/ui/Dialog.h"

#include <memory>

namespace qrv2 {

class Action;
class Animation;
class Application;
class Condition;
class ObjectType;
class Value;
enum class ScriptContext : int;

// A pane that keeps the Application it was built with and nothing else.
class StandInPane : public Pane {
public:
    StandInPane(int x, int y, int w, int h, Application* app, TTF_Font* font)
        : Pane(x, y, w, h, font), app(app)
    {
    }
    Application* app;  // not owned
};

class SamplesPane : public StandInPane {
    using StandInPane::StandInPane;
};

// The script editor over the given slots (each may be null).
class ScriptDialog : public Dialog {
public:
    ScriptDialog(int x, int y, int w, int h, std::unique_ptr<Action>* action,
                 std::unique_ptr<Condition>* condition, std::unique_ptr<Value>* value,
                 Application* app, ScriptContext context, TTF_Font* font);
    // Closes at its first step.
    bool cycle(int, int) override { return false; }
    const char* dialog_title() const override { return "SCRIPT EDITOR"; }

    std::unique_ptr<Action>* action;        // the caller's slots, not owned
    std::unique_ptr<Condition>* condition;
    std::unique_ptr<Value>* value;
    Application* app;                       // not owned
    ScriptContext context;
};

// The animation editor over the animation in slot, whose frames name the
// type's bitmap slots.
class AnimationDialog : public Dialog {
public:
    AnimationDialog(int x, int y, int w, int h, Animation** slot, ObjectType* type,
                    Application* app, TTF_Font* font)
        : Dialog(x, y, w, h, font), slot(slot), type(type), app(app)
    {
    }
    bool cycle(int, int) override { return false; }
    const char* dialog_title() const override { return "ANIMATION EDITOR"; }

    Animation** slot;   // the caller's, not owned
    ObjectType* type;   // not owned
    Application* app;   // not owned
};

}  // namespace qrv2
