// The ROOM view's palette: the game's object types by name (game windows
// left out) or one tile bank as pictures, from which the canvas's REGION
// places.
#pragma once

#include "editor/level/PalettePane.h"

namespace qrv2 {

class RoomPalette : public PalettePane {
public:
    RoomPalette(int x, int y, int w, int h, Application* app, TTF_Font* font);
};

}  // namespace qrv2
