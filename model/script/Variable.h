// A named value of a script, and the two-line record in which the game file
// stores it wherever a record lists variables.
#pragma once

#include "foundation/List.h"
#include "model/script/ObjectRef.h"
#include "model/script/ValueType.h"

#include <cstdio>

namespace qrv2 {

// One variable. Holders keep their variables in an owning List<Variable>.
// Owns its name and its text; the object is not owned, and is held with its
// identity, so that a variable whose object has gone reads as no object.
// Only the field that matches the type is meaningful; setters leave the
// other fields alone.
class Variable : public PoolAllocated {
public:
    // Construction (each copies the texts it is given) and destruction
    Variable();  // no name, INTEGER 0: the record readers fill it with load
    Variable(const char* name, int value);
    Variable(const char* name, const char* text);
    Variable(const char* name, ObjectRef object);
    Variable(const Variable& source);
    ~Variable();
    Variable& operator=(const Variable&) = delete;

    // The record: "NAME <name>" and "INTEGER <n>" or "STRING <quoted text>".
    // save writes the whole record and is false when the name would not read
    // back as itself (empty, opening with white space, holding a line end or
    // ending with a carriage return), so that a caller can refuse the file.
    // load reads one record into this variable: the name
    // is the rest of its line, any length, blanks included; false when the
    // file ends or the value cannot be read (what was read so far stays). A
    // type word other than INTEGER and STRING is consumed and the value stays.
    bool save(std::FILE* file) const;
    bool load(std::FILE* file);

    // Lookup and access. get stores the value through the pointer of its
    // type (the integer, the variable's own text, or the object while it
    // lives, else null), skipping null pointers, and answers the type.
    bool has_name(const char* text) const;
    const char* name() const { return name_text; }
    ValueType get(int* int_out, const char** text_out, ObjectInstance** object_out) const;

    // Setters: each sets the type and its own field. Texts are copied before
    // the old one is freed, so a variable can be set to its own text.
    void set_int(int value);
    void set_string(const char* value);
    void set_object(ObjectRef value);
    void assign(const Variable& source);  // the source's type and value; the name stays
    void rename(const char* name);        // copied

    // Display: a new text (free_text): the number, the text, or "#OBJ#".
    char* to_text() const;

    ValueType type = ValueType::INTEGER;
    int int_value = 0;
    char* text = nullptr;              // owned, may be null
    ObjectRef object;                  // not owned

private:
    char* name_text = nullptr;  // owned, in a pool cell (cell_pool::take_text), may be null
};

// The variable of that name in a holder's list: the first that has it
// (Variable::has_name), or null. Every holder of variables looks names up
// through this.
Variable* first_variable(const List<Variable>& variables, const char* name);

}  // namespace qrv2
