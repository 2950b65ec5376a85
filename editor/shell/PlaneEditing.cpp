/*
 * Steps a PlaneEditing's MODE and GRID choices in their button orders, drops palette choices that
 * name a record being deleted, and turns modes and grid indices into labels.
 */
#include "editor/shell/PlaneEditing.h"

namespace qrv2 {

void PlaneEditing::step_edit_mode(bool with_abscoord)
{
    // Any value outside the five modes falls to ERASE, as DRAG does.
    switch (edit_mode) {
    case EditMode::ERASE: edit_mode = EditMode::REGION; break;
    case EditMode::REGION: edit_mode = EditMode::MODIFY; break;
    case EditMode::MODIFY: edit_mode = with_abscoord ? EditMode::ABSCOORD : EditMode::DRAG; break;
    case EditMode::ABSCOORD: edit_mode = EditMode::DRAG; break;
    default: edit_mode = EditMode::ERASE; break;
    }
}

// Any grid of 5 or more goes to 0.
void PlaneEditing::step_grid() { grid = grid >= 5 ? 0 : grid + 1; }

void PlaneEditing::forget(const Tile* tile)
{
    if (palette_tile == tile) palette_tile = nullptr;
}

void PlaneEditing::forget(const ObjectType* type)
{
    if (palette_type == type) palette_type = nullptr;
}

const char* edit_mode_label(EditMode mode)
{
    static const char* const names[] = {"ERASE", "REGION", "MODIFY", "ABSCOORD", "DRAG"};
    const int index = int(mode);
    // The modes start at 1, so ERASE (1) reads names[0]; any value outside 1 to 5 gives the empty
    // label.
    return index >= 1 && index <= 5 ? names[index - 1] : "";
}

const char* grid_label(int grid)
{
    static const char* const names[] = {"1x1", "2x2", "4x4", "8x8", "16x16", "32x32"};
    return grid >= 0 && grid <= 5 ? names[grid] : "";
}

}  // namespace qrv2
