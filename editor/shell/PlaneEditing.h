// The editing state that the ROOM and INTERFACE views share: both edit the
// placements of one plane of a record with a palette, an edit mode and a
// grid, so the Application holds this state once for each of them.
#pragma once

namespace qrv2 {

class ObjectPlacement;
class ObjectType;
class Tile;

// ROOM steps through all five; INTERFACE has no ABSCOORD.
enum class EditMode : int { ERASE = 1, REGION = 2, MODIFY = 3, ABSCOORD = 4, DRAG = 5 };

// One view's choice of what to place and how. Held by value in the
// Application; the pointers name the game's records and own nothing.
struct PlaneEditing {
    // The MODE button: the next mode, ERASE after DRAG; ABSCOORD only where
    // the view has it.
    void step_edit_mode(bool with_abscoord);
    // The GRID button: the next grid index, 0 after 5.
    void step_grid();
    // Drops the palette's choice of a record about to be deleted.
    void forget(const Tile* tile);
    void forget(const ObjectType* type);

    ObjectType* palette_type = nullptr;  // the object type to place
    Tile* palette_tile = nullptr;        // the bitmap to place
    bool palette_objects = false;        // places object types, else bitmaps
    int plane = 0;                       // the plane being edited
    EditMode edit_mode = EditMode::REGION;
    int grid = 0;                        // 0 to 5: 1 to 32 pixels
    ObjectPlacement* dragged = nullptr;  // the placement DRAG moves
    int dragged_id = -1;                 // its id at the pick
};

// "ERASE" ... "DRAG" for a mode, "1x1" ... "32x32" for a grid index 0 to 5;
// empty outside.
const char* edit_mode_label(EditMode mode);
const char* grid_label(int grid);

}  // namespace qrv2
