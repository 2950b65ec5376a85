// What the Application keeps for each of its six views, one struct per view,
// and the selections that several views share. The panes read and write
// these fields through the Application they were built with.
#pragma once

#include "editor/shell/PlaneEditing.h"
#include "foundation/SurfacePtr.h"
#include "model/records/Interface.h"
#include "model/records/Room.h"

#include <memory>
#include <string>

namespace qrv2 {

class Action;
class Animation;
class Button;
class Condition;
class Map;
class ObjectType;
class Tile;
class Value;

enum class ViewMode : int { GAME = 0, MAP = 1, ROOM = 2, OBJECT = 3, GRABBER = 4, INTERFACE = 5 };
constexpr int view_count = 6;

enum class ClipboardKind : int { NOTHING = 0, ANIMATION = 1, ACTION = 2, CONDITION = 3, VALUE = 4 };

// The current records and choices that more than one view shows. The
// pointers name the game's records; none is owned.
struct SharedSelection {
    Map* map = nullptr;                      // the current map
    Room* room = nullptr;                    // the current room
    int tile_bank = 0;                       // 0 to 255: OBJECT, both palettes, GRABBER
    ViewMode return_view = ViewMode::GAME;   // where BACK of OBJECT and INTERFACE goes
    bool show_miniatures = true;             // GAME and MAP draw rooms small, else frames
};

struct GameViewState {
    int game_split_x = 0, game_split_y = 0;  // separators, screen pixels
};

struct MapViewState {
    int map_split_x = 0, map_split_y = 0;
    Room* room_to_place = nullptr;           // placed by the next click on the grid
};

struct RoomViewState {
    int room_split_x = 0, room_split_y1 = 0, room_split_y2 = 0;
    PlaneEditing room_editing;               // palette, plane, mode, grid, drag
    Room room_clipboard{nullptr};            // the plane clipboard, of no map
};

// Owns the two tab buttons.
struct ObjectViewState {
    int object_split_x1 = 0, object_split_x2 = 0, object_split_y = 0;
    ObjectType* object_type = nullptr;       // the current object type
    int object_bitmap = -1;                  // bitmap slot, -1 for none
    std::unique_ptr<Button> bitmaps_tab;
    std::unique_ptr<Button> samples_tab;
    bool bitmaps_shown = true;               // else the samples
};

// Owns the image being cut.
struct GrabberViewState {
    Tile* regrab_tile = nullptr;             // cut again instead of a new bitmap
    SurfacePtr grab_image;                   // none possible
    int grab_grid = 0;                       // 0 to 5, -1 the custom grid
    int grab_grid_w = 0, grab_grid_h = 0;
    int grab_step = 0;                       // 0 first corner, 1 second
    std::string grab_file_name;              // at most 255 characters
};

struct InterfaceViewState {
    int interface_split_x = 0, interface_split_y1 = 0, interface_split_y2 = 0;
    Interface* interface = nullptr;          // the current interface
    PlaneEditing interface_editing;          // as the ROOM view's, no ABSCOORD
    Interface interface_clipboard;           // the plane clipboard, unnamed
};

// The script and animation editors' clipboard: owns the last copied node of
// each kind; clipboard_kind names the one PASTE uses.
struct ScriptClipboard {
    ScriptClipboard() = default;
    ~ScriptClipboard();
    ScriptClipboard(const ScriptClipboard&) = delete;
    ScriptClipboard& operator=(const ScriptClipboard&) = delete;
    // Deletes every entry; the kind becomes NOTHING.
    void clear();

    ClipboardKind clipboard_kind = ClipboardKind::NOTHING;
    std::unique_ptr<Animation> clipboard_animation;
    std::unique_ptr<Action> clipboard_action;
    std::unique_ptr<Condition> clipboard_condition;
    std::unique_ptr<Value> clipboard_value;
};

}  // namespace qrv2
