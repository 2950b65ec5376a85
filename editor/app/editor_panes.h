// The editor program's composition: every pane and dialog maker of the
// editing folders, handed to the Application.
#pragma once

#include "editor/shell/PaneMakers.h"

namespace qrv2 {

// Everything the editor program runs with: the shell's panes, the script
// and animation editors, the level and object editors and test play.
PaneMakers editor_pane_makers();

}  // namespace qrv2
