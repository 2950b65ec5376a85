#include "model/script/Variable.h"

#include "foundation/cell_pool.h"
#include "foundation/text.h"
#include "model/script/script_text.h"

#include <cctype>
#include <cstring>
#include <string>

namespace qrv2 {

namespace {

// The rest of the current line, whatever its length, without the line end
// and the carriage returns before it. False only at the end of the file.
bool read_rest_of_line(std::FILE* file, std::string& out)
{
    out.clear();
    int c = read_byte(file);
    if (c == EOF) return false;
    while (c != EOF && c != '\n') {
        out += static_cast<char>(c);
        c = read_byte(file);
    }
    while (!out.empty() && out.back() == '\r') out.pop_back();
    return true;
}

// What load gives back unchanged: it skips white space before the name,
// reads to the line end and drops carriage returns at the name's end.
bool name_reads_back(const char* name)
{
    if (!name || !*name || std::isspace(static_cast<unsigned char>(*name))) return false;
    return !std::strchr(name, '\n') && name[std::strlen(name) - 1] != '\r';
}

}  // namespace

Variable::Variable() = default;

Variable::Variable(const char* name, int value)
    : int_value(value), name_text(cell_pool::take_text(name))
{
}

Variable::Variable(const char* name, const char* value)
    : type(ValueType::STRING), text(copy_text(value)), name_text(cell_pool::take_text(name))
{
}

Variable::Variable(const char* name, ObjectRef value)
    : type(ValueType::OBJECT), object(value), name_text(cell_pool::take_text(name))
{
}

Variable::Variable(const Variable& source)
    : type(source.type), int_value(source.type == ValueType::STRING ? 0 : source.int_value),
      text(source.type == ValueType::STRING ? copy_text(source.text) : nullptr), object(source.object),
      name_text(cell_pool::take_text(source.name_text))
{
}

Variable::~Variable()
{
    cell_pool::give_text(name_text);
    free_text(text);
}

bool Variable::save(std::FILE* file) const
{
    std::fputs("NAME ", file);
    std::fputs(name_text ? name_text : "", file);
    std::fputc('\n', file);
    // Only the running copies hold objects; were one saved, it still writes a
    // whole record so that the records after it read as they should.
    if (type == ValueType::STRING)
        std::fprintf(file, "STRING %s\n", quoted(text).c_str());
    else
        write_number_line(file, "INTEGER", {int_value});
    return name_reads_back(name_text);
}

bool Variable::load(std::FILE* file)
{
    std::string word;
    if (!read_token(file, word)) return false;
    // Zero bytes before the name are skipped like the white space around
    // them: a zero byte ends the name, so one opening it would leave the
    // name empty, and an empty name is written as a line that takes the next
    // line for the name.
    while (peek_after_space(file) == '\0') read_byte(file);
    std::string name;
    read_rest_of_line(file, name);  // at the end of the file the name is empty and the type word fails
    rename(name.c_str());

    if (!read_token(file, word)) return false;
    peek_after_space(file);
    if (word == "INTEGER") {
        type = ValueType::INTEGER;
        if (!read_int(file, &int_value)) return false;
        free_text(text);
        text = nullptr;
    } else if (word == "STRING") {
        free_text(text);
        text = nullptr;
        if (!read_quoted(file, &text)) return false;
        type = ValueType::STRING;
    }
    return true;
}

void Variable::rename(const char* name)
{
    char* copy = cell_pool::take_text(name);
    cell_pool::give_text(name_text);
    name_text = copy;
}

bool Variable::has_name(const char* other) const
{
    if (!name_text || !other) return false;
    // Scripts ask for short names every cycle, through a whole list: a loop
    // here ends at the first differing byte without a call into the library.
    const char* mine = name_text;
    while (*mine && *mine == *other) {
        ++mine;
        ++other;
    }
    return *mine == *other;
}

ValueType Variable::get(int* int_out, const char** text_out, ObjectInstance** object_out) const
{
    if (type == ValueType::INTEGER) {
        if (int_out) *int_out = int_value;
    } else if (type == ValueType::STRING) {
        if (text_out) *text_out = text;
    } else if (object_out) {
        *object_out = object.get();
    }
    return type;
}

void Variable::set_int(int value)
{
    type = ValueType::INTEGER;
    int_value = value;
}

void Variable::set_string(const char* value)
{
    type = ValueType::STRING;
    replace_text(&text, value);
}

void Variable::set_object(ObjectRef value)
{
    type = ValueType::OBJECT;
    object = value;
}

void Variable::assign(const Variable& source)
{
    type = source.type;
    if (type == ValueType::STRING)
        replace_text(&text, source.text);
    else if (type == ValueType::INTEGER)
        int_value = source.int_value;
    else
        object = source.object;
}

char* Variable::to_text() const
{
    if (type == ValueType::INTEGER) return copy_text(std::to_string(int_value).c_str());
    if (type == ValueType::STRING) return copy_text(text ? text : "");
    return copy_text("#OBJ#");
}

Variable* first_variable(const List<Variable>& variables, const char* name)
{
    for (ListNode<Variable>* node = variables.first(); node; node = node->next())
        if (node->item() && node->item()->has_name(name)) return node->item();
    return nullptr;
}

}  // namespace qrv2
