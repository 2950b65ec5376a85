// TEMPORARY until the lead's skeleton lands.
#pragma once
#include "editor/shell/PaneMakers.h"
namespace qrv2 {
void add_level_pane_makers(PaneMakers& makers);
PaneMakers editor_pane_makers();
}  // namespace qrv2
