/*
 * Keeps the display text of every action, condition and value kind in three tables and turns each
 * text into a list of tokens the first time the table is asked for. Parsing splits the text at
 * spaces. A piece that matches a directive exactly becomes that directive's token, and any other
 * piece is kept as a drawn WORD. Each lookup indexes the parsed table by kind and returns null for
 * a kind the table does not reach. variable_label builds the text drawn for a "%V" operand.
 */
#include "editor/script/script_templates.h"

#include <memory>

namespace qrv2 {

namespace {

// The kind is the slot the parsed text lands in, so every kind must be below the number of rows in
// its table.
struct TemplateRow {
    int kind;
    const char* text;
};

// The kinds run from 0 up without gaps, so each row fills its own slot and no slot stays null.
const TemplateRow action_rows[] = {
    {0, "NONE"},
    {1, "SEQ( %L )"},
    {2, "PARALLEL( %L )"},
    {3, "IF %CS %L"},
    {4, "WHILE( %CS ) { %L }"},
    {5, "DO { %L } WHILE( %CS )"},
    {6, "PAUSE( %VS )"},
    {7, "ATOMIC( %AS )"},
    {8, "GET_CHILD( %VS , %CS )"},
    {9, "PLAY_MUSIC( %VS , %VS , %VS )"},
    {10, "TERMINATE"},
    {11, "TERMINATECHILD( %VS , %CS )"},
    {12, "STATE( %VS )"},
    {13, "%VS = %VS"},
    {14, "STOP_MUSIC"},
    {15, "ADD_FOCUSING( %VS )"},
    {16, "DRAWPIXEL( %VS , %VS , %VS , %VS , %VS , %VS )"},
    {17, "DRAWLINE( %VS , %VS , %VS , %VS , %VS , %VS , %VS , %VS )"},
    {18, "DRAWBOX( %VS , %VS , %VS , %VS , %VS , %VS , %VS , %VS )"},
    {19, "CHANGEMAP( %VS , %VS , %VS )"},
    {20, "MOVE( %VS , %VS )"},
    {21, "CREATEOBJECT( %VS , %VS , %VS , %VS )"},
    {22, "CREATECHILD( %VS , %VS , %VS , %VS , %VS , %VS )"},
    {23, "CREATEGLUEDCHILD( %VS , %VS , %VS , %VS , %VS , %VS )"},
    {24, "DM_MODE( %VS , %VS )"},
    {25, "DM_COLOR1( %VS , %VS , %VS , %VS )"},
    {26, "DM_COLOR2( %VS , %VS , %VS , %VS )"},
    {27, "SET_INVINCIBLE( %AS )"},
    {28, "LEAVELADDER"},
    {29, "DM_BLINK( %VS , %VS , %VS )"},
    {30, "WHILE( %CS ) { %1L } ELSE %AS"},
    {31, "DELETE_VIEWPORT( %VS )"},
    {32, "NEWVARIABLE( %VS )"},
    {33, "KILLVARIABLE( %VS )"},
    {34, "PLAY_SAMPLE( %VS , %VS )"},
    {35, "PLAY_SAMPLE_PAN( %VS , %VS , %VS )"},
    {36, "SUB_FOCUSING( %VS )"},
    {37, "RESET_GAME"},
    {38, "STOP_GAME"},
    {39, "RESUME_GAME"},
    {40, "SETPLAYERNAME( %VS , %VS )"},
    {41, "GETPLAYER( %VS )"},
    {42, "SETPLAYERKEYBOARD( %VS , %VS , %VS , %VS , %VS , %VS , %VS , %VS , %VS )"},
    {43, "GAMEMODE( %VS , %VS )"},
    {44, "DRAWBITMAP( %VS , %VS , %VS , %VS )"},
    {45, "GET_PARENT"},
    {46, "GET_ROOT"},
    {47, "CLEAR_FOCUSING"},
    {48, "CASE( %VS ) { %VL }"},
    {49, "RANDOM_CASE { %VL }"},
    {50, "MENU_ADDOPTION( %VS , %AS )"},
    {51, "MENU_CLEAROPTIONS"},
    {52, "MENU_SUBSTIOPTION( %VS , %VS )"},
};

const TemplateRow condition_rows[] = {
    {0, "TRUE"},
    {1, "FALSE"},
    {2, "NOT( %CS )"},
    {3, "AND( %L )"},
    {4, "OR( %L )"},
    {5, "TIMMER( %VS )"},
    {6, "COLLISION( %VS , %VS )"},
    {7, "INSIDE_ROOM( %VS , %VS )"},
    {8, "KEYPRESS( %VS )"},
    {9, "KEYPRESSED( %VS )"},
    {10, "TEST %VS = %VS"},
    {11, "TEST %VS > %VS"},
    {12, "TEST %VS >= %VS"},
    {13, "TEST %VS < %VS"},
    {14, "TEST %VS <= %VS"},
    {15, "SENSE_OBJECT( %VS , %VS , %VS , %VS , %VS , %CS )"},
    {16, "PARTIALLY_INSIDE_ROOM( %VS , %VS )"},
    {17, "COLLISION_WITH_OBJECT( %VS , %VS , %VS , %CS )"},
    {18, "FIND_SUBSTRING( %VS , %VS )"},
    {19, "INVINCIBLE"},
    {20, "INLADDER"},
    {21, "SENSE_SPECIFIC_OBJECT( %VS , %VS , %VS , %VS , %VS , %CS )"},
    {22, "H_COLLISION( %VS , %VS )"},
    {23, "H_COLLISION_WITH_OBJECT( %VS , %VS , %VS , %CS )"},
    {24, "H_INSIDE_ROOM( %VS , %VS )"},
    {25, "H_PARTIALLY_INSIDE_ROOM( %VS , %VS )"},
    {26, "LOADGAME( %VS )"},
    {27, "SAVEGAME( %VS )"},
    {28, "VALID_OBJECT( %VS )"},
};

const TemplateRow value_rows[] = {
    {0, "%I"},
    {1, "%S"},
    {2, "%K"},
    {3, "%V"},
    {4, "KEYPRESS_KEY"},
    {5, "RANDOM( %VS , %VS )"},
    {6, "%VS + %VS"},
    {7, "%VS - %VS"},
    {8, "%VS * %VS"},
    {9, "%VS / %VS"},
    {10, "COUNT( %VS , %VS , %CS )"},
    {11, "COUNTCHILDREN( %VS , %CS )"},
    {12, "CONCATENATE( %VS , %VS )"},
    {13, "REMOVE_SUBSTRING( %VS , %VS )"},
    {14, "MAKE_VARIABLE( %VS , %VS )"},
    {15, "KEYPRESS_ASCII"},
    {16, "SAMPLE %SAM"},
    {17, "GETNPLAYERS"},
    {18, "GETPLAYERNAME( %VS )"},
    {19, "GETPLAYERTYPE( %VS )"},
    {20, "GET_FOCUSING"},
    {21, "NEW_VIEWPORT( %VS , %VS , %VS , %VS , %VS , %VS )"},
    {22, "KEYPRESS_NAME( %VS )"},
    {23, "ITOA( %VS , %VS )"},
    {24, "ATOI( %VS )"},
    {25, "%VS . %VS"},
    {26, "ABS( %VS )"},
    {27, "NEW_PLAYER( %VS , %VS , %VS , %VS )"},
    {28, "GET_NFOCUSING"},
    {29, "DISTANCE( %VS , %VS )"},
};

// Matching is on the whole piece, so a directive counts only when spaces separate it: "( %VS )"
// yields VALUE, while "(%VS)" would be drawn as one WORD.
TemplatePiece piece_of(const std::string& token)
{
    static const struct {
        const char* text;
        TemplateToken token;
    } directives[] = {
        {"%VS", TemplateToken::VALUE},   {"%CS", TemplateToken::CONDITION},
        {"%AS", TemplateToken::ACTION},  {"%L", TemplateToken::LIST},
        {"%1L", TemplateToken::LIST_BUT_LAST}, {"%VL", TemplateToken::CASE_LIST},
        {"%I", TemplateToken::INTEGER},  {"%S", TemplateToken::STRING},
        {"%K", TemplateToken::KEY},      {"%V", TemplateToken::VARIABLE},
        {"%SAM", TemplateToken::SAMPLE},
    };
    for (const auto& d : directives)
        if (token == d.text) return {d.token, {}};
    return {TemplateToken::WORD, token};
}

// Splits at each space and at the terminator. Empty pieces from doubled spaces are skipped, so "IF
// %CS %L" gives exactly WORD "IF", CONDITION, LIST.
ScriptTemplate parse(const char* text)
{
    ScriptTemplate pieces;
    std::string token;
    for (const char* p = text;; ++p) {
        if (*p == ' ' || *p == '\0') {
            if (!token.empty()) pieces.push_back(piece_of(token));
            token.clear();
            if (*p == '\0') break;
        } else {
            token += *p;
        }
    }
    return pieces;
}

// The parsed rows of a table by kind; a kind without a row stays null.
template <size_t N>
std::vector<std::unique_ptr<ScriptTemplate>> parse_table(const TemplateRow (&rows)[N])
{
    // One slot per row. A slot that no row names stays a null pointer, which find passes on as
    // null.
    std::vector<std::unique_ptr<ScriptTemplate>> table(N);
    for (const TemplateRow& row : rows)
        table[size_t(row.kind)] = std::make_unique<ScriptTemplate>(parse(row.text));
    return table;
}

const ScriptTemplate* find(const std::vector<std::unique_ptr<ScriptTemplate>>& table, int kind)
{
    // Guards both ends, so a negative kind or one past the last row yields null instead of
    // indexing outside the vector.
    if (kind < 0 || size_t(kind) >= table.size()) return nullptr;
    return table[size_t(kind)].get();
}

}  // namespace

const ScriptTemplate* action_template(int kind)
{
    // Parsed on the first call and kept for the rest of the program, so the returned pointers stay
    // valid; later calls only index.
    static const auto table = parse_table(action_rows);
    return find(table, kind);
}

const ScriptTemplate* condition_template(int kind)
{
    static const auto table = parse_table(condition_rows);
    return find(table, kind);
}

const ScriptTemplate* value_template(int kind)
{
    static const auto table = parse_table(value_rows);
    return find(table, kind);
}

std::string variable_label(const char* name, int scope)
{
    static const char* const scopes[] = {"(OBJECT)", "(ROOM)",      "(MAP)",        "(GAME)",
                                         "(FOREIGN)", "(INTERFACE)", "(APPLICATION)"};
    // Outside 0 to 6 the result is empty, without the name either. Otherwise the scope follows the
    // name with no space, e.g. ("x", 1) gives "x(ROOM)". A null name counts as empty.
    if (scope < 0 || scope > 6) return {};
    return std::string(name ? name : "") + scopes[scope];
}

}  // namespace qrv2
