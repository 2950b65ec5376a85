// The command words of the script editor's left click: the seventeen word
// lists (which one a node gets by its class and the script's context) and
// what each word does to the node it is applied to.
#pragma once

#include "editor/script/ScriptView.h"

#include <string>
#include <vector>

namespace qrv2 {

class Interface;
class Sample;
enum class ObjectKind : int;

// Where a word is applied: what chooses the list and the few effects that
// differ by context.
struct WordPlace {
    ScriptContext context{};
    ObjectKind object_kind{};             // of the edited object type; context 0 only
    const Interface* interface = nullptr;  // only whether it is null, contexts 1 and 4
};

// One list: its words in menu order (option k is words[k - 1]) and the
// menu's text, every word ended by a line feed.
struct WordList {
    int number;  // 1 to 17
    std::vector<const char*> words;
    std::string menu_text;
};

// The list by its number (1 to 17), and the list offered for a node.
const WordList& word_list(int number);
const WordList& word_list(ScriptNode node, const WordPlace& place);

// The prompts and choosers that value words open. Each runs one modal
// dialog on what it is given.
class ValuePrompts {
public:
    virtual ~ValuePrompts() = default;
    // The number prompt on the number in place; its place differs by context.
    virtual void number(int* number, ScriptContext context) = 0;
    // The text prompt on the text in place.
    virtual void text(std::string* text) = 0;
    // The key prompt on the key code in place.
    virtual void key(int* code) = 0;
    // The variable chooser; true with a name and a VariableScope when a
    // variable was chosen.
    virtual bool variable(std::string* name, int* scope) = 0;
    // The sample chooser; null for no choice.
    virtual Sample* sample() = 0;
};

// Prompts that are answered at once, with what they are given: no number,
// text or key changes, no variable and no sample is chosen.
class NoPrompts : public ValuePrompts {
public:
    void number(int*, ScriptContext) override {}
    void text(std::string*) override {}
    void key(int*) override {}
    bool variable(std::string*, int*) override { return false; }
    Sample* sample() override { return nullptr; }
};

// Applies option (from 1) of the node's list to the node, in place; false,
// changing nothing, when the option is not one of the list.
bool apply_word(ScriptNode node, int option, const WordPlace& place, ValuePrompts& prompts);

}  // namespace qrv2
