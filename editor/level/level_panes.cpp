#include "editor/level/level_panes.h"

#include "editor/level/RoomCanvas.h"
#include "editor/level/RoomEditPanel.h"
#include "editor/level/RoomPalette.h"

namespace qrv2 {
namespace {
template <class P>
PaneMaker maker()
{
    return [](Application* app, TTF_Font* font) {
        return std::unique_ptr<Pane>(new P(0, 0, 0, 0, app, font));
    };
}
}  // namespace

void add_level_pane_makers(PaneMakers& makers)
{
    using S = PaneSlot;
    makers[S::room_palette] = maker<RoomPalette>();
    makers[S::room_canvas] = maker<RoomCanvas>();
    makers[S::room_edit_panel] = maker<RoomEditPanel>();
}

PaneMakers editor_pane_makers()
{
    PaneMakers makers = default_pane_makers();
    add_level_pane_makers(makers);
    return makers;
}

}  // namespace qrv2
