// Test support for the ROOM view's panes: the shell's fixture with the real
// ROOM panes, rooms and object types built in code, rooms compared through
// their saved text, and presses of the panes through the Application's
// steps at content points.
#pragma once

#include "editor/level/RoomCanvas.h"
#include "editor/level/RoomEditPanel.h"
#include "editor/level/RoomPalette.h"
#include "editor/app/editor_panes.h"
#include "editor/shell/view_layout.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/TilePlacement.h"
#include "tests/editor/shell/shell_fixture.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace qrv2::test {

// A w by h tile whose picture is one colour.
inline Tile* solid_colour_tile(int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* source = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(source, nullptr, SDL_MapRGB(source->format, r, g, b));
    Tile* tile = new Tile(0, 0, w, h, source, "solid.bmp");
    SDL_FreeSurface(source);
    return tile;
}

// Gives the type one more bitmap slot holding tile.
inline void add_bitmap(ObjectType& type, Tile* tile)
{
    type.frame_tiles.push_back(tile);
    type.hot_spot_x.push_back({});
    type.hot_spot_y.push_back({});
    type.hot_spot_count.push_back(1);
    ++type.frame_count;
}

// The room's record as the game file holds it.
inline std::string room_text(const Room& room, const Game& game)
{
    return written_text([&](std::FILE* file) { room.save(file, &game); });
}

// The ShellTest game (map "kept", a 4 by 4 room, type "crate", a tile in
// bank 0) in the ROOM view with the real panes; the room is current.
class RoomViewTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        start(editor_pane_makers());
        app->selection.map = map;
        app->selection.room = room;
        app->view = ViewMode::ROOM;
    }

    RoomCanvas& canvas() { return *static_cast<RoomCanvas*>(app->pane(PaneSlot::room_canvas)); }
    RoomPalette& palette()
    {
        return *static_cast<RoomPalette*>(app->pane(PaneSlot::room_palette));
    }
    RoomEditPanel& panel()
    {
        return *static_cast<RoomEditPanel*>(app->pane(PaneSlot::room_edit_panel));
    }

    // The screen point of content point (cx, cy) of a pane of the ROOM view
    // after a paint (a pane whose content fits is not scrolled).
    SDL_Rect pane_rect(PaneSlot slot) const
    {
        for (const PanePlace& place : view_layout(*app, ViewMode::ROOM, 800, 600).panes)
            if (place.slot == slot) return place.rect;
        return {};
    }
    void to_screen(PaneSlot slot, int cx, int cy, int* sx, int* sy)
    {
        app->draw(screen);
        Pane& pane = *app->pane(slot);
        const SDL_Rect rect = pane_rect(slot);
        *sx = rect.x + cx - std::max(pane.scroll_x, 0);
        *sy = rect.y + cy - std::max(pane.scroll_y, 0);
    }
    // One Application step with the mouse at content point (cx, cy) of the
    // pane and the buttons held.
    void step_at(PaneSlot slot, int cx, int cy, Uint8 held)
    {
        to_screen(slot, cx, cy, &mouse.x, &mouse.y);
        mouse.buttons = held;
        app->cycle();
    }
    // A press and release of a button at content point (cx, cy).
    void click(PaneSlot slot, int cx, int cy, Uint8 button = SDL_BUTTON_LMASK)
    {
        step_at(slot, cx, cy, 0);
        step_at(slot, cx, cy, button);
        step_at(slot, cx, cy, 0);
    }
    // The canvas at room point (px, py).
    void canvas_step(int px, int py, Uint8 held) { step_at(PaneSlot::room_canvas, px + 2, py + 2, held); }

    // The room's text after edit is applied to a copy of it as it is now.
    std::string expected_room(const std::function<void(Room&)>& edit)
    {
        Room copy(*room);
        edit(copy);
        return room_text(copy, *app->game);
    }
    std::string room_now() { return room_text(*room, *app->game); }
};

}  // namespace qrv2::test
