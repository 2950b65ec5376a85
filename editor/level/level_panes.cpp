#include "editor/level/level_panes.h"

#include "editor/level/BitmapList.h"
#include "editor/level/GrabberCanvas.h"
#include "editor/level/GrabberGridBar.h"
#include "editor/level/MapGrid.h"
#include "editor/level/MapList.h"
#include "editor/level/ObjectList.h"
#include "editor/level/ObjectPartsPane.h"
#include "editor/level/ObjectPropertiesPane.h"
#include "editor/level/RoomList.h"
#include "editor/script/script_editors.h"

#include <memory>

namespace qrv2 {

void add_level_pane_makers(PaneMakers& makers)
{
    using S = PaneSlot;
    makers[S::bitmap_list] = pane_maker<BitmapList>();
    makers[S::grabber_canvas] = pane_maker<GrabberCanvas>();
    makers[S::grabber_grid_bar] = pane_maker<GrabberGridBar>();
    makers[S::map_grid] = pane_maker<MapGrid>();
    makers[S::map_list] = pane_maker<MapList>();
    makers[S::object_list] = pane_maker<ObjectList>();
    makers[S::object_parts_pane] = pane_maker<ObjectPartsPane>();
    makers[S::object_properties_pane] = pane_maker<ObjectPropertiesPane>();
    makers[S::room_list] = pane_maker<RoomList>();
}

PaneMakers editor_pane_makers()
{
    PaneMakers makers = default_pane_makers();
    add_script_editors(makers);
    add_level_pane_makers(makers);
    return makers;
}

}  // namespace qrv2
