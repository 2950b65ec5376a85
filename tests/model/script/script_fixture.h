// Helpers of the script tests: in-memory script text, parsing a text into a
// node, printing a node, and a game with named samples.
#pragma once

#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Sample.h"
#include "model/script/Value.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace qrv2::test {

// Reads from the given bytes as from an open text file.
class TextFile {
public:
    explicit TextFile(const std::string& bytes) : buffer(bytes)
    {
        buffer.push_back('\0');  // fmemopen needs a buffer even for no bytes
        handle = fmemopen(&buffer[0], bytes.size(), "r");
    }
    ~TextFile()
    {
        if (handle) std::fclose(handle);
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    std::FILE* get() const { return handle; }
    // What the readers left unread.
    std::string rest() const
    {
        std::string out;
        int c;
        while ((c = std::fgetc(handle)) != EOF) out += static_cast<char>(c);
        return out;
    }

private:
    std::string buffer;
    std::FILE* handle;
};

// Collects what a writer prints into an in-memory file.
class TextSink {
public:
    TextSink() : handle(open_memstream(&data, &size)) {}
    ~TextSink()
    {
        if (handle) std::fclose(handle);
        std::free(data);
    }
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    std::FILE* get() const { return handle; }
    std::string text()
    {
        std::fflush(handle);
        return std::string(data, size);
    }

private:
    char* data = nullptr;
    size_t size = 0;
    std::FILE* handle;
};

// The printed text of a node, freed after copying.
template <class Node>
std::string print(const Node& node)
{
    char* text = node.to_text();
    std::string out = text ? text : "<null>";
    free_text(text);
    return out;
}

// The outcome of reading one node from a text.
template <class Node>
struct Parsed {
    std::unique_ptr<Node> node = std::make_unique<Node>();
    bool ok = false;
    std::string rest;  // what the reader left unread
};

template <class Node>
Parsed<Node> parse(const std::string& text, Game* game = nullptr)
{
    Parsed<Node> result;
    TextFile file(text);
    result.ok = result.node->load(file.get(), game);
    result.rest = file.rest();
    return result;
}

// "( INTEGER 0 , INTEGER 1 , ... )" with n operands, each holding its slot
// number, so that a test can see that every operand landed in its slot.
inline std::string numbered_operands(int n)
{
    std::string out = "(";
    for (int i = 0; i < n; ++i) out += (i ? " , INTEGER " : " INTEGER ") + std::to_string(i);
    return out + " )";
}

// A node read from a text that must read.
template <class Node>
std::unique_ptr<Node> tree(const std::string& text, Game* game = nullptr)
{
    Parsed<Node> result = parse<Node>(text, game);
    if (!result.ok) ADD_FAILURE() << "does not read: " << text;
    return std::move(result.node);
}

// Reads a text that must read whole; checks that operand slots 0 to n - 1
// hold their slot numbers (numbered_operands) and the others are empty, and
// that the node prints the same text again. Answers the node.
template <class Node>
std::unique_ptr<Node> check_round_trip(const std::string& text, int operands, Game* game = nullptr)
{
    Parsed<Node> read = parse<Node>(text, game);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.rest, "");
    for (int i = 0; i < Node::slot_count; ++i) {
        Value* operand = read.node->operands[i];
        if (i >= operands) {
            EXPECT_EQ(operand, nullptr) << "slot " << i;
        } else if (!operand) {
            ADD_FAILURE() << "slot " << i << " is empty";
        } else {
            EXPECT_EQ(operand->int_value, i);
        }
    }
    EXPECT_EQ(print(*read.node), text);
    return std::move(read.node);
}

// A text that a reader takes in its own way: whether it reads, what the node
// prints afterwards and what the reader leaves unread.
struct ReadCase {
    const char* text;
    bool ok;
    const char* printed;
    const char* rest;
};

template <class Node>
void check_read(const ReadCase& c)
{
    SCOPED_TRACE(c.text);
    Parsed<Node> read = parse<Node>(c.text);
    EXPECT_EQ(read.ok, c.ok);
    EXPECT_EQ(print(*read.node), c.printed);
    EXPECT_EQ(read.rest, c.rest);
}

// Adds a sample of that name to the game and answers it.
inline Sample* add_sample(Game& game, const char* name)
{
    auto* sample = new Sample;
    sample->name = copy_text(name);
    game.samples.append(sample);
    return sample;
}

}  // namespace qrv2::test
