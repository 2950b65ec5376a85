/*
 * Builds a ScriptDialog: position, size and font go to Dialog, and the three result slots, the
 * Application and the script context are kept as given.
 */
#include "editor/shell/stand_ins.h"

#include "editor/shell/Application.h"

namespace qrv2 {

ScriptDialog::ScriptDialog(int x, int y, int w, int h, std::unique_ptr<Action>* action,
                           std::unique_ptr<Condition>* condition, std::unique_ptr<Value>* value,
                           Application* app, ScriptContext context, TTF_Font* font)
    : Dialog(x, y, w, h, font), action(action), condition(condition), value(value), app(app),
      context(context)
{
}

}  // namespace qrv2
