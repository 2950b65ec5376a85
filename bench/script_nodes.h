// Script nodes for benchmarks, read from their one-line text form.
#pragma once

#include <cstdio>
#include <string>

namespace qrv2 {

// A new node (Action, Condition or Value) read from text without a game;
// owned by the caller.
template <class Node>
Node* read_node(std::string text)
{
    auto* node = new Node;
    std::FILE* file = fmemopen(&text[0], text.size(), "r");
    node->load(file, nullptr);
    std::fclose(file);
    return node;
}

}  // namespace qrv2
