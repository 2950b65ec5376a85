/*
 * Fills the shell's default PaneMakers with a maker for each title bar and variables pane, and for
 * the room palette, canvas, edit panel and samples pane, leaving every other slot empty.
 */
#include "editor/shell/PaneMakers.h"

#include "editor/shell/ApplicationVariablesPane.h"
#include "editor/shell/TitleBar.h"
#include "editor/shell/VariablesPane.h"
#include "editor/shell/stand_ins.h"

namespace qrv2 {

PaneMakers default_pane_makers()
{
    using S = PaneSlot;
    // A default-built PaneMakers holds only empty std::functions, so every slot not assigned
    // below, both hooks, the editor makers and test_play stay empty.
    PaneMakers makers;
    makers[S::game_variables_pane] = pane_maker<GameVariablesPane>();
    makers[S::application_variables_pane] = pane_maker<ApplicationVariablesPane>();
    makers[S::game_title_bar] = pane_maker<GameTitleBar>();
    makers[S::map_title_bar] = pane_maker<MapTitleBar>();
    makers[S::map_variables_pane] = pane_maker<MapVariablesPane>();
    makers[S::room_title_bar] = pane_maker<RoomTitleBar>();
    makers[S::room_variables_pane] = pane_maker<RoomVariablesPane>();
    makers[S::room_palette] = pane_maker<RoomPalette>();
    makers[S::room_canvas] = pane_maker<RoomCanvas>();
    makers[S::room_edit_panel] = pane_maker<RoomEditPanel>();
    makers[S::object_title_bar] = pane_maker<ObjectTitleBar>();
    makers[S::samples_pane] = pane_maker<SamplesPane>();
    makers[S::grabber_title_bar] = pane_maker<GrabberTitleBar>();
    makers[S::interface_title_bar] = pane_maker<InterfaceTitleBar>();
    makers[S::interface_variables_pane] = pane_maker<InterfaceVariablesPane>();
    // The makers are returned by value for the program to extend before the Application builds its
    // panes.
    return makers;
}

}  // namespace qrv2
