// The "SCRIPT STATE:" pane of the debugging view: one running script printed
// as an indented block of text in which its execution state shows (the step
// a SEQ is at, the ticks of a PAUSE, the counter of a TIMMER).
#pragma once

#include "editor/ui/Pane.h"

#include <string>
#include <vector>

namespace qrv2 {

class Action;
class Condition;
class Value;

// Owned by the debugging view. Shows a script that belongs to the running
// game; the text is printed anew at every measuring and drawing.
class ScriptStatePane : public Pane {
public:
    // A drawn line holds at most this many characters, blanks included.
    static constexpr int max_line_length = 512;

    ScriptStatePane(int x, int y, int w, int h, Action* state, TTF_Font* font);

    // The script shown, or null for none; the caller marks the pane dirty.
    void set_state(Action* script) { state = script; }

    bool cycle(int screen_x, int screen_y) override;  // scroll bars and focus; always true
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;

    // The state printers: the short form of a node with its run-time state;
    // empty for a null node. Kinds without a form of their own print as
    // "#action#", "#condition#" and "#value#".
    static std::string action_state_text(const Action* action);
    static std::string condition_state_text(const Condition* condition);
    static std::string value_state_text(const Value* value);

    // The drawn lines of a printed text: a line ends at a line break or
    // after max_line_length characters; every line starts with as many
    // blanks as the indentation, which a "{" sets to its own column and a
    // "}" takes back to the column of the brace still open (0 for none).
    // At least one line, even for an empty text.
    static std::vector<std::string> state_lines(const std::string& text);

    Action* state;  // the running game's, not owned; null shows nothing
};

}  // namespace qrv2
