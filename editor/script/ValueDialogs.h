// The prompts and choosers that the script view's value words open: modal
// dialogs placed at the mouse over the view's screen.
#pragma once

#include "editor/script/script_words.h"

namespace qrv2 {

class ScriptView;

// Lives for one word; every prompt is built, run and deleted in its call.
class ValueDialogs : public ValuePrompts {
public:
    explicit ValueDialogs(ScriptView& view) : view(view) {}

    void number(int* number, ScriptContext context) override;
    void text(std::string* text) override;
    void key(int* code) override;
    bool variable(std::string* name, int* scope) override;
    Sample* sample() override;

private:
    ScriptView& view;  // its font, its application and records
};

}  // namespace qrv2
