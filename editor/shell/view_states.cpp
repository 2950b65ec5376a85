/*
 * Defines the script clipboard's out-of-line destructor and its clear, which frees every copied
 * node and resets the kind to NOTHING.
 */
#include "editor/shell/view_states.h"

#include "model/records/Animation.h"
#include "model/script/Action.h"
#include "model/script/Condition.h"
#include "model/script/Value.h"

namespace qrv2 {

ScriptClipboard::~ScriptClipboard() = default;

void ScriptClipboard::clear()
{
    clipboard_animation.reset();
    clipboard_action.reset();
    clipboard_condition.reset();
    clipboard_value.reset();
    clipboard_kind = ClipboardKind::NOTHING;
}

}  // namespace qrv2
