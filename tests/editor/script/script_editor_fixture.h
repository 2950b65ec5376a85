// Test support for the script editor: trees read from their text form, a
// script view over the shell's Application, its placed boxes, and the mouse
// moved onto a box and pressed the way the editor's loop steps the view.
#pragma once

#include "editor/script/ScriptView.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Value.h"
#include "tests/editor/shell/shell_fixture.h"
#include "tests/model/script/script_fixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrv2::test {

class ScriptEditorTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
        scratch.reset(SDL_CreateRGBSurface(0, 800, 600, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    }
    void TearDown() override
    {
        view.reset();
        ShellTest::TearDown();
    }

    // A view of the tree at (10, 10), 620 by 420, as the dialog places it.
    ScriptView& show(Action* action, ScriptContext context = ScriptContext::GAME, int w = 620,
                     int h = 420)
    {
        return show_nodes(action, nullptr, nullptr, context, w, h);
    }
    ScriptView& show_nodes(Action* action, Condition* condition, Value* value,
                           ScriptContext context, int w = 620, int h = 420)
    {
        view = std::make_unique<ScriptView>(
            10, 10, w, h, action, condition, value, app->object_view.object_type,
            app->selection.room, app->selection.map, app->game.get(), app->interface_view.interface,
            app.get(), context, font);
        paint();
        return *view;
    }

    void paint() { view->draw(scratch.get(), view->x, view->y, view->w, view->h); }

    // The placed box of a node; fails when the node has none.
    ScriptBox box_of(ScriptNode node)
    {
        for (const PlacedBox& placed : view->placed_boxes())
            if (placed.node == node) return placed.box;
        ADD_FAILURE() << "no box for the node";
        return {};
    }

    // The screen point of a content point, with the view's scroll position.
    int screen_x(int content_x) const { return view->x + content_x - std::max(view->scroll_x, 0); }
    int screen_y(int content_y) const { return view->y + content_y - std::max(view->scroll_y, 0); }

    // Moves the mouse over the content point and lets a drawing record the
    // node under it, as the loop does between a move and a press.
    void hover(int content_x, int content_y)
    {
        run_step(*view, mouse, screen_x(content_x), screen_y(content_y), 0, scratch.get());
    }
    // Inside the node's own margin, where none of its inner boxes lies.
    void hover(ScriptNode node)
    {
        ScriptBox box = box_of(node);
        hover(box.x + 1, box.y + 1);
    }
    // Presses the buttons at the mouse's place for one step.
    void press(Uint8 buttons) { run_step(*view, mouse, mouse.x, mouse.y, buttons, scratch.get()); }
    // Moves onto the node and presses, the runner answering the dialogs.
    void click(ScriptNode node, Uint8 buttons, std::vector<DialogAnswer> answers)
    {
        hover(node);
        ScriptedRunner runner(mouse, std::move(answers));
        press(buttons);
    }

    std::unique_ptr<ScriptView> view;
    SurfacePtr scratch;
};

inline ScriptNode node_of(Action* action) { return {action, nullptr, nullptr}; }
inline ScriptNode node_of(Condition* condition) { return {nullptr, condition, nullptr}; }
inline ScriptNode node_of(Value* value) { return {nullptr, nullptr, value}; }

// The n-th child (from 0) of an action.
inline Action* child(Action* action, int n) { return action->child_actions.get(n); }

}  // namespace qrv2::test
