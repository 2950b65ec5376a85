// The editing panes of the views, as the Application builds them.
#pragma once

#include "editor/shell/PaneMakers.h"

namespace qrv2 {

// Fills the makers of this folder's panes.
void add_level_pane_makers(PaneMakers& makers);

}  // namespace qrv2
