// The INTERFACE view's palette: what the canvas places, one of the game's
// object types or one bitmap of a tile bank, and the menus that rename and
// delete types and delete bitmaps.
#pragma once

#include "editor/level/PalettePane.h"

namespace qrv2 {

class InterfacePalette : public PalettePane {
public:
    InterfacePalette(int x, int y, int w, int h, Application* app, TTF_Font* font);
};

}  // namespace qrv2
