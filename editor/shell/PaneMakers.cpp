#include "editor/shell/PaneMakers.h"

#include "editor/shell/ApplicationVariablesPane.h"
#include "editor/shell/TitleBar.h"
#include "editor/shell/VariablesPane.h"
#include "editor/shell/stand_ins.h"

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

PaneMakers default_pane_makers()
{
    using S = PaneSlot;
    PaneMakers makers;
    makers[S::game_variables_pane] = maker<GameVariablesPane>();
    makers[S::application_variables_pane] = maker<ApplicationVariablesPane>();
    makers[S::game_title_bar] = maker<GameTitleBar>();
    makers[S::map_title_bar] = maker<MapTitleBar>();
    makers[S::map_variables_pane] = maker<MapVariablesPane>();
    makers[S::room_title_bar] = maker<RoomTitleBar>();
    makers[S::room_variables_pane] = maker<RoomVariablesPane>();
    makers[S::object_title_bar] = maker<ObjectTitleBar>();
    makers[S::samples_pane] = maker<SamplesPane>();
    makers[S::grabber_title_bar] = maker<GrabberTitleBar>();
    makers[S::interface_title_bar] = maker<InterfaceTitleBar>();
    makers[S::interface_variables_pane] = maker<InterfaceVariablesPane>();
    return makers;
}

}  // namespace qrv2
