/*
 * Renders the running state of a script as indented text in a pane. action_state_text,
 * condition_state_text and value_state_text recurse through the Action, Condition and Value tree
 * into one string, with "\n" breaks and braces. state_lines cuts that string into lines of at most
 * max_line_length characters, indented to the columns of the open braces. content_size and
 * draw_content both rebuild the text from state on each call. The title row sits above the lines,
 * each line_height pixels tall, and a null state leaves only the base Pane's content.
 */
#include "editor/testplay/ScriptStatePane.h"

#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Value.h"

#include <algorithm>

namespace qrv2 {

namespace {

// Drawn on the top row; content_size counts its width too.
constexpr const char* title = "SCRIPT STATE:";
constexpr int line_height = 10;

std::string operand(const Action& action, int n)
{
    return ScriptStatePane::value_state_text(action.operands[n]);
}

std::string operand(const Condition& condition, int n)
{
    return ScriptStatePane::value_state_text(condition.operands[n]);
}

// A null child gives empty text, as action_state_text does for null.
std::string child(const Action& action, int n)
{
    return ScriptStatePane::action_state_text(action.child_actions.get(n));
}

// "head", the operands first to last - 1 joined with " , ", then " )".
std::string call(const char* head, const Action& action, int first, int last)
{
    // For example, operands 3 and 4 with head "MOVE( " give "MOVE( 3 , 4 )"; the first operand
    // gets no separator.
    std::string text = head;
    for (int n = first; n < last; n++) text += (n == first ? "" : " , ") + operand(action, n);
    return text + " )";
}

// Only the step being run, between "..." lines for the steps around it.
std::string sequence_text(const Action& action)
{
    // The list's current position is the step shown. Past the end gives "SEQ{ ... }"; a middle
    // step gives "SEQ{\n...\nstep\n...\n}".
    const List<Action>& steps = action.child_actions;
    if (steps.at_end()) return "SEQ{ ... }";
    std::string text = steps.at_first() ? "SEQ{\n" : "SEQ{\n...\n";
    text += ScriptStatePane::action_state_text(steps.current());
    return text + (steps.at_last() ? "\n}" : "\n...\n}");
}

std::string parallel_text(const Action& action)
{
    std::string text = "PARALLEL{\n";
    // Every child is shown, each on its own line.
    for (auto* node = action.child_actions.first(); node; node = node->next()) {
        if (node != action.child_actions.first()) text += "\n";
        text += ScriptStatePane::action_state_text(node->item());
    }
    return text + "\n}";
}

std::string list_text(const char* head, const Condition& condition)
{
    std::string text = head;
    for (auto* node = condition.child_conditions.first(); node; node = node->next()) {
        if (node != condition.child_conditions.first()) text += "\n";
        text += ScriptStatePane::condition_state_text(node->item());
    }
    // The closing brace joins the last child's line; it gets no line break of its own, unlike
    // PARALLEL.
    return text + "}";
}

std::string comparison(const Condition& condition, const char* sign)
{
    // For example, "x == 3".
    return operand(condition, 0) + " " + sign + " " + operand(condition, 1);
}

}  // namespace

ScriptStatePane::ScriptStatePane(int x, int y, int w, int h, Action* state, TTF_Font* font)
    : Pane(x, y, w, h, font), state(state)
{
}

bool ScriptStatePane::cycle(int screen_x, int screen_y)
{
    // The base result is ignored, so the pane always stays open.
    Pane::cycle(screen_x, screen_y);
    return true;
}

std::string ScriptStatePane::action_state_text(const Action* action)
{
    if (!action) return "";
    const Action& a = *action;
    // Built for every kind, even those that do not show it; a null condition gives "".
    const std::string condition = condition_state_text(a.condition);
    switch (a.kind) {
    case ActionKind::NONE: return "none";
    case ActionKind::SEQ: return sequence_text(a);
    case ActionKind::PARALLEL: return parallel_text(a);
    case ActionKind::IF: return "IF ( " + condition + " )\n" + child(a, 0) + "\nELSE " + child(a, 1);
    case ActionKind::WHILE: return "WHILE( " + condition + " ) {\n" + child(a, 0) + "\n}";
    case ActionKind::DO: return "DO {\n" + child(a, 0) + "\n} WHILE( " + condition + " )";
    case ActionKind::PAUSE:
        // Shows the ticks counted so far over the first operand.
        return "PAUSE( " + std::to_string(a.tick_count) + "/" + operand(a, 0) + " )";
    case ActionKind::ATOMIC: return "ATOMIC( " + child(a, 0) + " )";
    case ActionKind::TERMINATE: return "terminate";
    case ActionKind::TERMINATE_CHILD: return "TERMINATECHILD( " + operand(a, 0) + " )";
    case ActionKind::STATE: return "STATE( " + operand(a, 0) + " )";
    case ActionKind::SET: return "SET " + operand(a, 0) + " = " + operand(a, 1);
    case ActionKind::MOVE: return call("MOVE( ", a, 0, 2);
    case ActionKind::CREATEOBJECT: return call("CREATEOBJECT ( ", a, 0, 3);
    case ActionKind::CREATECHILD: return call("CREATECHILD ( ", a, 0, 6);
    case ActionKind::CREATEGLUEDCHILD: return call("CREATEGLUEDCHILD ( ", a, 0, 6);
    case ActionKind::WHILE_ELSE:
        return "WHILE( " + condition + " ) {\n" + child(a, 0) + "\n} ELSE " + child(a, 1);
    // Kinds not listed show a placeholder instead of failing.
    default: return "#action#";
    }
}

std::string ScriptStatePane::condition_state_text(const Condition* condition)
{
    if (!condition) return "";
    const Condition& c = *condition;
    switch (c.kind) {
    case ConditionKind::TRUE: return "true";
    case ConditionKind::FALSE: return "false";
    case ConditionKind::NOT:
        return "NOT( " + condition_state_text(c.child_conditions.get(0)) + " )";
    case ConditionKind::AND: return list_text("AND {\n", c);
    case ConditionKind::OR: return list_text("OR {\n", c);
    case ConditionKind::TIMMER:
        return "TIMMER( " + std::to_string(c.timer_count) + "/" + operand(c, 0) + " )";
    case ConditionKind::COLLISION:
        return "COLLISION( " + operand(c, 0) + " , " + operand(c, 1) + " )";
    case ConditionKind::INSIDE_ROOM:
        return "INSIDE_ROOM( " + operand(c, 0) + " , " + operand(c, 1) + " )";
    case ConditionKind::KEYPRESS: return "KEYPRESS( " + operand(c, 0) + " )";
    case ConditionKind::KEYPRESSED: return "KEYPRESSED( " + operand(c, 0) + " )";
    case ConditionKind::TEST_EQUAL: return comparison(c, "==");
    case ConditionKind::TEST_GREATER: return comparison(c, ">");
    case ConditionKind::TEST_GREATER_EQUAL: return comparison(c, ">=");
    case ConditionKind::TEST_LESS: return comparison(c, "<");
    case ConditionKind::TEST_LESS_EQUAL: return comparison(c, "<=");
    default: return "#condition#";
    }
}

std::string ScriptStatePane::value_state_text(const Value* value)
{
    if (!value) return "";
    switch (value->kind) {
    case ValueKind::INTEGER: return std::to_string(value->int_value);
    case ValueKind::STRING: return value->text ? value->text : "";
    case ValueKind::KEY: return key_name(value->int_value);
    case ValueKind::VARIABLE: return value->variable_name ? value->variable_name : "";
    default: return "#value#";
    }
}

// For example, "SEQ{\nx\n}" gives "SEQ{", then "   x", then "   }". The brace at column 3 sets the
// indentation, and the closing line keeps it because the pop happens after that line's indentation
// was written.
std::vector<std::string> ScriptStatePane::state_lines(const std::string& text)
{
    std::vector<std::string> lines;
    // The columns of the braces still open. A STRING value may hold braces
    // of its own, so a "}" may come with none open: the indentation is 0.
    std::vector<size_t> open_braces;
    size_t indentation = 0;
    size_t at = 0;
    do {
        std::string line(indentation, ' ');
        // Text longer than max_line_length continues on the next line, at the current indentation.
        while (at < text.size() && text[at] != '\n' && line.size() < size_t(max_line_length)) {
            char c = text[at++];
            if (c == '{') {
                indentation = line.size();
                open_braces.push_back(indentation);
            } else if (c == '}') {
                if (!open_braces.empty()) open_braces.pop_back();
                indentation = open_braces.empty() ? 0 : open_braces.back();
            }
            line += c;
        }
        // Only the line break is consumed. The do loop yields one line even for empty text.
        if (at < text.size() && text[at] == '\n') at++;
        lines.push_back(std::move(line));
    } while (at < text.size());
    return lines;
}

void ScriptStatePane::content_size(int* width, int* height)
{
    // The base size comes first and is only ever grown.
    Pane::content_size(width, height);
    if (!state) return;
    std::vector<std::string> lines = state_lines(action_state_text(state));
    *width = std::max(*width, text_width(title, font));
    for (const std::string& line : lines) *width = std::max(*width, text_width(line.c_str(), font));
    *height = std::max(*height, line_height + line_height * int(lines.size()));
}

void ScriptStatePane::draw_content(SDL_Surface* cache, int origin_x, int origin_y,
                                   int content_width, int content_height)
{
    // The whole cache is blanked, since the text is drawn over it.
    SDL_FillRect(cache, nullptr, 0);
    Pane::draw_content(cache, origin_x, origin_y, content_width, content_height);
    if (!state) return;
    // The title sits at the content origin; the lines start one line_height below it.
    draw_text(title, font, 255, 255, 255, cache, -origin_x, -origin_y);
    int y = line_height;
    for (const std::string& line : state_lines(action_state_text(state))) {
        draw_text(line.c_str(), font, 255, 255, 255, cache, -origin_x, y - origin_y);
        y += line_height;
    }
}

}  // namespace qrv2
