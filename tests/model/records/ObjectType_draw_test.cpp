#include "model/records/ObjectType.h"

#include "foundation/Font.h"
#include "foundation/drawing.h"
#include "foundation/geometry.h"
#include "foundation/text.h"
#include "foundation/text_block.h"
#include "model/records/Game.h"
#include "model/records/Tile.h"
#include "tests/support/TempDir.h"

#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

namespace qrv2 {
namespace {

constexpr float pi_f = 3.14159265358979f;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const Rgb red{255, 0, 0};
const Rgb green{0, 255, 0};
const Rgb blue{0, 0, 255};
const Rgb white{255, 255, 255};
const Rgb background{10, 20, 30};

// Frames of the fixture type:
//   0: A, a red 16 x 16 tile, hot spots 0 (8, 8) and 1 (12, 12)
//   1: B, a green 8 x 8 tile, hot spots 0 (0, 0) and 1 (3, 3)
//   2: a frame whose tile is missing, hot spot 0 (1, 1)
// Part 1 hangs from part 0's hot spot 1 by its own hot spot 0, so with frames
// { 0, 1 } it lies at offset (4, 4) and covers the lower right corner of A.
class ObjectTypeDraw : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        // The display format is what the recolouring modes convert to.
        ASSERT_NE(SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE), nullptr);
        source = SDL_CreateRGBSurface(SDL_SWSURFACE, 24, 16, 32, 0xff0000, 0xff00, 0xff,
                                      0xff000000);
        ASSERT_NE(source, nullptr);
        // Copied with its alpha, so the tiles are opaque.
        SDL_SetAlpha(source, 0, 255);
        fill(source, 0, 0, 16, 16, red);
        fill(source, 16, 0, 8, 8, green);
        tile_a = new Tile(0, 0, 16, 16, source, "source.png");
        tile_b = new Tile(16, 0, 8, 8, source, "source.png");
        target = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 32, 0xff0000, 0xff00, 0xff, 0);
        ASSERT_NE(target, nullptr);
        clear_target();

        add_frame(tile_a, {{8, 8}, {12, 12}});
        add_frame(tile_b, {{0, 0}, {3, 3}});
        add_frame(nullptr, {{1, 1}});
        type.part_count = 2;
        type.parents = {-1, 0};
        type.parent_hot_spots = {0, 1};
        type.own_hot_spots = {0, 0};
    }

    void TearDown() override
    {
        delete tile_a;
        delete tile_b;
        if (target) SDL_FreeSurface(target);
        if (source) SDL_FreeSurface(source);
        SDL_Quit();
    }

    static void fill(SDL_Surface* s, int x, int y, int w, int h, Rgb c)
    {
        SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                      static_cast<Uint16>(h)};
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
    }

    void clear_target() { fill(target, 0, 0, 64, 64, background); }

    void add_frame(Tile* tile, std::initializer_list<std::pair<int, int>> hot_spots)
    {
        type.frame_tiles.push_back(tile);
        type.hot_spot_x.push_back({});
        type.hot_spot_y.push_back({});
        int k = 0;
        for (auto [x, y] : hot_spots) {
            type.hot_spot_x.back()[k] = x;
            type.hot_spot_y.back()[k] = y;
            ++k;
        }
        type.hot_spot_count.push_back(k);
        ++type.frame_count;
    }

    // The bounding box at x, y and the width and height of t showing frames.
    static void expect_measures(const ObjectType& t, const int* frames, int x, int y,
                                std::array<int, 4> box, int width, int height)
    {
        int got[4];
        t.bounding_box(x, y, frames, &got[0], &got[1], &got[2], &got[3]);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], box[i]) << "corner value " << i;
        EXPECT_EQ(t.width(frames), width);
        EXPECT_EQ(t.height(frames), height);
    }

    Rgb at(int x, int y) const
    {
        Uint8 r, g, b;
        SDL_LockSurface(target);
        SDL_GetRGB(get_pixel(target, x, y), target->format, &r, &g, &b);
        SDL_UnlockSurface(target);
        return {r, g, b};
    }

    SDL_Surface* source = nullptr;
    SDL_Surface* target = nullptr;
    Tile* tile_a = nullptr;
    Tile* tile_b = nullptr;
    ObjectType type;
};

TEST_F(ObjectTypeDraw, part_offsets_glue_each_part_by_its_hot_spots)
{
    struct Case {
        const char* label;
        int frames[3];
        int part;
        int parent_hot_spot, own_hot_spot;
        int ex, ey;
    } cases[] = {
        {"the root: minus its hot spot 0", {0, 1}, 0, 1, 0, -8, -8},
        {"a glued part", {0, 1}, 1, 1, 0, 4, 4},
        {"a parent hot spot the frame lacks adds nothing", {0, 1}, 1, 5, 0, -8, -8},
        {"a negative own hot spot adds nothing", {0, 1}, 1, 1, -1, 4, 4},
        {"another own hot spot", {0, 1}, 1, 1, 1, 1, 1},
        {"an own hot spot past the count adds nothing", {0, 1}, 1, 1, 2, 4, 4},
        {"root frame -1: origin of frame 0, no parent term", {-1, 1}, 1, 1, 0, -8, -8},
        {"root frame -1 for the root itself", {-1, 1}, 0, 1, 0, -8, -8},
        {"a part showing no frame gets the root term", {0, 7}, 1, 1, 0, -8, -8},
        {"a part whose tile is missing still hangs by its hot spots", {0, 2}, 1, 1, 0, 3, 3},
        {"an invalid root frame: the origin is the tile corner", {9, 1}, 1, 1, 0, 0, 0},
        {"a part number the type lacks", {0, 1}, 5, 1, 0, -8, -8},
        {"a negative part number", {0, 1}, -1, 1, 0, -8, -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        type.parent_hot_spots[1] = c.parent_hot_spot;
        type.own_hot_spots[1] = c.own_hot_spot;
        int dx = 99, dy = 99;
        type.part_offset(c.part, c.frames, &dx, &dy);
        EXPECT_EQ(dx, c.ex);
        EXPECT_EQ(dy, c.ey);
    }
}

TEST_F(ObjectTypeDraw, part_offsets_follow_chains_and_stop_at_bad_parents)
{
    // Part 2 hangs from part 1's hot spot 0 (B's (0, 0)) by B's hot spot 0.
    type.part_count = 3;
    type.parents = {-1, 0, 1};
    type.parent_hot_spots = {0, 1, 0};
    type.own_hot_spots = {0, 0, 0};
    const int frames[] = {0, 1, 1};
    int dx, dy;
    type.part_offset(2, frames, &dx, &dy);
    EXPECT_EQ(dx, 4);
    EXPECT_EQ(dy, 4);

    // Parents outside the parts end the walk with what was added so far.
    type.parents = {-1, 0, 7};
    type.part_offset(2, frames, &dx, &dy);
    EXPECT_EQ(dx, -8);
    EXPECT_EQ(dy, -8);
    type.parents = {-1, -1, 0};
    type.part_offset(1, frames, &dx, &dy);
    EXPECT_EQ(dx, -8);

    // A loop between parts 1 and 2 ends after 16 steps.
    type.parents = {-1, 2, 1};
    type.parent_hot_spots = {0, 0, 0};
    type.part_offset(1, frames, &dx, &dy);
    EXPECT_EQ(dx, -8);
    EXPECT_EQ(dy, -8);
}

// A frame slot without a tile keeps its hot spots: an invisible anchor still
// places what hangs from it.
TEST_F(ObjectTypeDraw, a_frame_without_a_tile_anchors_its_parts_by_its_hot_spots)
{
    add_frame(nullptr, {{1, 1}, {5, 9}});  // frame 3
    type.own_hot_spots[1] = 1;
    const int frames[] = {3, 1};
    int x, y;
    type.part_hot_spot(frames, 0, 1, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 9);
    type.part_offset(0, frames, &x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    // B hangs by its (3, 3) from the anchor's (5, 9): -1 + 5 - 3, -1 + 9 - 3.
    type.part_offset(1, frames, &x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 5);

    // The anchor itself is neither measured nor drawn; at (20, 30) B covers
    // 21 to 28 across and 35 to 42 down.
    expect_measures(type, frames, 20, 30, {20, 30, 29, 43}, 10, 14);
    type.draw(20, 30, frames, nullptr, target, nullptr);
    EXPECT_EQ(at(21, 35), green);
    EXPECT_EQ(at(28, 42), green);
    EXPECT_EQ(at(20, 35), background);
    EXPECT_EQ(at(21, 34), background);
}

// The fixture's tiles and hot spots are square and diagonal, so they cannot
// tell x from y; this composition can.
TEST_F(ObjectTypeDraw, compositions_keep_horizontal_and_vertical_apart)
{
    // Frames: 0 A (16 x 16) with hot spots (8, 8) and (20, 4); 1 T, a tall
    // 8 x 16 tile, green above blue, with hot spots (2, 2) and (6, 1); 2 A
    // again with hot spot 0 at (3, 7). Part 1 hangs from part 0's hot spot 1.
    fill(source, 16, 8, 8, 8, blue);
    Tile tall(16, 0, 8, 16, source, "source.png");
    ObjectType t;
    t.frame_count = 3;
    t.frame_tiles = {tile_a, &tall, tile_a};
    t.hot_spot_x = {{8, 20}, {2, 6}, {3}};
    t.hot_spot_y = {{8, 4}, {2, 1}, {7}};
    t.hot_spot_count = {2, 2, 1};
    t.part_count = 2;
    t.parents = {-1, 0};
    t.parent_hot_spots = {0, 1};
    t.own_hot_spots = {0, 0};

    struct Case {
        const char* label;
        int frames[2];
        int part, parent_hot_spot, own_hot_spot;
        int ex, ey;
    } cases[] = {
        {"glued by the parent's (20, 4) and its own (2, 2)", {0, 1}, 1, 1, 0, 10, -6},
        {"a parent hot spot the frame lacks", {0, 1}, 1, 5, 0, -10, -10},
        {"its own hot spot (6, 1)", {0, 1}, 1, 1, 1, 6, -5},
        {"a root whose hot spot 0 is (3, 7)", {2, 1}, 0, 1, 0, -3, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        t.parent_hot_spots[1] = c.parent_hot_spot;
        t.own_hot_spots[1] = c.own_hot_spot;
        int dx, dy;
        t.part_offset(c.part, c.frames, &dx, &dy);
        EXPECT_EQ(dx, c.ex);
        EXPECT_EQ(dy, c.ey);
    }
    t.parent_hot_spots[1] = 1;
    t.own_hot_spots[1] = 0;

    const int frames[] = {0, 1};
    int x, y;
    t.part_hot_spot(frames, 0, 1, &x, &y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 4);
    // At (20, 30) A covers 12 to 27 across and 22 to 37 down, T 30 to 37
    // across and 24 to 39 down.
    expect_measures(t, frames, 20, 30, {12, 22, 38, 40}, 26, 18);

    t.draw(20, 30, frames, nullptr, target, nullptr);
    EXPECT_EQ(at(12, 22), red);
    EXPECT_EQ(at(27, 37), red);
    EXPECT_EQ(at(30, 24), green);
    EXPECT_EQ(at(37, 39), blue);
    EXPECT_EQ(at(29, 24), background);
    EXPECT_EQ(at(30, 40), background);
    EXPECT_EQ(at(38, 39), background);
}

// Hot spots, precedences, sizes and positions all come from the game file;
// sums of them beyond int are held at its ends, never wrapped.
TEST_F(ObjectTypeDraw, compositions_of_extreme_values_are_held_at_the_ends_of_int)
{
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    // A: hot spot 0 (0, least), 1 (most, least); B: 0 (0, 0), 1 (least, 3).
    // Part 1 is glued by A's hot spot 1 and its own hot spot 1.
    type.hot_spot_x[0] = {0, most};
    type.hot_spot_y[0] = {least, least};
    type.hot_spot_x[1] = {0, least};
    type.hot_spot_y[1] = {0, 3};
    type.own_hot_spots[1] = 1;
    const int frames[] = {0, 1};
    int dx, dy;
    type.part_offset(0, frames, &dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, most);
    type.part_offset(1, frames, &dx, &dy);
    EXPECT_EQ(dx, most);
    EXPECT_EQ(dy, -3);
    EXPECT_EQ(type.width(frames), most);
    EXPECT_EQ(type.height(frames), most);
    int box[4];
    type.bounding_box(1, -1, frames, &box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(box[0], 1);
    EXPECT_EQ(box[1], -4);
    EXPECT_EQ(box[2], most);
    EXPECT_EQ(box[3], most);
    // The tile's centre goes far right and down of the position.
    type.part_offset_rotated(1, frames, 1e12f, 0.0f, &dx, &dy);
    EXPECT_GT(dx, 0);
    EXPECT_GT(dy, 0);

    type.draw(most, least, frames, nullptr, target, nullptr);
    type.draw_collision(least, most, frames, target, nullptr);
    type.draw_rotated(least, most, frames, nullptr, target, nullptr, 1.0f, 1.0f);
    // Far outside the clip: nothing is drawn.
    clear_target();
    SDL_Rect clip = {0, 0, 64, 64};
    type.draw(most, least, frames, nullptr, target, &clip);
    type.draw_rotated(most, least, frames, nullptr, target, &clip, 2.0f, 1.0f);
    type.draw_collision_rotated(least, most, frames, target, &clip, 1.0f, 0.0f);
    EXPECT_EQ(at(0, 0), background);
    EXPECT_EQ(at(63, 63), background);

    // A key past int still sorts after a smaller one.
    type.precedences[0] = most;
    type.precedences[1] = 0;
    const int lift[] = {1, most};
    int order[ObjectType::MAX_PARTS];
    type.sort_parts(order, lift);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 0);

    type.gw_dx = most;
    type.menu_dy = most;
    type.gwindow_bounds(most, 0, &box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(box[2], most);
    type.menu_bounds(0, 1, &box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(box[3], most);
}

TEST_F(ObjectTypeDraw, part_hot_spots_answer_zero_where_the_frame_has_none)
{
    struct Case {
        int frames[2];
        int part, k;
        int ex, ey;
    } cases[] = {
        {{0, 1}, 0, 1, 12, 12}, {{0, 1}, 0, 0, 8, 8},  {{0, 1}, 0, 2, 0, 0},
        {{0, 1}, 0, -1, 0, 0},  {{0, 7}, 1, 0, 0, 0},  {{0, 2}, 1, 0, 1, 1},
        {{0, 1}, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "part " << c.part << " hot spot " << c.k);
        int x = 99, y = 99;
        type.part_hot_spot(c.frames, c.part, c.k, &x, &y);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
    }
}

TEST_F(ObjectTypeDraw, scaled_and_rotated_offsets_turn_each_tile_centre_about_the_position)
{
    const int frames[] = {0, 1};
    struct Case {
        const char* label;
        int part;
        float scale, angle;
        int centre_x, centre_y;  // where the turned picture's centre lands
        int tolerance;
    } cases[] = {
        {"unchanged: the plain offset", 1, 1.0f, 0.0f, 8, 8, 0},
        {"B doubled", 1, 2.0f, 0.0f, 16, 16, 0},
        {"the root doubled", 0, 2.0f, 0.0f, 0, 0, 0},
        {"B half a turn", 1, 1.0f, pi_f, -8, -8, 1},
        {"B a quarter turn", 1, 1.0f, pi_f / 2, 8, -8, 1},
        {"B doubled and half a turn", 1, 2.0f, pi_f, -16, -16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Tile* tile = c.part == 0 ? tile_a : tile_b;
        int w, h;
        rotated_size(tile->width(), tile->height(), c.angle, c.scale, &w, &h);
        int dx, dy;
        type.part_offset_rotated(c.part, frames, c.scale, c.angle, &dx, &dy);
        EXPECT_NEAR(dx + w / 2, c.centre_x, c.tolerance);
        EXPECT_NEAR(dy + h / 2, c.centre_y, c.tolerance);
    }
    int dx, dy;
    type.part_offset_rotated(1, frames, 1.0f, 0.0f, &dx, &dy);
    EXPECT_EQ(dx, 4);
    EXPECT_EQ(dy, 4);
}

TEST_F(ObjectTypeDraw, draw_order_sorts_by_precedence_and_offset_keeping_ties)
{
    struct Case {
        const char* label;
        int part_count;
        int precedences[4];
        bool with_offsets;
        int offsets[4];
        int order[4];
    } cases[] = {
        {"precedences 5 1 5", 3, {5, 1, 5}, false, {}, {1, 0, 2}},
        {"with offsets 0 10 0", 3, {5, 1, 5}, true, {0, 10, 0}, {0, 2, 1}},
        {"equal keys keep part order", 4, {2, 2, 2, 2}, false, {}, {0, 1, 2, 3}},
        {"offsets make keys equal", 3, {3, 1, 2}, true, {-1, 1, 0}, {0, 1, 2}},
        {"descending", 4, {4, 3, 2, 1}, false, {}, {3, 2, 1, 0}},
        {"one part whatever its precedence", 1, {9}, true, {-50}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        type.part_count = c.part_count;
        for (int p = 0; p < 4; ++p) type.precedences[p] = c.precedences[p];
        int order[ObjectType::MAX_PARTS];
        type.sort_parts(order, c.with_offsets ? c.offsets : nullptr);
        for (int i = 0; i < c.part_count; ++i) EXPECT_EQ(order[i], c.order[i]) << "at " << i;
    }
}

TEST_F(ObjectTypeDraw, boxes_and_sizes_of_the_composed_picture)
{
    struct Case {
        const char* label;
        int part_count;
        int frames[2];
        int x, y;
        int box[4];
        int width, height;
    } cases[] = {
        {"one part at (100, 50)", 1, {0}, 100, 50, {92, 42, 108, 58}, 16, 16},
        {"two parts", 2, {0, 1}, 0, 0, {-8, -8, 12, 12}, 20, 20},
        {"part 1 shows nothing", 2, {0, 7}, 10, 10, {2, 2, 18, 18}, 16, 16},
        // Part 0 shows nothing: the box starts empty at the position, while
        // the width still counts part 0 at its offset with size 0.
        {"the root shows nothing", 2, {-1, 1}, 0, 0, {-8, -8, 0, 0}, 8, 8},
        {"nothing shown", 2, {-1, 7}, 5, 6, {5, 6, 5, 6}, 0, 0},
        {"one part without a tile", 1, {2}, 5, 6, {5, 6, 5, 6}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        type.part_count = c.part_count;
        expect_measures(type, c.frames, c.x, c.y, {c.box[0], c.box[1], c.box[2], c.box[3]},
                        c.width, c.height);
    }
}

// With frames { 0, 1 } at (20, 20): A covers 12 to 27, B 24 to 31 on both
// axes; they overlap from 24 to 27.
TEST_F(ObjectTypeDraw, every_plain_mode_draws_the_parts_in_draw_order_at_their_offsets)
{
    const int frames[] = {0, 1};
    struct Case {
        const char* label;
        std::function<void(const ObjectType&, SDL_Surface*)> draw;
        Rgb a_only, b_only;
    } cases[] = {
        {"normal", [&](const ObjectType& t, SDL_Surface* s) { t.draw(20, 20, frames, nullptr, s, nullptr); },
         red, green},
        {"shaded towards blue",
         [&](const ObjectType& t, SDL_Surface* s) {
             t.draw_shaded(20, 20, frames, nullptr, s, nullptr, 100, 0, 0, 255, -1);
         },
         blue, blue},
        {"two colours, both magenta",
         [&](const ObjectType& t, SDL_Surface* s) {
             t.draw_bicolor(20, 20, frames, nullptr, s, nullptr, 100, 255, 0, 255, -1, 255, 0,
                            255, -1);
         },
         Rgb{255, 0, 255}, Rgb{255, 0, 255}},
        {"reflection at factor 0 leaves the pictures",
         [&](const ObjectType& t, SDL_Surface* s) {
             t.draw_reflection(20, 20, frames, nullptr, s, nullptr, 0, 0, 0, 0, 0, 32, 32, 0);
         },
         red, green},
        // In the upper half the reflection is black, blended by the factor.
        {"reflection at factor 100 in the upper half",
         [&](const ObjectType& t, SDL_Surface* s) {
             t.draw_reflection(20, 20, frames, nullptr, s, nullptr, 0, 0, 0, 0, 0, 32, 32, 100);
         },
         Rgb{0, 0, 0}, Rgb{0, 0, 0}},
        {"refraction at factor 0 leaves the pictures",
         [&](const ObjectType& t, SDL_Surface* s) {
             t.draw_refraction(20, 20, frames, nullptr, s, nullptr, 0, 0, 0, 0, 0, 0, 0);
         },
         red, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clear_target();
        c.draw(type, target);
        EXPECT_EQ(at(12, 12), c.a_only);
        EXPECT_EQ(at(27, 20), c.a_only);
        EXPECT_EQ(at(31, 31), c.b_only);
        EXPECT_EQ(at(11, 12), background);
        EXPECT_EQ(at(32, 31), background);
        EXPECT_EQ(at(28, 20), background);
    }

    // Equal precedences draw part 1 last; a higher key on part 0 brings it
    // to the front, and offsets count in the key.
    struct Order {
        int precedences[2];
        const int* offsets;
        Rgb overlap;
    };
    const int lift_b[] = {0, 9};
    const Order orders[] = {
        {{0, 0}, nullptr, green},
        {{5, 0}, nullptr, red},
        {{5, 0}, lift_b, green},
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(testing::Message() << "precedences " << o.precedences[0] << " "
                                        << o.precedences[1]);
        type.precedences[0] = o.precedences[0];
        type.precedences[1] = o.precedences[1];
        clear_target();
        type.draw(20, 20, frames, o.offsets, target, nullptr);
        EXPECT_EQ(at(25, 25), o.overlap);
        clear_target();
        type.draw_shaded(20, 20, frames, o.offsets, target, nullptr, 0, 0, 0, 0, -1);
        EXPECT_EQ(at(25, 25), o.overlap);
    }
}

// Doubled at (32, 32): A covers 16 to 47, B 40 to 55.
TEST_F(ObjectTypeDraw, every_scaled_mode_draws_the_parts_in_draw_order_at_their_offsets)
{
    const int frames[] = {0, 1};
    struct Case {
        const char* label;
        std::function<void(const ObjectType&, SDL_Surface*, const int*)> draw;
        Rgb a_only, b_only;
    } cases[] = {
        {"normal",
         [&](const ObjectType& t, SDL_Surface* s, const int* o) {
             t.draw_rotated(32, 32, frames, o, s, nullptr, 2.0f, 0.0f);
         },
         red, green},
        {"shaded towards blue",
         [&](const ObjectType& t, SDL_Surface* s, const int* o) {
             t.draw_shaded_rotated(32, 32, frames, o, s, nullptr, 2.0f, 0.0f, 100, 0, 0, 255, -1);
         },
         blue, blue},
        {"two colours, both magenta",
         [&](const ObjectType& t, SDL_Surface* s, const int* o) {
             t.draw_bicolor_rotated(32, 32, frames, o, s, nullptr, 2.0f, 0.0f, 100, 255, 0, 255,
                                    -1, 255, 0, 255, -1);
         },
         Rgb{255, 0, 255}, Rgb{255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clear_target();
        c.draw(type, target, nullptr);
        EXPECT_EQ(at(18, 18), c.a_only);
        EXPECT_EQ(at(53, 53), c.b_only);
        EXPECT_EQ(at(14, 14), background);
        EXPECT_EQ(at(57, 57), background);
        type.precedences[0] = 1;
        clear_target();
        c.draw(type, target, nullptr);
        EXPECT_EQ(at(44, 44), c.a_only) << "the root in front";
        const int lift_b[] = {0, 2};
        clear_target();
        c.draw(type, target, lift_b);
        EXPECT_EQ(at(44, 44), c.b_only) << "part 1 lifted by its offset";
        type.precedences[0] = 0;
    }
}

TEST_F(ObjectTypeDraw, half_a_turn_puts_the_glued_part_on_the_other_side)
{
    // Unturned at (32, 32), A covers 24 to 39 and B 36 to 43; half a turn
    // about the position leaves A where it is and puts B at about 20 to 27,
    // still drawn over A.
    const int frames[] = {0, 1};
    type.draw_rotated(32, 32, frames, nullptr, target, nullptr, 1.0f, pi_f);
    EXPECT_EQ(at(32, 32), red);
    EXPECT_EQ(at(36, 36), red);
    EXPECT_EQ(at(22, 22), green);
    EXPECT_EQ(at(25, 25), green);
    EXPECT_EQ(at(42, 42), background);
}

TEST_F(ObjectTypeDraw, an_object_wholly_outside_the_clip_is_not_drawn)
{
    tile_a->set_collision_mode(TileCollisionMode::FULL, source);
    type.part_count = 1;
    const int frames[] = {0};
    // At (20, 20) A covers 12 to 27; its box ends at 28.
    struct Case {
        SDL_Rect clip;
        bool drawn;
    } cases[] = {
        {{28, 0, 30, 64}, false},  // the box ends at the clip's left edge
        {{27, 0, 30, 64}, true},   // one pixel into it
        {{0, 28, 64, 30}, false},
        {{0, 0, 12, 64}, false},   // the clip ends where the box starts
        {{0, 0, 13, 64}, true},
        {{0, 0, 64, 12}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clip.x << "," << c.clip.y << " " << c.clip.w << "x"
                                        << c.clip.h);
        clear_target();
        type.draw(20, 20, frames, nullptr, target, &c.clip);
        // The whole object is drawn or none of it (the clip only decides).
        EXPECT_EQ(at(20, 20) == red, c.drawn);
        clear_target();
        type.draw_collision(20, 20, frames, target, &c.clip);
        EXPECT_EQ(at(20, 20) == white, c.drawn);
    }
}

TEST_F(ObjectTypeDraw, a_scaled_or_turned_object_is_clipped_by_its_turned_box)
{
    tile_a->set_collision_mode(TileCollisionMode::FULL, source);
    type.part_count = 1;
    type.hot_spot_x[0][0] = 0;
    type.hot_spot_y[0][0] = 0;
    const int frames[] = {0};
    // At (20, 20), unturned, A covers 20 to 35 on both axes.
    struct Case {
        const char* label;
        float scale, angle;
        SDL_Rect clip;
        int probe_x, probe_y;  // a pixel of the picture
        bool drawn;
    } cases[] = {
        // Doubled, A covers 20 to 51.
        {"doubled, ending at the clip", 2.0f, 0.0f, {52, 0, 12, 64}, 30, 30, false},
        {"doubled, one pixel in", 2.0f, 0.0f, {51, 0, 13, 64}, 30, 30, true},
        // Half a turn puts A at about 5 to 20: it reaches into a clip from 10
        // although its two box corners, turned, swap sides.
        {"half a turn, reaching in", 1.0f, pi_f, {10, 0, 54, 64}, 12, 12, true},
        {"half a turn, wholly left", 1.0f, pi_f, {24, 0, 40, 64}, 12, 12, false},
        // A quarter turn puts A at 20 to 35 across and 4 to 19 down: its
        // turned corners do not lie at the extremes.
        {"a quarter turn, reaching in", 1.0f, pi_f / 2, {0, 15, 64, 49}, 28, 17, true},
        {"a quarter turn, wholly above", 1.0f, pi_f / 2, {0, 21, 64, 43}, 28, 17, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clear_target();
        type.draw_rotated(20, 20, frames, nullptr, target, &c.clip, c.scale, c.angle);
        EXPECT_EQ(at(c.probe_x, c.probe_y) == red, c.drawn);
        clear_target();
        type.draw_collision_rotated(20, 20, frames, target, &c.clip, c.scale, c.angle);
        EXPECT_EQ(at(c.probe_x, c.probe_y) == white, c.drawn);
    }
}

TEST_F(ObjectTypeDraw, collision_surfaces_are_drawn_for_every_shown_part)
{
    tile_a->set_collision_mode(TileCollisionMode::FULL, source);
    tile_b->set_collision_mode(TileCollisionMode::FULL, source);
    const int frames[] = {0, 1};
    type.draw_collision(20, 20, frames, target, nullptr);
    EXPECT_EQ(at(12, 12), white);
    EXPECT_EQ(at(31, 31), white);
    EXPECT_EQ(at(11, 11), background);
    clear_target();
    type.draw_collision_rotated(32, 32, frames, target, nullptr, 2.0f, 0.0f);
    EXPECT_EQ(at(16, 16), white);
    EXPECT_EQ(at(55, 55), white);
    EXPECT_EQ(at(14, 14), background);
}

TEST_F(ObjectTypeDraw, parts_without_a_picture_are_skipped)
{
    const int frames[] = {0, 2};
    type.draw(20, 20, frames, nullptr, target, nullptr);
    type.draw_rotated(20, 20, frames, nullptr, target, nullptr, 2.0f, 1.0f);
    type.draw_collision(20, 20, frames, target, nullptr);
    const int none[] = {-1, 7};
    clear_target();
    type.draw(20, 20, none, nullptr, target, nullptr);
    type.draw_reflection_rotated(20, 20, none, nullptr, target, nullptr, 1.0f, 1.0f, 0, 0, 0, 0,
                                 0, 0, 0, 100);
    EXPECT_EQ(at(20, 20), background);
}

TEST_F(ObjectTypeDraw, placeholders_outline_the_window_and_menu_sizes)
{
    ObjectType plain;
    int box[4];
    plain.gwindow_bounds(5, 7, &box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(box[0], 5);
    EXPECT_EQ(box[1], 7);
    EXPECT_EQ(box[2], 517);
    EXPECT_EQ(box[3], 327);
    plain.menu_bounds(5, 7, &box[0], &box[1], &box[2], &box[3]);
    EXPECT_EQ(box[2], 133);
    EXPECT_EQ(box[3], 135);

    plain.gw_dx = 10;
    plain.gw_dy = 6;
    plain.menu_dx = 4;
    plain.menu_dy = 20;
    plain.draw_gwindow_placeholder(5, 7, target, nullptr);
    EXPECT_EQ(at(5, 7), white);
    EXPECT_EQ(at(14, 12), white);
    EXPECT_EQ(at(6, 8), background);
    EXPECT_EQ(at(15, 7), background);
    EXPECT_EQ(at(5, 13), background);

    clear_target();
    SDL_Rect clip = {0, 0, 42, 64};
    plain.draw_menu_placeholder(40, 30, target, &clip);
    EXPECT_EQ(at(40, 30), white);
    EXPECT_EQ(at(41, 49), white);
    EXPECT_EQ(at(43, 30), background);  // outside the clip
    EXPECT_EQ(at(40, 50), background);
}

TEST(ObjectTypeText, the_text_box_is_the_text_block_at_the_anchor)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    ASSERT_EQ(TTF_Init(), 0);
    {
        test::TempDir dir;
        test::WorkingDir in(dir.path());
        ASSERT_EQ(mkdir("fonts", 0755), 0);
        {
            std::ifstream from(QRV2_FREE_FONT, std::ios::binary);
            std::ofstream to("fonts/free.ttf", std::ios::binary);
            to << from.rdbuf();
        }
        Game game;
        ObjectType type("text");
        type.kind = ObjectKind::TEXT;
        type.text_text = copy_text("Hello there");
        type.text_size = 14;
        int box[4];

        // No font: an empty box at the anchor.
        type.text_bounds(30, 40, &box[0], &box[1], &box[2], &box[3], &game);
        EXPECT_EQ(box[0], 30);
        EXPECT_EQ(box[1], 40);
        EXPECT_EQ(box[2], 30);
        EXPECT_EQ(box[3], 40);
        type.text_font = copy_text("missing.ttf");
        type.text_bounds(30, 40, &box[0], &box[1], &box[2], &box[3], &game);
        EXPECT_EQ(box[2], 30);

        replace_text(&type.text_font, "free.ttf");
        Font* font = game.get_font("free.ttf", 14);
        ASSERT_NE(font, nullptr);
        type.text_h_align = 0;
        type.text_v_align = 0;
        type.text_bounds(30, 40, &box[0], &box[1], &box[2], &box[3], &game);
        EXPECT_EQ(box[0], 30);  // the block starts at the anchor
        EXPECT_EQ(box[1], 40);
        EXPECT_GT(box[2], 60);
        EXPECT_GT(box[3], 45);

        // Every setting reaches the text block.
        type.text_h_align = 2;
        type.text_v_align = 1;
        type.text_frame = 2;
        type.text_frame_radius = 600;
        type.text_frame_width = 2;
        type.text_frame_point_x = -2000;
        type.text_frame_point_y = 3000;
        type.text_max_w = 40;
        type.text_spacing = 3;
        SDL_Rect expected;
        measure_text_block(&expected, font, "Hello there", 3, 40, 2, 2, 1, 600, 2, -2000, 3000);
        type.text_bounds(30, 40, &box[0], &box[1], &box[2], &box[3], &game);
        EXPECT_EQ(box[0], 30 + expected.x);
        EXPECT_EQ(box[1], 40 + expected.y);
        EXPECT_EQ(box[2], 30 + expected.x + expected.w);
        EXPECT_EQ(box[3], 40 + expected.y + expected.h);

        // A frame kind the text block does not know measures as nothing.
        type.text_frame = 7;
        type.text_bounds(30, 40, &box[0], &box[1], &box[2], &box[3], &game);
        EXPECT_EQ(box[0], 30);
        EXPECT_EQ(box[3], 40);
    }
    TTF_Quit();
    SDL_Quit();
}

}  // namespace
}  // namespace qrv2
