/*
 * Tests for Variable, a named script variable that holds an integer, a text or an object
 * reference. record_of saves a variable into a memory sink and answers the written text, and shown
 * answers to_text's result after freeing it. Round trips go from save through a TextFile into load
 * and back to save, comparing each field and the bytes load left unread, so both the record layout
 * and where a read stops are pinned. Other tests cover the constructors' copies, setters, get,
 * assign, exact name matching, list lookup and object references that outlive their object.
 */
#include "model/script/Variable.h"

#include "tests/model/script/script_fixture.h"

#include <string>

namespace qrv2 {
namespace {

using test::TextFile;
using test::TextSink;

// A failed save is reported, but its partial text is still answered and compared, so one broken
// case shows what was written.
std::string record_of(const Variable& variable)
{
    TextSink sink;
    EXPECT_TRUE(variable.save(sink.get()));
    return sink.text();
}

std::string shown(const Variable& variable)
{
    // to_text answers text the caller must release with free_text, so it is copied into a
    // std::string before being freed.
    char* text = variable.to_text();
    std::string out = text;
    free_text(text);
    return out;
}

TEST(Variable, records_of_every_type_round_trip)
{
    // The expected record of the long-name case is built from this string, so save and load must
    // carry all 300 bytes.
    const std::string long_name(300, 'n');
    // Each record is exactly what save writes: a quote or backslash inside a string is escaped
    // with a backslash, while a line end and a percent sign are written unchanged. The smallest
    // integer is spelt -2147483647 - 1 because 2147483648 alone does not fit an int.
    const struct {
        const char* name;
        Variable variable;
        std::string record;
    } cases[] = {
        {"integer", Variable("lives", 3), "NAME lives\nINTEGER 3\n"},
        {"negative, blank in name", Variable("my lives", -3), "NAME my lives\nINTEGER -3\n"},
        {"smallest integer", Variable("low", -2147483647 - 1), "NAME low\nINTEGER -2147483648\n"},
        {"quotes", Variable("title", "a\"b\""), "NAME title\nSTRING \"a\\\"b\\\"\"\n"},
        {"backslashes, blanks, percent", Variable("t", "a\\b \"c\" 5%s"), "NAME t\nSTRING \"a\\\\b \\\"c\\\" 5%s\"\n"},
        {"line end in text", Variable("two lines", "one\ntwo"), "NAME two lines\nSTRING \"one\ntwo\"\n"},
        {"empty text", Variable("e", ""), "NAME e\nSTRING \"\"\n"},
        {"name longer than a line buffer", Variable(long_name.c_str(), 1), "NAME " + long_name + "\nINTEGER 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string record = record_of(c.variable);
        EXPECT_EQ(record, c.record);
        // A following record is appended so the test can see where load stops: it must leave the
        // value line's own line end and the whole next record unread.
        TextFile file(record + "NAME next\n");
        Variable read;
        // ASSERT rather than EXPECT, so that fields are never compared after a failed read.
        ASSERT_TRUE(read.load(file.get()));
        EXPECT_STREQ(read.name(), c.variable.name());
        EXPECT_EQ(read.type, c.variable.type);
        // Only the field that matches the type is compared; the other field is not part of the
        // round trip.
        if (c.variable.type == ValueType::STRING)
            EXPECT_STREQ(read.text, c.variable.text);
        else
            EXPECT_EQ(read.int_value, c.variable.int_value);
        // Saving the read copy must give the same bytes again, so escaping and unescaping undo
        // each other for every case here.
        EXPECT_EQ(record_of(read), record);
        EXPECT_EQ(file.rest(), "\nNAME next\n");
    }
}

TEST(Variable, reader_takes_the_record_forms_that_files_hold)
{
    // Each case gives the input, load's answer, the fields expected afterwards (even after a
    // failure) and the unread rest. Read from the table: the key word is not compared, blanks and
    // zero bytes before the name are skipped, blanks inside and after it are kept, a carriage
    // return stays out of the name, numbers read with hex and octal prefixes, an unknown type word
    // reads as INTEGER 0, and a failed read keeps the name it got. The zero-byte inputs pass their
    // length, because a plain literal would end at the first zero.
    const struct {
        const char* name;
        std::string input;
        bool ok;
        const char* read_name;
        ValueType type;
        int value;
        const char* text;
        const char* rest;
    } cases[] = {
        {"carriage return", "NAME lives\r\nINTEGER 3\r\n", true, "lives", ValueType::INTEGER, 3, nullptr, "\r\n"},
        {"leading blank", "NAME   lives\nINTEGER 3", true, "lives", ValueType::INTEGER, 3, nullptr, ""},
        {"blanks kept inside and after", "NAME a  b \nINTEGER 1", true, "a  b ", ValueType::INTEGER, 1, nullptr, ""},
        {"hexadecimal", "NAME h\nINTEGER 0x10\n", true, "h", ValueType::INTEGER, 16, nullptr, "\n"},
        {"octal", "NAME o\nINTEGER 010\n", true, "o", ValueType::INTEGER, 8, nullptr, "\n"},
        {"escapes", "NAME s\nSTRING \"a\\\\b \\\"c\\\"\"\n", true, "s", ValueType::STRING, 0, "a\\b \"c\"", "\n"},
        {"empty string", "NAME s\nSTRING \"\"", true, "s", ValueType::STRING, 0, "", ""},
        {"other type word", "NAME f\nFLOAT 1.5 x\n", true, "f", ValueType::INTEGER, 0, nullptr, "1.5 x\n"},
        {"key word not compared", "NOM k\nINTEGER 4", true, "k", ValueType::INTEGER, 4, nullptr, ""},
        {"empty file", "", false, nullptr, ValueType::INTEGER, 0, nullptr, ""},
        {"no type word", "NAME lonely\n", false, "lonely", ValueType::INTEGER, 0, nullptr, ""},
        {"no number", "NAME n\nINTEGER\n", false, "n", ValueType::INTEGER, 0, nullptr, ""},
        {"not a number", "NAME n\nINTEGER ten\n", false, "n", ValueType::INTEGER, 0, nullptr, "ten\n"},
        {"number too large", "NAME n\nINTEGER 4294967296\n", false, "n", ValueType::INTEGER, 0, nullptr, "\n"},
        {"unclosed string", "NAME s\nSTRING \"abc", false, "s", ValueType::INTEGER, 0, nullptr, ""},
        {"zero byte in the name", std::string("NAME a\0b\nINTEGER 3", 18), true, "a", ValueType::INTEGER, 3, nullptr, ""},
        {"zero bytes before the name", std::string("NAME \0 \0\0b c\nINTEGER 3", 22), true, "b c", ValueType::INTEGER, 3, nullptr, ""},
        {"no string", "NAME s\nSTRING", false, "s", ValueType::INTEGER, 0, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile file(c.input);
        Variable read;
        // EXPECT rather than ASSERT, so the fields left by a failed load are checked as well.
        EXPECT_EQ(read.load(file.get()), c.ok);
        // EXPECT_STREQ treats two null pointers as equal, so the empty-file case expects no name
        // at all.
        EXPECT_STREQ(read.name(), c.read_name);
        EXPECT_EQ(read.type, c.type);
        EXPECT_EQ(read.int_value, c.value);
        EXPECT_STREQ(read.text, c.text);
        EXPECT_EQ(file.rest(), c.rest);
    }
}

TEST(Variable, reading_over_a_filled_variable_replaces_its_parts)
{
    // Three records are loaded in turn into one variable. Each load replaces the name, type and
    // value, and reading an integer leaves no text. The failed third load still takes the new name
    // and leaves no text.
    Variable variable("old", "old text");
    TextFile file("NAME new\nINTEGER 5\nNAME newer\nSTRING \"t\"\nNAME last\nSTRING \"unclosed");
    ASSERT_TRUE(variable.load(file.get()));
    EXPECT_STREQ(variable.name(), "new");
    EXPECT_EQ(variable.type, ValueType::INTEGER);
    EXPECT_EQ(variable.text, nullptr);
    ASSERT_TRUE(variable.load(file.get()));
    EXPECT_STREQ(variable.text, "t");
    EXPECT_FALSE(variable.load(file.get()));
    EXPECT_STREQ(variable.name(), "last");
    EXPECT_EQ(variable.text, nullptr);
}

TEST(Variable, constructors_copy_what_they_are_given)
{
    // The sources are changed after construction; the variable must still show the old contents,
    // so the constructor copied them.
    std::string name = "score";
    std::string text = "high";
    Variable string(name.c_str(), text.c_str());
    name[0] = 'X';
    text[0] = 'X';
    EXPECT_STREQ(string.name(), "score");
    EXPECT_STREQ(string.text, "high");
    EXPECT_EQ(string.type, ValueType::STRING);

    // The address of a local int serves as a distinct object pointer; these checks only compare it
    // and never reach through it.
    int marker = 0;
    auto* object = reinterpret_cast<ObjectInstance*>(&marker);
    Variable holder("target", ObjectRef(object, ObjectId()));
    EXPECT_EQ(holder.type, ValueType::OBJECT);
    EXPECT_EQ(holder.object.get(), object);
    EXPECT_EQ(holder.int_value, 0);

    // A default variable has no name and is INTEGER 0.
    Variable fresh;
    EXPECT_EQ(fresh.name(), nullptr);
    EXPECT_EQ(fresh.type, ValueType::INTEGER);
    EXPECT_EQ(fresh.int_value, 0);

    // A copy has equal contents but its own name and text buffers, shown by the pointers
    // differing.
    Variable copy(string);
    EXPECT_STREQ(copy.text, "high");
    EXPECT_NE(copy.text, string.text);
    EXPECT_NE(copy.name(), string.name());
    Variable object_copy(holder);
    EXPECT_EQ(object_copy.object.get(), object);
    EXPECT_EQ(object_copy.text, nullptr);
}

// Each setter switches the type. The old integer and text stay in their fields, and to_text shows
// only the field that matches the current type.
TEST(Variable, setters_change_the_type_and_keep_other_fields)
{
    Variable variable("v", "words");
    variable.set_int(7);
    EXPECT_EQ(variable.type, ValueType::INTEGER);
    EXPECT_EQ(shown(variable), "7");
    EXPECT_STREQ(variable.text, "words");  // kept until replaced or destroyed
    variable.set_string("other");
    EXPECT_EQ(shown(variable), "other");
    variable.set_object(nullptr);
    EXPECT_EQ(shown(variable), "#OBJ#");
    EXPECT_EQ(variable.int_value, 7);
}

TEST(Variable, set_string_to_its_own_text_reads_no_freed_memory)
{
    // The passes hand set_string its own current text: once directly, and once through the pointer
    // get answers. They also assign a variable to itself. Each passes only if the new text is
    // taken before the old one is released.
    Variable variable("v", "same text");
    variable.set_string(variable.text);
    EXPECT_STREQ(variable.text, "same text");
    const char* own = nullptr;
    // get with null integer and object pointers still fills the text pointer of a string variable.
    variable.get(nullptr, &own, nullptr);
    variable.set_string(own);
    EXPECT_STREQ(variable.text, "same text");

    Variable other("w", "shared");
    other.assign(other);
    EXPECT_STREQ(other.text, "shared");
}

TEST(Variable, get_stores_only_through_the_pointer_of_its_type)
{
    // Starting values that no case should overwrite: the integer keeps 5 from the first get while
    // a string is read.
    int number = -1;
    const char* text = "untouched";
    int marker = 0;
    auto* object = reinterpret_cast<ObjectInstance*>(&marker);
    ObjectInstance* found = nullptr;

    Variable integer("i", 5);
    EXPECT_EQ(integer.get(&number, &text, &found), ValueType::INTEGER);
    EXPECT_EQ(number, 5);
    EXPECT_STREQ(text, "untouched");

    Variable string("s", "hello");
    EXPECT_EQ(string.get(&number, &text, &found), ValueType::STRING);
    EXPECT_EQ(text, string.text);
    EXPECT_EQ(number, 5);

    Variable holder("o", ObjectRef(object, ObjectId()));
    EXPECT_EQ(holder.get(&number, &text, &found), ValueType::OBJECT);
    EXPECT_EQ(found, object);

    // All three out-pointers may be null; get still answers the type.
    EXPECT_EQ(string.get(nullptr, nullptr, nullptr), ValueType::STRING);
}

// The object's identity travels with the variable, its copies and its
// assignments; once the object has gone they read as no object, even when
// a newer object took its place in the registry.
TEST(Variable, an_object_variable_reads_as_no_object_once_its_object_has_gone)
{
    int marker = 0;
    auto* object = reinterpret_cast<ObjectInstance*>(&marker);
    // After leave, the next enter reuses the same slot, so the variables must detect the gone
    // object by more than the slot.
    ObjectRegistry registry;
    ObjectId id = registry.enter();
    Variable held("o", ObjectRef(object, id));
    Variable copy(held);
    Variable assigned("a", 0);
    assigned.assign(held);
    ObjectInstance* found = nullptr;
    EXPECT_EQ(copy.get(nullptr, nullptr, &found), ValueType::OBJECT);
    EXPECT_EQ(found, object);

    registry.leave(id);
    ObjectId newer = registry.enter();
    ASSERT_EQ(newer.slot, id.slot);
    for (const Variable* variable : {&held, &copy, &assigned}) {
        // found is reset to the object before each get, so a null afterwards shows that get stored
        // null rather than leaving it unchanged.
        found = object;
        EXPECT_EQ(variable->get(nullptr, nullptr, &found), ValueType::OBJECT);
        EXPECT_EQ(found, nullptr);
    }
}

TEST(Variable, assign_takes_type_and_value_and_keeps_the_name)
{
    // Each assign takes the other variable's type and value in turn (text, integer, object) while
    // the target keeps its own name.
    Variable target("mine", 1);
    target.assign(Variable("theirs", "text"));
    EXPECT_STREQ(target.name(), "mine");
    EXPECT_EQ(shown(target), "text");
    target.assign(Variable("theirs", 42));
    EXPECT_EQ(shown(target), "42");
    int marker = 0;
    auto* object = reinterpret_cast<ObjectInstance*>(&marker);
    target.assign(Variable("theirs", ObjectRef(object, ObjectId())));
    EXPECT_EQ(target.type, ValueType::OBJECT);
    EXPECT_EQ(target.object.get(), object);
}

TEST(Variable, names_compare_exactly)
{
    // has_name compares bytes exactly: case matters, a prefix or extension fails, a null argument
    // never matches, a variable without a name matches nothing (not even ""), and an empty name
    // matches only "".
    Variable variable("lives", 3);
    EXPECT_TRUE(variable.has_name("lives"));
    EXPECT_FALSE(variable.has_name("Lives"));
    EXPECT_FALSE(variable.has_name("live"));
    EXPECT_FALSE(variable.has_name("livest"));
    EXPECT_FALSE(variable.has_name(""));
    EXPECT_FALSE(variable.has_name(nullptr));
    EXPECT_FALSE(Variable().has_name(""));
    EXPECT_TRUE(Variable("", 0).has_name(""));
    EXPECT_FALSE(Variable("", 0).has_name("lives"));
    EXPECT_TRUE(Variable("\xe9t\xe9", 0).has_name("\xe9t\xe9"));  // bytes above 127 as well
    EXPECT_FALSE(Variable("\xe9t\xe9", 0).has_name("\xe9t\xe8"));
}

TEST(Variable, a_list_lookup_finds_the_first_of_a_name_exactly)
{
    // "Score" comes first but differs in case; the later "score" duplicate must lose to the
    // earlier one, and an empty list answers null.
    List<Variable> variables;
    auto* first = new Variable("score", 1);
    variables.append(new Variable("Score", 2));
    variables.append(first);
    variables.append(new Variable("score", 3));
    EXPECT_EQ(first_variable(variables, "score"), first);
    EXPECT_EQ(first_variable(variables, "scor"), nullptr);
    EXPECT_EQ(first_variable(List<Variable>(), "score"), nullptr);
}

TEST(Variable, a_string_variable_without_text_shows_and_saves_empty)
{
    // A string variable without text behaves like empty text when shown and when saved.
    Variable variable("s", static_cast<const char*>(nullptr));
    EXPECT_EQ(shown(variable), "");
    EXPECT_EQ(record_of(variable), "NAME s\nSTRING \"\"\n");
}

TEST(Variable, an_object_variable_saves_a_whole_record)
{
    // Only running copies hold objects; a save still writes two lines so
    // that the next record is not misread.
    Variable variable("target", ObjectRef());
    // The first load must consume the whole object record so that the second load lands on "NAME
    // next"; the first variable's contents are not checked.
    TextFile file(record_of(variable) + "NAME next\nINTEGER 2\n");
    Variable first, second;
    ASSERT_TRUE(first.load(file.get()));
    ASSERT_TRUE(second.load(file.get()));
    EXPECT_STREQ(second.name(), "next");
    EXPECT_EQ(second.int_value, 2);
}

}  // namespace
}  // namespace qrv2
