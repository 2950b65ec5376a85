// Script nodes for benchmarks, read from their one-line text form.
#pragma once

#include "model/script/Action.h"

#include <cstdio>
#include <memory>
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

// A sequence of IF statements of 11 shown nodes each, about `nodes` nodes
// in all.
inline std::unique_ptr<Action> generated_script(int nodes)
{
    std::string text = "SEQ (";
    for (int i = 0; i * 11 < nodes; ++i) {
        if (i) text += " ,";
        text += " IF ( TEST VARIABLE 3 lives > INTEGER " + std::to_string(i) +
                " ) SET VARIABLE 0 x = ADD ( VARIABLE 0 x , INTEGER 1 ) ELSE PAUSE ( INTEGER 5 )";
    }
    return std::unique_ptr<Action>(read_node<Action>(text + " )"));
}

}  // namespace qrv2
