/*
 * Tests how the Application deletes a tile or an object type. A record still used in the game is
 * refused with a message, and nothing changes. An unused record leaves every bank or list, and
 * every clipboard and editing field that names it. Each case calls build() for a fresh Application
 * and game, then name_everywhere() plants references so the checks can see them cleared or kept. A
 * ScriptedRunner scripts the dialog each delete should show, and the last test checks that
 * mark_all_dirty reaches every pane and the hook.
 */
#include "editor/shell/Application.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/Tile.h"
#include "model/records/TilePlacement.h"
#include "tests/editor/shell/shell_fixture.h"

#include <functional>

namespace qrv2::test {
namespace {

// A game of two maps (the second with two rooms), one interface, two tiles
// and two object types, neither used until a case uses it; the clipboards
// and palettes name both records.
class DeleteTest : public UiTest {
public:
    void TearDown() override
    {
        // The Application was built with the base fixture's font, so it is destroyed before the
        // base teardown runs.
        app.reset();
        UiTest::TearDown();
    }
    void SetUp() override
    {
        UiTest::SetUp();
        // build() runs after the base setup because the new Application needs the fixture's font
        // and mouse.
        build();
    }
    // A fresh Application and game.
    void build()
    {
        // The old Application goes first, and its game frees the records the raw pointers name;
        // the pointers are then set again from the new game only.
        app.reset();
        app = std::make_unique<Application>(font, recording_makers(&log));
        Game& game = *app->game;
        game.maps.append(new Map("first", &game));
        Map* second = new Map("second", &game);
        game.maps.append(second);
        second->rooms.append(new Room(second, 4, 4));
        // far_room is the second room of the second map, so a use found there shows the search
        // goes past the first map and room.
        far_room = new Room(second, 4, 4);
        second->rooms.append(far_room);
        ui = new Interface("screen", &game);
        game.interfaces.append(ui);
        tile = new Tile();
        other_tile = new Tile();
        // other_tile sits alone in bank 0 and tile in bank 4, so after a deletion bank 0 must
        // still hold exactly one tile.
        game.tile_banks[0].append(other_tile);
        game.tile_banks[4].append(tile);
        type = new ObjectType("crate");
        other_type = new ObjectType("barrel");
        game.object_types.append(type);
        game.object_types.append(other_type);
    }

    // Names both records from every place that is cleared, not refused.
    void name_everywhere()
    {
        // Clipboard plane 1 holds one placement of each tile, so deleting tile must cut it from 2
        // placements to 1 and leave other_tile's.
        app->room_view.room_clipboard.tile_placements[1].append(new TilePlacement(0, 0, tile));
        app->room_view.room_clipboard.tile_placements[1].append(
            new TilePlacement(16, 0, other_tile));
        app->interface_view.interface_clipboard.tile_placements[0].append(
            new TilePlacement(0, 0, tile));
        // These object placements name type, so a tile deletion must leave them, while an object
        // deletion must clear them.
        app->room_view.room_clipboard.object_placements[0].append(new ObjectPlacement(
            0, 0, type, app->game.get(), &app->room_view.room_clipboard, nullptr));
        app->interface_view.interface_clipboard.object_placements[2].append(new ObjectPlacement(
            0, 0, type, app->game.get(), nullptr, &app->interface_view.interface_clipboard));
        app->room_view.room_editing.palette_tile =
            app->interface_view.interface_editing.palette_tile = tile;
        app->grabber_view.regrab_tile = tile;
        app->room_view.room_editing.palette_type =
            app->interface_view.interface_editing.palette_type = type;
        app->object_view.object_type = type;
        // Deleting an unplaced type is expected to turn this 2 into -1.
        app->object_view.object_bitmap = 2;
    }

    std::vector<std::string> log;
    // app is declared after log, so it is destroyed first and its recording panes never write into
    // a log already gone.
    std::unique_ptr<Application> app;  // its game owns the records below
    Room* far_room = nullptr;
    Interface* ui = nullptr;
    Tile* tile = nullptr;        // in bank 4
    Tile* other_tile = nullptr;
    ObjectType* type = nullptr;
    ObjectType* other_type = nullptr;
};

TEST_F(DeleteTest, a_tile_in_use_anywhere_is_refused_and_stays)
{
    struct Case {
        const char* name;
        std::function<void(DeleteTest&)> use;
    };
    const Case cases[] = {
        {"a type's bitmap table",
         [](DeleteTest& t) {
             ObjectType& type = *t.other_type;
             // Frame 0 is null and frame 1 holds tile; the hot spot vectors are resized to match
             // frame_count 2, so the table is consistent and the tile counts as used.
             type.frame_tiles = {nullptr, t.tile};
             type.hot_spot_x.resize(2);
             type.hot_spot_y.resize(2);
             type.hot_spot_count.resize(2);
             type.frame_count = 2;
         }},
        {"plane 15 of the second room of the second map",
         [](DeleteTest& t) {
             // Plane 15 of the far room tests that the use search covers the last room and a high
             // plane.
             t.far_room->tile_placements[15].append(new TilePlacement(32, 48, t.tile));
         }},
        {"an interface",
         [](DeleteTest& t) { t.ui->tile_placements[3].append(new TilePlacement(0, 0, t.tile)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        c.use(*this);
        // References are planted after the use, so a refusal must also leave the clipboards and
        // palettes as they were.
        name_everywhere();
        // The saved text at this point is a snapshot of the whole game, used to prove the refusal
        // changed nothing in it.
        const std::string before = saved_text(*app->game, 0);
        {
            // The runner exists only for the delete call, and it expects exactly this message
            // answered with Accept.
            ScriptedRunner runner(mouse, {{"This TILE is still being used.", {}, {"Accept"}}});
            app->delete_tile(tile);
        }
        EXPECT_EQ(saved_text(*app->game, 0), before);
        EXPECT_EQ(app->game->tile_banks[4].get(0), tile);
        EXPECT_EQ(app->room_view.room_editing.palette_tile, tile);
        EXPECT_EQ(app->room_view.room_clipboard.tile_placements[1].length(), 2);
    }
}

TEST_F(DeleteTest, an_unused_tile_leaves_every_bank_the_clipboards_and_the_fields)
{
    // Extra copies in banks 7 and 255 check that every bank is cleared, up to bank 255.
    for (int bank : {7, 255}) app->game->tile_banks[bank].append(tile);
    name_everywhere();
    // An empty script means the delete must show no dialog at all.
    ScriptedRunner runner(mouse, {});  // no message
    app->delete_tile(tile);
    for (int bank : {4, 7, 255}) EXPECT_FALSE(app->game->tile_banks[bank].contains(tile));
    EXPECT_EQ(app->game->tile_banks[0].length(), 1);  // the other tile stays
    ASSERT_EQ(app->room_view.room_clipboard.tile_placements[1].length(), 1);
    EXPECT_EQ(app->room_view.room_clipboard.tile_placements[1].get(0)->tile, other_tile);
    EXPECT_TRUE(app->interface_view.interface_clipboard.tile_placements[0].is_empty());
    EXPECT_EQ(app->room_view.room_editing.palette_tile, nullptr);
    EXPECT_EQ(app->interface_view.interface_editing.palette_tile, nullptr);
    EXPECT_EQ(app->grabber_view.regrab_tile, nullptr);
    // The object placements naming the type are untouched.
    EXPECT_EQ(app->room_view.room_clipboard.object_placements[0].length(), 1);
}

TEST_F(DeleteTest, a_placed_object_type_is_refused_and_an_unplaced_one_removed)
{
    struct Case {
        const char* name;
        std::function<void(DeleteTest&)> place;  // null: placed nowhere
    };
    const Case cases[] = {
        {"in plane 9 of a room",
         [](DeleteTest& t) {
             t.far_room->object_placements[9].append(
                 new ObjectPlacement(0, 0, t.type, t.app->game.get(), t.far_room, nullptr));
         }},
        {"in an interface",
         [](DeleteTest& t) {
             t.ui->object_placements[0].append(
                 new ObjectPlacement(0, 0, t.type, t.app->game.get(), nullptr, t.ui));
         }},
        {"nowhere", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        if (c.place) c.place(*this);
        name_everywhere();
        std::vector<DialogAnswer> answers;
        // Only a placed type expects the refusal; the case with nowhere expects no dialog.
        if (c.place) answers.push_back({"This OBJECT is still being used.", {}, {"Accept"}});
        {
            ScriptedRunner runner(mouse, answers);
            app->delete_object(type);
        }
        // A type is kept exactly when its case placed it, so every field below must match that
        // result.
        const bool kept = bool(c.place);
        EXPECT_EQ(app->game->object_types.contains(type), kept);
        EXPECT_TRUE(app->game->object_types.contains(other_type));
        EXPECT_EQ(app->room_view.room_editing.palette_type == type, kept);
        EXPECT_EQ(app->interface_view.interface_editing.palette_type == type, kept);
        EXPECT_EQ(app->object_view.object_type == type, kept);
        EXPECT_EQ(app->object_view.object_bitmap, kept ? 2 : -1);
        EXPECT_EQ(app->room_view.room_clipboard.object_placements[0].length(), kept ? 1 : 0);
        EXPECT_EQ(app->interface_view.interface_clipboard.object_placements[2].length(),
                  kept ? 1 : 0);
        // Deleting an object type must not touch the tile clipboard, which keeps both placements.
        EXPECT_EQ(app->room_view.room_clipboard.tile_placements[1].length(), 2);
    }
}

TEST_F(DeleteTest, mark_all_dirty_reaches_every_pane_of_every_view_and_the_hook)
{
    int hooked = 0;
    PaneMakers makers = recording_makers(&log);
    makers.on_mark_all_dirty = [&](Application&) { ++hooked; };
    Application fresh(font, makers);
    // Every dirty flag is cleared first, so a dirty pane afterwards can only come from
    // mark_all_dirty.
    for (int i = 0; i < pane_slot_count; ++i) fresh.pane(PaneSlot(i))->dirty = false;
    fresh.mark_all_dirty();
    for (int i = 0; i < pane_slot_count; ++i) EXPECT_TRUE(fresh.pane(PaneSlot(i))->is_dirty()) << i;
    // The hook runs once for one call.
    EXPECT_EQ(hooked, 1);
}

}  // namespace
}  // namespace qrv2::test
