#include "editor/level/RoomPalette.h"

#include "editor/shell/Application.h"
#include "model/records/ObjectType.h"

namespace qrv2 {

RoomPalette::RoomPalette(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : PalettePane(x, y, w, h, app, font,
                  {&Application::room_palette_objects, &Application::room_palette_type,
                   &Application::room_palette_tile},
                  [](const ObjectType& type) { return type.kind != ObjectKind::GWINDOW; }, 320)
{
}

}  // namespace qrv2
