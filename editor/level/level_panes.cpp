#include "editor/level/level_panes.h"

#include "editor/level/RoomCanvas.h"
#include "editor/level/RoomEditPanel.h"
#include "editor/level/RoomPalette.h"
#include "editor/script/script_editors.h"

namespace qrv2 {

void add_level_pane_makers(PaneMakers& makers)
{
    using S = PaneSlot;
    makers[S::room_canvas] = pane_maker<RoomCanvas>();
    makers[S::room_edit_panel] = pane_maker<RoomEditPanel>();
    makers[S::room_palette] = pane_maker<RoomPalette>();
}

PaneMakers editor_pane_makers()
{
    PaneMakers makers = default_pane_makers();
    add_script_editors(makers);
    add_level_pane_makers(makers);
    return makers;
}

}  // namespace qrv2
