/*
 * Shows the game's state scripts, one line each, and below them the application variables, whose
 * lines come from the VariableLinesPane helpers. State line i sits at y 25 + i * (line_height() +
 * 2), with its "STATE nn:" label at x 0 and its script text at x 100. Drawing, sizing and
 * hit-testing all recompute this layout, so they must change together. Three buttons add an
 * application variable, append an empty state, or drop the last state while keeping at least one.
 */
#include "editor/shell/ApplicationVariablesPane.h"

#include "editor/shell/Application.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"

#include <algorithm>
#include <cstdio>

namespace qrv2 {
namespace {

// Ids handed to add_button and received back by button().
enum ButtonId { NEW_VARIABLE = 1, ADD_STATE = 2, SUB_STATE = 3 };

// Names that is_builtin matches against through Variable::has_name.
const char* const builtin_names[] = {"screen_x",     "screen_y",           "fps",
                                     "hw_render",    "player_plane",       "sfx_atenuation_min",
                                     "sfx_atenuation_max", "state"};

// Width of the script's text form; the text from to_text is released with free_text once it has
// been measured.
int script_width(const Action& script, TTF_Font* font)
{
    char* text = script.to_text();
    int width = text_width(text, font);
    free_text(text);
    return width;
}

}  // namespace

ApplicationVariablesPane::ApplicationVariablesPane(int x, int y, int w, int h, Application* app,
                                                   TTF_Font* font)
    : VariableLinesPane(x, y, w, h, app, font)
{
    add_button(5, 5, 90, 12, "NEW VARIABLE", NEW_VARIABLE);
    add_button(100, 5, 80, 12, "ADD STATE", ADD_STATE);
    add_button(185, 5, 80, 12, "SUB STATE", SUB_STATE);
}

bool ApplicationVariablesPane::is_builtin(const Variable& variable) const
{
    // True as soon as any built-in name matches, so a user variable named like a built-in counts
    // as built-in.
    for (const char* name : builtin_names)
        if (variable.has_name(name)) return true;
    return false;
}

int ApplicationVariablesPane::variables_y() const
{
    // Top of the first variable line: 40 below the line after the last state, e.g. 3 states at
    // line height 10 give 25 + 3 * 12 + 40 = 101.
    return 25 + int(app->game->state_scripts.size()) * (line_height() + 2) + 40;
}

void ApplicationVariablesPane::content_size(int* width, int* height)
{
    Game& game = *app->game;
    // Starts from the base size and only ever grows it.
    Pane::content_size(width, height);
    *width = std::max(*width, 210);
    // Scripts are drawn at x 100, so each one needs its own width plus 100.
    for (const auto& script : game.state_scripts)
        *width = std::max(*width, script_width(*script, font) + 100);
    *width = std::max(*width, variable_lines_width(game.application_variables));
    // 65 is the 25 above the first state plus the 40 before the variables, e.g. 2 states and 3
    // variables at line height 10 give 5 * 12 + 65 = 125.
    const int lines = int(game.state_scripts.size()) + game.application_variables.length();
    *height = std::max(*height, lines * (line_height() + 2) + 65);
}

void ApplicationVariablesPane::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                            int content_width, int content_height)
{
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    Game& game = *app->game;
    int y = 25;
    for (size_t i = 0; i < game.state_scripts.size(); ++i, y += line_height() + 2) {
        char label[32];
        // Pads the index to two digits, so state 0 reads "STATE 00:".
        std::snprintf(label, sizeof label, "STATE %.2i:", int(i));
        draw_text(label, font, 255, 255, 255, cache, -origin_x, y - origin_y);
        char* text = game.state_scripts[i]->to_text();
        draw_text(text, font, 255, 255, 255, cache, 100 - origin_x, y - origin_y);
        free_text(text);
    }
    // The heading sits on the line after the last state, 20 below it and half way to variables_y.
    draw_text("APP. VARIABLES:", font, 255, 255, 255, cache, -origin_x, y + 20 - origin_y);
    draw_variable_lines(cache, origin_x, origin_y, game.application_variables, variables_y());
}

bool ApplicationVariablesPane::cycle(int screen_x, int screen_y)
{
    // Nothing is hit-tested unless cycle_click reports a click; the pane answers true in every
    // case.
    if (!cycle_click(screen_x, screen_y)) return true;
    Game& game = *app->game;
    for (size_t i = 0; i < game.state_scripts.size(); ++i) {
        // Same y as draw_content, so a hit lands on the line the user sees.
        const int y = 25 + int(i) * (line_height() + 2);
        // The editor gets the address of the owning slot in state_scripts, not the Action alone.
        if (on_script_line(game.state_scripts[i].get(), 100, y))
            open_script(&game.state_scripts[i], ScriptContext::APPLICATION);
    }
    // Variable lines are checked even when a script line was hit on the same pass.
    click_variable_lines(game.application_variables, variables_y());
    return true;
}

bool ApplicationVariablesPane::button(int id)
{
    Game& game = *app->game;
    switch (id) {
    case NEW_VARIABLE:
        add_new_variable(game.application_variables);
        break;
    case ADD_STATE:
        // The new state is empty; its number is its index in the list.
        game.state_scripts.push_back(std::make_unique<Action>());
        mark_dirty();
        break;
    case SUB_STATE:
        // With fewer than two states the press is ignored, so at least one state always remains;
        // otherwise the last one is removed.
        if (game.state_scripts.size() < 2) break;
        game.state_scripts.pop_back();
        mark_dirty();
        break;
    default:
        break;
    }
    return true;
}

}  // namespace qrv2
