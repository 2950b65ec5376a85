#include "editor/level/level_panes.h"

#include "editor/level/ObjectPartsPane.h"
#include "editor/level/ObjectPropertiesPane.h"
#include "editor/script/script_editors.h"

#include <memory>

namespace qrv2 {

void add_level_pane_makers(PaneMakers& makers)
{
    makers[PaneSlot::object_parts_pane] = [](Application* app, TTF_Font* font) {
        return std::unique_ptr<Pane>(new ObjectPartsPane(0, 0, 0, 0, app, font));
    };
    makers[PaneSlot::object_properties_pane] = [](Application* app, TTF_Font* font) {
        return std::unique_ptr<Pane>(new ObjectPropertiesPane(0, 0, 0, 0, app, font));
    };
}

PaneMakers editor_pane_makers()
{
    PaneMakers makers = default_pane_makers();
    add_script_editors(makers);
    add_level_pane_makers(makers);
    return makers;
}

}  // namespace qrv2
