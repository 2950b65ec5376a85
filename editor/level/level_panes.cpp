#include "editor/level/level_panes.h"

#include "editor/level/InterfaceCanvas.h"
#include "editor/level/InterfaceListPanel.h"
#include "editor/level/InterfacePalette.h"
#include "editor/script/script_editors.h"

namespace qrv2 {

void add_level_pane_makers(PaneMakers& makers)
{
    using S = PaneSlot;
    makers[S::interface_palette] = pane_maker<InterfacePalette>();
    makers[S::interface_canvas] = pane_maker<InterfaceCanvas>();
    makers[S::interface_list_panel] = pane_maker<InterfaceListPanel>();
    add_interface_panel_hooks(makers);
}

PaneMakers editor_pane_makers()
{
    PaneMakers makers = default_pane_makers();
    add_script_editors(makers);
    add_level_pane_makers(makers);
    return makers;
}

}  // namespace qrv2
