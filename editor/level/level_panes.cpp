/*
 * Registers the level folder's panes in the Application's table of pane makers. Each slot gets a
 * maker that builds that pane's class. The table is then handed on for the interface panel's
 * hooks.
 */
#include "editor/level/level_panes.h"

#include "editor/level/BitmapList.h"
#include "editor/level/GrabberCanvas.h"
#include "editor/level/GrabberGridBar.h"
#include "editor/level/InterfaceCanvas.h"
#include "editor/level/InterfaceListPanel.h"
#include "editor/level/InterfacePalette.h"
#include "editor/level/MapGrid.h"
#include "editor/level/MapList.h"
#include "editor/level/ObjectList.h"
#include "editor/level/ObjectPartsPane.h"
#include "editor/level/ObjectPropertiesPane.h"
#include "editor/level/RoomCanvas.h"
#include "editor/level/RoomEditPanel.h"
#include "editor/level/RoomList.h"
#include "editor/level/RoomPalette.h"
#include "editor/level/SamplesPane.h"

#include <memory>

namespace qrv2 {

// A slot assigned twice keeps only its last maker.
void add_level_pane_makers(PaneMakers& makers)
{
    using S = PaneSlot;
    makers[S::bitmap_list] = pane_maker<BitmapList>();
    makers[S::grabber_canvas] = pane_maker<GrabberCanvas>();
    makers[S::grabber_grid_bar] = pane_maker<GrabberGridBar>();
    makers[S::interface_canvas] = pane_maker<InterfaceCanvas>();
    makers[S::interface_list_panel] = pane_maker<InterfaceListPanel>();
    makers[S::interface_palette] = pane_maker<InterfacePalette>();
    makers[S::map_grid] = pane_maker<MapGrid>();
    makers[S::map_list] = pane_maker<MapList>();
    makers[S::object_list] = pane_maker<ObjectList>();
    makers[S::object_parts_pane] = pane_maker<ObjectPartsPane>();
    makers[S::object_properties_pane] = pane_maker<ObjectPropertiesPane>();
    makers[S::room_canvas] = pane_maker<RoomCanvas>();
    makers[S::room_edit_panel] = pane_maker<RoomEditPanel>();
    makers[S::room_list] = pane_maker<RoomList>();
    makers[S::room_palette] = pane_maker<RoomPalette>();
    makers[S::samples_pane] = pane_maker<SamplesPane>();
    // Runs last, so it sees the table with every slot above already filled.
    add_interface_panel_hooks(makers);
}

}  // namespace qrv2
