#include "editor/testplay/protocol/start_place.h"
#include "tests/editor/testplay/protocol/testplay_game.h"

#include <gtest/gtest.h>

namespace qrv2 {
namespace {

// Replays and player messages name the start room by its map's name and its
// top left grid cell; a cell it only covers names no room.
TEST(StartPlace, finds_the_map_by_name_and_the_room_by_its_grid_position)
{
    test::TestPlayGame world;  // "level one": one 20 by 12 room at cell 1, 2
    struct Case {
        const char* name;
        const char* map;
        int column, row;
        bool found;
    };
    const Case cases[] = {
        {"the room's cell", "level one", 1, 2, true},
        {"a cell the room covers", "level one", 2, 3, false},
        {"a cell beside it", "level one", 0, 2, false},
        {"another map", "level two", 1, 2, false},
        {"a name that only starts alike", "level", 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map* map = map_named(world.game, c.map);
        Room* room = map ? room_placed_at(*map, c.column, c.row) : nullptr;
        EXPECT_EQ(room, c.found ? world.room : nullptr);
        if (c.found) {
            EXPECT_EQ(map, world.map);
        }
    }
}

}  // namespace
}  // namespace qrv2
