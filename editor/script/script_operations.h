// The node operations of the script editor's right click: delete, insert,
// wrapping in AND, OR and NOT, case rows, and copy, cut and paste through
// the application's script clipboard.
#pragma once

#include "editor/script/ScriptView.h"

#include <string>

namespace qrv2 {

class Application;

// The menu of a node: its title and its options, each ended by a line feed.
const char* operation_title(ScriptNode node);
std::string operation_options(ScriptNode node);

// Applies option (from 1) of the node's menu to the node, in place; an
// option outside the menu does nothing. A paste from a clipboard of another
// class shows a message in font and changes nothing.
void apply_operation(ScriptNode node, int option, Application& app, TTF_Font* font);

}  // namespace qrv2
