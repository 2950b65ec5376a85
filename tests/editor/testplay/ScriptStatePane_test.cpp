/*
 * Tests how the run-time state of a script is printed for the script-state pane. Scripts are
 * parsed with the tree fixture, and step cursors, tick counts and timer counts are set by hand.
 * action_state_text turns each script into text with ellipses for the steps not running.
 * state_lines splits that text into lines indented under open braces and cut at 512 characters.
 * The pane tests then check that it draws only once it has a state, and that its content size
 * follows those lines.
 */
#include "editor/testplay/ScriptStatePane.h"

#include "foundation/font_text.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Value.h"
#include "tests/editor/ui/ui_fixture.h"
#include "tests/model/script/script_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::tree;

// The cursor of a SEQ's steps at step n (its length: finished).
void at_step(Action& seq, int n) { seq.child_actions.seek(n); }

// Child n of an action, used to reach a nested SEQ or a PAUSE whose tick count a case sets.
Action& step(Action& parent, int n) { return *parent.child_actions.at(n); }

struct TextCase {
    const char* name;
    std::string script;
    // Runs after parsing and before printing, since a freshly parsed script has its cursors at the
    // start and its counts at zero.
    std::function<void(Action&)> run;  // puts the run-time state in place
    std::string text;
};

// SDL's key names need its video started.
class ScriptStateText : public test::UiTest {};

TEST_F(ScriptStateText, prints_the_run_time_state_of_a_script)
{
    const auto none = [](Action&) {};
    // A SEQ prints only its current step, with "..." standing for the steps before and after it,
    // and prints as "SEQ{ ... }" once finished or empty. A PARALLEL prints every child. A PAUSE
    // shows ticks so far over its limit, and TIMMER shows its count the same way. KEY codes print
    // as SDL key names, such as 273 as up and 32 as space. CREATEOBJECT prints only its first
    // three operands. Kinds with no printed form become #action#, #condition# or #value#, and a %
    // in a STRING comes out as written.
    const TextCase cases[] = {
        {"finished SEQ", "SEQ ( NONE , TERMINATE )", [](Action& a) { at_step(a, 2); },
         "SEQ{ ... }"},
        {"SEQ without steps", "SEQ (  )", none, "SEQ{ ... }"},
        {"SEQ at its middle step",
         "SEQ ( NONE , PAUSE ( INTEGER 25 ) , TERMINATE )",
         [](Action& a) {
             at_step(a, 1);
             // The tick count belongs to the PAUSE being run, so it is set on that step, not on
             // the SEQ.
             step(a, 1).tick_count = 3;
         },
         "SEQ{\n...\nPAUSE( 3/25 )\n...\n}"},
        {"SEQ at its first step", "SEQ ( TERMINATE , NONE )", [](Action& a) { at_step(a, 0); },
         "SEQ{\nterminate\n...\n}"},
        {"SEQ at its last step", "SEQ ( TERMINATE , NONE )", [](Action& a) { at_step(a, 1); },
         "SEQ{\n...\nnone\n}"},
        {"SEQ at its only step", "SEQ ( TERMINATE )", [](Action& a) { at_step(a, 0); },
         "SEQ{\nterminate\n}"},
        {"SEQ in a SEQ", "SEQ ( NONE , SEQ ( TERMINATE , PAUSE ( INTEGER 5 ) ) )",
         [](Action& a) {
             at_step(a, 1);
             at_step(step(a, 1), 1);
         },
         "SEQ{\n...\nSEQ{\n...\nPAUSE( 0/5 )\n}\n}"},
        {"PARALLEL with a finished child", "PARALLEL ( SEQ ( NONE ) , PAUSE ( INTEGER 4 ) )",
         [](Action& a) { at_step(step(a, 0), 1); }, "PARALLEL{\nSEQ{ ... }\nPAUSE( 0/4 )\n}"},
        {"percent sign of a STRING", "PARALLEL ( SET VARIABLE 0 t = STRING \"100%\" )", none,
         "PARALLEL{\nSET t = 100%\n}"},
        {"IF", "IF ( TRUE ) TERMINATE ELSE NONE", none, "IF ( true )\nterminate\nELSE none"},
        {"WHILE", "WHILE ( KEYPRESS ( KEY 273 ) ) { NONE }", none,
         "WHILE( KEYPRESS( up ) ) {\nnone\n}"},
        {"DO", "DO { TERMINATE } WHILE ( FALSE )", none, "DO {\nterminate\n} WHILE( false )"},
        {"WHILE_ELSE", "WHILE_ELSE ( TRUE ) { NONE } ELSE { TERMINATE }", none,
         "WHILE( true ) {\nnone\n} ELSE terminate"},
        {"ATOMIC", "ATOMIC ( TERMINATE )", none, "ATOMIC( terminate )"},
        {"PAUSE with a variable limit", "PAUSE ( VARIABLE 3 delay )",
         [](Action& a) { a.tick_count = 7; }, "PAUSE( 7/delay )"},
        {"CREATEOBJECT shows three operands", "CREATEOBJECT ( STRING \"rock\" , INTEGER 1 , "
         "INTEGER 2 , INTEGER 3 )", none, "CREATEOBJECT ( rock , 1 , 2 )"},
        {"CREATECHILD", "CREATECHILD ( INTEGER 0 , INTEGER 1 , INTEGER 2 , INTEGER 3 , "
         "INTEGER 4 , INTEGER 5 )", none, "CREATECHILD ( 0 , 1 , 2 , 3 , 4 , 5 )"},
        {"MOVE", "MOVE ( INTEGER -3 , INTEGER 4 )", none, "MOVE( -3 , 4 )"},
        {"STATE and TERMINATE_CHILD", "SEQ ( STATE ( INTEGER 2 ) , TERMINATE_CHILD ( INTEGER 1 , "
         "TRUE ) )", [](Action& a) { at_step(a, 0); }, "SEQ{\nSTATE( 2 )\n...\n}"},
        {"kinds without a form", "PARALLEL ( GET_CHILD ( INTEGER 0 , TRUE ) , "
         "PLAY_MUSIC ( STRING \"a\" , INTEGER 1 , INTEGER 2 ) , CASE ( INTEGER 1 ) { } )",
         none, "PARALLEL{\n#action#\n#action#\n#action#\n}"},
        {"AND of two", "IF ( AND ( TRUE , TIMMER ( INTEGER 10 ) ) ) NONE ELSE NONE",
         [](Action& a) { a.condition->child_conditions.at(1)->timer_count = 3; },
         "IF ( AND {\ntrue\nTIMMER( 3/10 )} )\nnone\nELSE none"},
        {"OR, NOT and comparisons",
         "IF ( OR ( NOT ( FALSE ) , TEST INTEGER 1 < VARIABLE 0 x , "
         "TEST INTEGER 1 >= INTEGER 2 ) ) NONE ELSE NONE",
         none, "IF ( OR {\nNOT( false )\n1 < x\n1 >= 2} )\nnone\nELSE none"},
        {"conditions and values without a form",
         "IF ( SENSE_OBJECT ( INTEGER 0 , INTEGER 0 , INTEGER 0 , INTEGER 0 , INTEGER 0 , "
         "TRUE ) ) SET VARIABLE 0 x = ADD ( INTEGER 1 , INTEGER 2 ) ELSE NONE",
         none, "IF ( #condition# )\nSET x = #value#\nELSE none"},
        {"a KEY by name", "IF ( KEYPRESSED ( KEY 32 ) ) NONE ELSE NONE", none,
         "IF ( KEYPRESSED( space ) )\nnone\nELSE none"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Action> script = tree<Action>(c.script);
        c.run(*script);
        EXPECT_EQ(ScriptStatePane::action_state_text(script.get()), c.text);
    }
    // A missing script prints as empty text, not as an error.
    EXPECT_EQ(ScriptStatePane::action_state_text(nullptr), "");
}

TEST(ScriptStateLines, indent_under_the_open_braces)
{
    const std::string long_text(600, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // Lines after an open brace are indented to that brace's column, so 3 spaces after "SEQ{" and
    // 4 after "AND {". A line starting with } is still indented at the level it closes. Closing
    // braces that have no open brace leave the indent at zero. A line break at the end adds no
    // empty line, but empty text still yields one empty line.
    const Case cases[] = {
        {"the SEQ example", "SEQ{\n...\nPAUSE( 3/25 )\n...\n}",
         {"SEQ{", "   ...", "   PAUSE( 3/25 )", "   ...", "   }"}},
        {"nested blocks", "SEQ{\n...\nSEQ{\nnone\n}\n}",
         {"SEQ{", "   ...", "   SEQ{", "      none", "      }", "   }"}},
        {"AND closes on its last line", "AND {\ntrue\nfalse}", {"AND {", "    true", "    false}"}},
        {"a finished SEQ", "SEQ{ ... }", {"SEQ{ ... }"}},
        // Braces of a STRING value: more closing than opening ones.
        {"unbalanced braces", "SET t = }}\nnone\nx{\ny", {"SET t = }}", "none", "x{", " y"}},
        {"line break at the end", "none\n", {"none"}},
        {"empty text", "", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScriptStatePane::state_lines(c.text), c.lines);
    }
}

TEST(ScriptStateLines, a_long_line_is_cut_at_512_and_goes_on_at_the_indentation)
{
    std::vector<std::string> lines = ScriptStatePane::state_lines("AND {\n" + std::string(600, 'x'));
    ASSERT_EQ(lines.size(), 3u);
    // The continuation counts its 4-space indent against the 512, giving 4 + 508 characters, and
    // the remaining 92 of the 600 go on at the same indent.
    EXPECT_EQ(lines[1], std::string(4, ' ') + std::string(508, 'x'));
    EXPECT_EQ(lines[2], std::string(4, ' ') + std::string(92, 'x'));

    // A line of exactly 512 characters ends at its line break, not before.
    lines = ScriptStatePane::state_lines(std::string(512, 'y') + "\nz");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "z");
}

class ScriptStatePaneTest : public test::UiTest {
protected:
    // Whether any pixel of the surface is not black.
    static bool lit(SDL_Surface* surface)
    {
        // The pixels are read as 32-bit words, and only the low 24 colour bits count, so alpha
        // alone does not light a pixel.
        SDL_LockSurface(surface);
        bool any = false;
        for (int y = 0; y < surface->h && !any; y++) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                                  y * surface->pitch);
            for (int x = 0; x < surface->w; x++)
                if (row[x] & 0xFFFFFF) any = true;
        }
        SDL_UnlockSurface(surface);
        return any;
    }
};

TEST_F(ScriptStatePaneTest, without_a_state_it_draws_nothing_not_even_the_title)
{
    // A pane built with no state must leave the cleared screen black.
    ScriptStatePane pane(0, 0, 300, 100, nullptr, font);
    SDL_FillRect(screen, nullptr, 0);
    pane.draw(screen, 0, 0, 300, 100);
    EXPECT_FALSE(lit(screen));

    std::unique_ptr<Action> script = tree<Action>("SEQ ( NONE , PAUSE ( INTEGER 25 ) , NONE )");
    at_step(*script, 1);
    pane.set_state(script.get());
    // The pane is marked dirty after set_state so that the next draw repaints it.
    pane.mark_dirty();
    pane.draw(screen, 0, 0, 300, 100);
    EXPECT_TRUE(lit(screen));
    int width = 0, height = 0;
    pane.content_size(&width, &height);
    // One 10-pixel row for the title plus five for the lines SEQ{, ..., PAUSE( 0/25 ), ... and }.
    EXPECT_EQ(height, 10 + 10 * 5);
    EXPECT_GE(width, text_width("SCRIPT STATE:", font));
}

TEST_F(ScriptStatePaneTest, content_grows_with_the_widest_line_and_brings_scroll_bars)
{
    std::unique_ptr<Action> script = tree<Action>("SET VARIABLE 0 t = STRING \"" +
                                                  std::string(600, 'w') + "\"");
    ScriptStatePane pane(0, 0, 200, 100, script.get(), font);
    int width = 0, height = 0;
    pane.content_size(&width, &height);
    EXPECT_EQ(height, 10 + 10 * 2);
    // "SET t = " plus 600 characters is 608, cut into 512 and 96. The first piece is the widest
    // line, and it alone sets the content width.
    EXPECT_EQ(width, text_width(("SET t = " + std::string(504, 'w')).c_str(), font));
    pane.draw(screen, 0, 0, 200, 100);
    // Content wider than the 200-pixel pane gives it a horizontal scroll bar, which is marked by
    // hbar_y no longer being -1.
    EXPECT_NE(pane.hbar_y, -1);
}

}  // namespace
}  // namespace qrv2
