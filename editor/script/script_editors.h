// The script and animation editors as the Application opens them.
#pragma once

#include "editor/shell/PaneMakers.h"

namespace qrv2 {

// Installs this folder's script and animation dialogs into makers.
void add_script_editors(PaneMakers& makers);

}  // namespace qrv2
