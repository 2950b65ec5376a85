/*
 * Sets up the INTERFACE view's palette over its placing state, with every object type offered.
 */
#include "editor/level/InterfacePalette.h"

#include "editor/shell/Application.h"

namespace qrv2 {

InterfacePalette::InterfacePalette(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : PalettePane(x, y, w, h, app, font,
                  &app->interface_view.interface_editing,
                  [](const ObjectType&) { return true; }, 220)
{
}

}  // namespace qrv2
