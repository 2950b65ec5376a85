// A shape that a drawing action of a script leaves over a running room or
// interface until the owner's next cycle.
#pragma once

namespace qrv2 {

enum class DrawCommandKind : int {
    PIXEL = 0,
    LINE = 1,
    BOX = 2,
    BITMAP = 3,
};

// One drawing request (DRAWPIXEL, DRAWLINE, DRAWBOX, DRAWBITMAP). Owned by
// the draw_commands list of the room or interface it is drawn over.
// Coordinates are pixels of that room or interface. A BOX fills from
// (x1, y1) to (x2, y2), end excluded; a BITMAP puts the tile of bank x2
// (taken modulo 256) and index y2 at (x1, y1) and has no colour.
struct DrawCommand {
    DrawCommandKind kind = DrawCommandKind::PIXEL;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;  // PIXEL: 0; BITMAP: the tile bank
    int y2 = 0;  // PIXEL: 0; BITMAP: the index in the bank
    int r = 0;   // colour channels; only the low 8 bits are drawn
    int g = 0;
    int b = 0;
    int a = 0;
};

}  // namespace qrv2
