#include "editor/level/level_panes.h"

#include "editor/script/script_editors.h"

namespace qrv2 {

void add_level_pane_makers(PaneMakers& makers)
{
    (void)makers;
}

PaneMakers editor_pane_makers()
{
    PaneMakers makers = default_pane_makers();
    add_script_editors(makers);
    add_level_pane_makers(makers);
    return makers;
}

}  // namespace qrv2
