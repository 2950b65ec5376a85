// Test support for the INTERFACE view's panes: an Application with the
// editor's pane makers shown on the INTERFACE view, presses at content
// points of its panes through the Application's steps, and fixture records
// (tiles with pictures, types with a first frame) built in code.
#pragma once

#include "editor/app/editor_panes.h"
#include "editor/shell/view_layout.h"
#include "foundation/drawing.h"
#include "foundation/font_text.h"
#include "foundation/text.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/TilePlacement.h"
#include "tests/editor/shell/shell_fixture.h"

#include <string>
#include <vector>

namespace qrv2::test {

class InterfaceViewTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        start(editor_pane_makers());
        app->view = ViewMode::INTERFACE;
        source.reset(SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 32, 0xff0000, 0xff00, 0xff, 0));
        SDL_FillRect(source.get(), nullptr, 0x00FF00);
    }

    // A tile with a green w x h picture, in bank 0 of the game.
    Tile* new_tile(int w, int h, int bank = 0)
    {
        Tile* made = new Tile(0, 0, w, h, source.get(), "green.png");
        app->game->tile_banks[bank].append(made);
        return made;
    }
    // A type of the game with frame as its only frame (null: an empty slot).
    ObjectType* new_type(const char* name, ObjectKind kind, Tile* frame)
    {
        ObjectType* made = new ObjectType(name);
        made->kind = kind;
        made->frame_tiles.push_back(frame);
        made->hot_spot_x.push_back({});
        made->hot_spot_y.push_back({});
        made->hot_spot_count.push_back(1);
        made->frame_count = 1;
        app->game->object_types.append(made);
        return made;
    }
    ObjectType* new_frameless_type(const char* name, ObjectKind kind)
    {
        ObjectType* made = new ObjectType(name);
        made->kind = kind;
        app->game->object_types.append(made);
        return made;
    }
    ObjectPlacement* place(Interface* on, int plane, ObjectType* t, int x, int y)
    {
        auto* made = new ObjectPlacement(x, y, t, app->game.get(), nullptr, on);
        on->object_placements[plane].append(made);
        return made;
    }
    TilePlacement* place(Interface* on, int plane, Tile* t, int x, int y)
    {
        auto* made = new TilePlacement(x, y, t);
        on->tile_placements[plane].append(made);
        return made;
    }

    SDL_Rect place_of(PaneSlot slot) const
    {
        for (const PanePlace& p : view_layout(*app, app->view, 800, 600).panes)
            if (p.slot == slot) return p.rect;
        ADD_FAILURE() << "no such pane in the view";
        return {};
    }
    // One step with the mouse at content point (cx, cy) of a pane; the
    // frame before it gives the panes their places.
    void sample(PaneSlot slot, int cx, int cy, Uint8 held)
    {
        app->draw(screen);
        const SDL_Rect at = place_of(slot);
        const Pane& pane = *app->pane(slot);
        mouse.x = at.x + cx - std::max(pane.scroll_x, 0);
        mouse.y = at.y + cy - std::max(pane.scroll_y, 0);
        mouse.buttons = held;
        app->cycle();
    }
    // One step with the mouse at screen point (x, y).
    void sample_screen(int x, int y, Uint8 held)
    {
        app->draw(screen);
        mouse.x = x, mouse.y = y, mouse.buttons = held;
        app->cycle();
    }
    // A press and release at a content point.
    void click(PaneSlot slot, int cx, int cy, Uint8 button = SDL_BUTTON_LMASK)
    {
        sample(slot, cx, cy, 0);
        sample(slot, cx, cy, button);
        sample(slot, cx, cy, 0);
    }
    // Presses a pane's button by its label.
    void press_button(PaneSlot slot, const char* label)
    {
        for (auto* node = app->pane(slot)->buttons.first(); node; node = node->next())
            if (std::string(node->item()->label) == label) {
                const Button& b = *node->item();
                click(slot, b.x + b.width / 2, b.y + b.height / 2);
                return;
            }
        ADD_FAILURE() << "no button " << label;
    }

    SurfacePtr source;  // the tiles' picture
};

inline std::vector<std::string> texts_of(const List<char>& list)
{
    std::vector<std::string> out;
    for (auto* node = list.first(); node; node = node->next()) out.push_back(node->item());
    return out;
}

inline std::vector<std::string> interface_names(const Game& game)
{
    std::vector<std::string> out;
    for (auto* node = game.interfaces.first(); node; node = node->next())
        out.push_back(node->item()->name ? node->item()->name : "");
    return out;
}

}  // namespace qrv2::test
