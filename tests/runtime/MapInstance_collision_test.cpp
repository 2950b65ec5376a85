#include "runtime/MapInstance.h"

#include "tests/runtime/collision_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace qrv2::test {
namespace {

TEST(MapCollision, rooms_in_rect_lists_the_rooms_a_rectangle_reaches_counting_wraps)
{
    Game game;
    Map map("map", &game);
    auto room = [&](int gx, int gy, bool h_wraps, bool v_wraps) {
        auto* added = new Room(&map, 4, 4);
        added->grid_x = gx;
        added->grid_y = gy;
        added->h_circular = h_wraps;
        added->v_circular = v_wraps;
        map.rooms.append(added);
        return added;
    };
    Room* a = room(0, 0, false, false);  // [0, 64) x [0, 64)
    Room* b = room(8, 0, true, false);   // [128, 192), widened to [64, 256)
    Room* c = room(0, 8, false, true);   // rows [128, 192), widened to [64, 256)
    Room* d = room(8, 8, true, true);    // widened both ways
    GameInstance running(&game);
    MapInstance instance(&map, &running);
    struct Case {
        const char* name;
        int x, y, w, h;
        std::vector<Room*> expected;
    };
    const Case cases[] = {
        {"inside one room", 10, 10, 8, 8, {a}},
        {"touching its top edge", 10, -8, 8, 8, {}},
        {"one pixel into it", 10, -8, 8, 9, {a}},
        {"within a width left of a room wrapping across", 100, 10, 4, 4, {b}},
        {"within a height above a room wrapping down", 10, 100, 4, 4, {c}},
        {"diagonally off a room wrapping both ways", 70, 70, 4, 4, {d}},
        {"over the whole map, in map order", 0, 0, 256, 256, {a, b, c, d}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        List<Room> rooms{not_owning};
        instance.rooms_in_rect(k.x, k.y, k.w, k.h, rooms);
        EXPECT_EQ(items_of(rooms), k.expected);
    }
}

}  // namespace
}  // namespace qrv2::test
