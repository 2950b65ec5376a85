// Installs the test-play launcher among the editor's makers, for the ROOM
// view's PREVIEW.
#pragma once

#include "editor/shell/PaneMakers.h"

namespace qrv2 {

void add_test_play(PaneMakers& makers);

}  // namespace qrv2
