/*
 * Sets up the ROOM view's palette as a PalettePane over the room view's editing state, listing
 * every object type except game windows.
 */
#include "editor/level/RoomPalette.h"

#include "editor/shell/Application.h"
#include "model/records/ObjectType.h"

namespace qrv2 {

RoomPalette::RoomPalette(int x, int y, int w, int h, Application* app, TTF_Font* font)
    : PalettePane(x, y, w, h, app, font,
                  &app->room_view.room_editing,
                  [](const ObjectType& type) { return type.kind != ObjectKind::GWINDOW; }, 320)
{
}

}  // namespace qrv2
