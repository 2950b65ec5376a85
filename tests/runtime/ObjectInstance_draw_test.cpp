/*
 * Tests how an object instance draws itself: children ordered around the parent, scale passed
 * down, recolouring drawing modes, collision pictures, game windows that show a followed room
 * through a camera, and text and menu objects. Family, WindowWorld and TextDraw each build a small
 * world and draw into a fresh target surface. The tests then read single pixel colours, cell
 * identities or counts of painted pixels back from that surface. Most cases build their own
 * fixture so that no state carries over. The menu tests instead step one object through successive
 * cycles on purpose.
 */
#include "runtime/ObjectInstance.h"

#include "foundation/SurfacePtr.h"
#include "model/records/ObjectType.h"
#include "tests/foundation/FontFolder.h"
#include "tests/runtime/drawing_world.h"
#include "tests/runtime/running_rooms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace qrv2 {
namespace {

using test::cell_at;
using test::cell_of;
using test::colour_at;
using test::DrawingWorld;
using test::make_target;

// Green with its alpha byte set; colour_at results are compared as plain RGB, so a green top reads
// 0x00FF00.
constexpr Uint32 green = 0xFF00FF00;

// The parent (red) and two child types (blue, green), all 8 x 8 pictures at
// the object's position; which colour ends on top at (2, 2) tells the order.
struct Family {
    // The parent takes the red picture at (0, 0); the blue and green types are only made here and
    // become objects through child().
    Family() : world(8, 8)
    {
        parent = world.add_object(world.sprite("parent", test::red), 0, 0, 1);
        blue_type = world.sprite("blue", test::blue);
        green_type = world.sprite("green", green);
    }
    // Adds a child under the parent, glued or independent, then overwrites both precedences so
    // that each case sets exactly the order it tests.
    ObjectInstance* child(ObjectType* type, bool glued, int precedence, int object_precedence = 0)
    {
        ObjectInstance* c = test::add_child(parent, type, glued);
        c->relative_precedence = precedence;
        c->object_precedence = object_precedence;
        return c;
    }
    // Draws the whole family, parent first, onto a fresh 32 x 32 target with no clip and returns
    // the colour at (2, 2). Every 8 x 8 picture left at x 0 covers that pixel, so the last one
    // drawn there wins. Moving the parent to x 20 leaves only the children competing.
    Uint32 top()
    {
        auto target = make_target(32, 32);
        parent->draw(0, 0, target.get(), nullptr);
        return colour_at(target, 2, 2);
    }

    DrawingWorld world;
    ObjectInstance* parent;
    ObjectType* blue_type;
    ObjectType* green_type;
};

TEST(ObjectDraw, children_are_interleaved_with_the_parent_by_precedence)
{
    struct Case {
        const char* name;
        std::function<void(Family&)> build;
        Uint32 top;
    };
    const Case cases[] = {
        {"children of equal precedence lie behind the parent",
         [](Family& f) {
             f.child(f.blue_type, false, 0);
             f.child(f.green_type, false, 0);
         },
         0xFF0000},
        {"a glued child of -1 lies over the parent",
         [](Family& f) { f.child(f.blue_type, true, -1); }, 0x0000FF},
        {"a glued child of 1 lies under the parent",
         [](Family& f) { f.child(f.blue_type, true, 1); }, 0xFF0000},
        {"of equal precedence the independent child is drawn first",
         [](Family& f) {
             // The parent is moved out of (2, 2), so only the two children of precedence 1
             // compete; the glued green child, drawn after the independent one, ends on top.
             f.parent->set_x(20);
             f.child(f.green_type, true, 1)->set_x(0);
             f.child(f.blue_type, false, 1)->set_x(0);
         },
         0x00FF00},
        {"the higher object precedence is drawn first",
         [](Family& f) {
             // Green, of object precedence 5, goes first, so blue is painted over it and shows on
             // top.
             f.parent->set_x(20);
             f.child(f.blue_type, false, 0, 0)->set_x(0);
             f.child(f.green_type, false, 0, 5)->set_x(0);
         },
         0x0000FF},
        {"a child in another room is passed over",
         [](Family& f) {
             // A glued child of -1 would cover the parent, so red on top shows the roomless child
             // was skipped.
             ObjectInstance* c = f.child(f.blue_type, true, -1);
             c->set_room(nullptr);
         },
         0xFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Family family;
        c.build(family);
        // Snapshot of the independent list taken before drawing. The later comparison shows that
        // draw orders a copy and leaves the list itself untouched.
        std::vector<ObjectInstance*> before = test::items_of(family.parent->independent_children);
        EXPECT_EQ(family.top(), c.top);
        // Drawing sorts nothing the cycle walks.
        EXPECT_EQ(test::items_of(family.parent->independent_children), before);
    }
}

TEST(ObjectDraw, children_of_equal_precedence_keep_the_order_of_the_last_frame)
{
    // Drawing the same family several times while changing only green's object precedence shows
    // how ties are broken.
    Family family;
    family.parent->set_x(20);
    ObjectInstance* blue = family.child(family.blue_type, false, 0, 0);
    ObjectInstance* green = family.child(family.green_type, false, 0, 5);
    blue->set_x(0);
    green->set_x(0);
    ASSERT_EQ(family.top(), 0x0000FFu);  // green went first
    // With both sums at 0 the tie keeps last frame's order, so blue is still drawn over green.
    green->object_precedence = 0;
    EXPECT_EQ(family.top(), 0x0000FFu);  // and stays first at an equal sum
    // Now green's sum is lower than blue's, so green goes after blue and shows on top.
    green->object_precedence = -1;
    EXPECT_EQ(family.top(), 0x00FF00u);
    EXPECT_EQ(test::items_of(family.parent->independent_children),
              (std::vector<ObjectInstance*>{blue, green}));
}

// Non-black pixels of a surface.
int painted(const test::Surface& target)
{
    // Counts every pixel whose colour is not 0, which is the black of a fresh target.
    int count = 0;
    for (int y = 0; y < target->h; ++y)
        for (int x = 0; x < target->w; ++x) count += colour_at(target, x, y) != 0;
    return count;
}

TEST(ObjectDraw, a_child_under_a_half_scale_parent_is_drawn_at_half_size)
{
    Family family;
    // The parent stands at (16, 16) so that a half-size picture still falls well inside the 48 x
    // 48 target.
    family.parent->set_position(16, 16);
    family.child(family.blue_type, true, -1);  // at 100 % of its own
    family.parent->set_scale(50);
    family.parent->dm_drawing_mode = 7;  // an unknown mode draws plainly
    auto target = make_target(48, 48);
    family.parent->draw(0, 0, target.get(), nullptr);
    // At 50 % the 8 x 8 picture becomes about 4 x 4, roughly 16 pixels, so the count must fall
    // between these bounds.
    EXPECT_GT(painted(target), 8);
    EXPECT_LT(painted(target), 32);  // 8 x 8 would paint 64

    // At full scale the parent and its glued child paint the same 8 x 8 square, hence exactly 64
    // and not 128.
    family.parent->set_scale(100);
    target = make_target(48, 48);
    family.parent->draw(0, 0, target.get(), nullptr);
    EXPECT_EQ(painted(target), 64);
}

TEST(ObjectDraw, shaded_and_bicolour_modes_recolour_the_parts)
{
    // The recolouring modes are exercised with SDL video initialised and a 64 x 64 video mode set;
    // SDL_Quit afterwards tears this down.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    ASSERT_NE(SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE), nullptr);
    {
        Family family;
        ObjectInstance* o = family.parent;
        // Mode 1 with factor 100 and colour 1 pure green turns the red parent wholly green.
        o->dm_factor = 100;
        o->dm_color1_r = 0;
        o->dm_color1_g = 255;
        o->dm_color1_b = 0;
        o->dm_color1_a = 255;
        o->dm_drawing_mode = 1;
        EXPECT_EQ(family.top(), 0x00FF00u);
        // For mode 2 both colours are set to opaque blue, so whichever blend applies, the result
        // at (2, 2) must be blue.
        o->dm_color2_r = o->dm_color2_g = 0;
        o->dm_color2_b = 255;
        o->dm_color1_g = 0;
        o->dm_color1_b = 255;
        o->dm_color2_a = 255;
        o->dm_drawing_mode = 2;
        EXPECT_EQ(family.top(), 0x0000FFu);
    }
    SDL_Quit();
}

TEST(ObjectDraw, collision_pictures_follow_the_kind_mask_through_the_children)
{
    Family family;
    // Swaps a solid white 8 x 8 collision picture into the tile of bank 2 used here, so any
    // collision drawing shows as white.
    Tile* tile = family.world.game.tile_banks[2].get(0);
    // In place of the tile's own, of no collision.
    tile->collision_surface.reset(
        SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    SDL_FillRect(tile->collision_surface.get(), nullptr, 0xFFFFFF);
    family.parent->type->collision_kind = CollisionKind::SOLID;
    // The glued child shares the parent's SOLID type and is moved to x 20, so (22, 2) samples the
    // child alone.
    ObjectInstance* child = family.child(family.parent->type, true, 0);
    child->set_x(20);
    child->set_type(family.parent->type);
    // With mask 2 both the parent and the child print white. With mask 4 neither prints, so the
    // mask is applied again at every child.
    for (auto [mask, expected] : {std::pair{2, 0xFFFFFFu}, std::pair{4, 0u}}) {
        auto target = make_target(32, 32);
        family.parent->draw_collision(0, 0, target.get(), nullptr, mask);
        EXPECT_EQ(colour_at(target, 2, 2), expected) << mask;
        EXPECT_EQ(colour_at(target, 22, 2), expected) << mask;
    }
}

// A room of 40 x 25 tiles (640 x 400) tiled with cells, a hero to follow and
// a game window type placed at (10, 10) of a 400 x 300 drawing area.
struct WindowWorld {
    // The hero's type has no picture, so only the tiled room shows through the window. The window
    // instance is made outside any room and follows the hero as the first entry of focus.
    explicit WindowWorld(int w_tiles = 40, int h_tiles = 25) : world(w_tiles, h_tiles)
    {
        test::tile_cells(world.game, world.room->tile_placements[0], w_tiles, h_tiles);
        ObjectType* invisible = test::add_type(world.game, "hero", nullptr);
        invisible->active = true;
        hero = world.add_object(invisible, 0, 0, 1);
        ObjectType* type = test::add_type(world.game, "window", nullptr);
        type->kind = ObjectKind::GWINDOW;
        // The window views 320 x 200 pixels at 100 %, and each test changes these settings after
        // construction.
        type->gw_dx = 320;
        type->gw_dy = 200;
        type->gw_scale = 100;
        window = std::make_unique<ObjectInstance>(10, 10, -1, type, nullptr, nullptr);
        window->focus.append(hero);
    }
    // The target is filled with 0xABCDEF first, so any pixel the window leaves untouched is
    // recognisable; the clip defaults to the whole 400 x 300 area.
    test::Surface draw(SDL_Rect clip = {0, 0, 400, 300})
    {
        auto target = make_target(400, 300, 0xABCDEF);
        window->draw(0, 0, target.get(), &clip);
        return target;
    }

    DrawingWorld world;
    ObjectInstance* hero;
    std::unique_ptr<ObjectInstance> window;
};

TEST(GameWindowDraw, shows_the_followed_room_at_its_scale_centred_on_the_window)
{
    struct Case {
        const char* name;
        int scale;
        int room_w, room_h;  // tiles
        std::vector<std::pair<int, int>> window_pixels;
        std::function<std::pair<int, int>(int, int)> room_pixel;  // of a window pixel
    };
    const Case cases[] = {
        {"100", 100, 40, 25, {{0, 0}, {319, 199}, {150, 77}},
         [](int x, int y) { return std::pair{x, y}; }},
        // 160 x 100 room pixels doubled, without smoothing.
        {"200", 200, 40, 25, {{0, 0}, {31, 31}, {32, 32}, {319, 199}},
         [](int x, int y) { return std::pair{x / 2, y / 2}; }},
        // 640 x 400, the whole room halved; cell middles only (smoothed).
        {"50", 50, 40, 25, {{4, 4}, {100, 60}, {316, 196}},
         [](int x, int y) { return std::pair{2 * x, 2 * y}; }},
        // A 320 x 160 room is shown whole: 160 x 80, centred at (80, 60).
        {"50 of a small room", 50, 20, 10, {{84, 64}, {236, 136}},
         [](int x, int y) { return std::pair{2 * (x - 80), 2 * (y - 60)}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowWorld w(c.room_w, c.room_h);
        w.window->gw_scale = c.scale;
        auto target = w.draw();
        for (auto [wx, wy] : c.window_pixels) {
            auto [rx, ry] = c.room_pixel(wx, wy);
            // The window's own (10, 10) offset is added to reach the target pixel.
            EXPECT_EQ(cell_at(target, 10 + wx, 10 + wy), cell_of(rx, ry)) << wx << "," << wy;
        }
        // (5, 5) lies before the window's corner, so it must keep the background colour.
        EXPECT_EQ(colour_at(target, 5, 5), 0xABCDEFu);
    }
    // 150: 213 x 133 room pixels, smoothed, so the cell borders blend.
    WindowWorld w;
    w.window->gw_scale = 150;
    auto target = w.draw();
    // 60 window pixels at 150 % are 60 / 1.5 = 40 room pixels, which lands inside a single cell.
    EXPECT_EQ(cell_at(target, 10 + 60, 10 + 60), cell_of(40, 40));
    bool blended = false;
    // A negative first field from cell_at marks a colour that belongs to no single cell, which is
    // the sign of smoothing across a cell border.
    for (int x = 66; x < 78; ++x) blended |= cell_at(target, 10 + x, 10 + 60).first < 0;
    EXPECT_TRUE(blended);
}

TEST(GameWindowDraw, shows_the_room_only_inside_the_drawing_area_and_reports_the_camera)
{
    WindowWorld w;
    w.hero->set_x(300);
    w.hero->set_y(200);
    // The camera keeps the hero in the window's middle.
    w.window->gw_min_hs_x = w.window->gw_max_hs_x = 50;
    w.window->gw_min_hs_y = w.window->gw_max_hs_y = 50;
    auto whole = w.draw();
    // Worked: half of 320 is 160, so the view starts at 300 - 160 = 140; half of 200 gives 200 -
    // 100 = 100.
    EXPECT_EQ(w.window->gw_view_x, 300 - 160);
    EXPECT_EQ(w.window->gw_view_y, 200 - 100);
    EXPECT_EQ(cell_at(whole, 10, 10), cell_of(140, 100));

    // The window is placed from the area's corner and cut to it.
    auto clipped = w.draw({20, 20, 100, 100});
    // Column 119 is the last inside the area, since 20 + 100 = 120, so both 120 and (200, 150)
    // stay background.
    EXPECT_EQ(colour_at(clipped, 25, 25), 0xABCDEFu);  // area corner + window offset is 30
    EXPECT_NE(cell_at(clipped, 30, 30).first, -1);
    EXPECT_NE(cell_at(clipped, 119, 119).first, -1);
    EXPECT_EQ(colour_at(clipped, 120, 60), 0xABCDEFu);
    EXPECT_EQ(colour_at(clipped, 200, 150), 0xABCDEFu);
}

TEST(GameWindowDraw, draws_nothing_without_a_room_to_show_or_with_a_broken_setting)
{
    struct Case {
        const char* name;
        std::function<void(WindowWorld&)> spoil;
    };
    const Case cases[] = {
        {"no followed object", [](WindowWorld& w) { w.window->focus.clear(); }},
        {"the first followed object left", [](WindowWorld& w) {
             // The focus list keeps its entry but holds null, unlike the cleared case above.
             w.window->focus.set(0, nullptr);
         }},
        {"the first followed object has no room", [](WindowWorld& w) { w.hero->set_room(nullptr); }},
        {"no width", [](WindowWorld& w) { w.window->gw_dx = 0; }},
        {"negative height", [](WindowWorld& w) { w.window->gw_dy = -5; }},
        {"scale 0", [](WindowWorld& w) { w.window->gw_scale = 0; }},
        {"negative scale", [](WindowWorld& w) { w.window->gw_scale = -50; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowWorld w;
        // The view is preset to 7 and 8, so checking it afterwards shows that a refused draw
        // leaves the reported camera unchanged.
        w.window->gw_view_x = 7;
        w.window->gw_view_y = 8;
        c.spoil(w);
        auto target = w.draw();
        EXPECT_EQ(colour_at(target, 100, 100), 0xABCDEFu);
        EXPECT_EQ(w.window->gw_view_x, 7);
        EXPECT_EQ(w.window->gw_view_y, 8);
        w.hero->set_room(w.world.running_room);  // for the deletion of the world
    }
}

// A hot-spot box turned inside out by a script holds its size at 0: the
// room is still drawn and followed, the box's edge where its minimum says.
TEST(GameWindowDraw, an_inside_out_hot_spot_box_is_empty_and_the_room_still_follows)
{
    WindowWorld w;
    w.hero->set_x(300);
    w.hero->set_y(200);
    // With the minimum above the maximum, the edge follows the minimum: 60 % of 320 is 192 and 70
    // % of 200 is 140.
    w.window->gw_min_hs_x = 60;  // 192 pixels into the 320 of the window
    w.window->gw_max_hs_x = 40;
    w.window->gw_min_hs_y = 70;  // 140 into the 200
    w.window->gw_max_hs_y = 20;
    auto target = w.draw();
    EXPECT_EQ(w.window->gw_view_x, 300 - 192);
    EXPECT_EQ(w.window->gw_view_y, 200 - 140);
    EXPECT_EQ(cell_at(target, 10, 10), cell_of(108, 60));
    // The hero's room pixel appears exactly at the window's hot-spot edge.
    EXPECT_EQ(cell_at(target, 10 + 192, 10 + 140), cell_of(300, 200));
}

// While the window lies wholly outside its drawing area the camera still
// moves after the hero, so that the room shows from there once it is seen.
TEST(GameWindowDraw, the_camera_follows_while_the_window_is_wholly_clipped)
{
    WindowWorld w;
    w.window->gw_min_hs_x = w.window->gw_max_hs_x = 50;
    w.window->gw_min_hs_y = w.window->gw_max_hs_y = 50;
    w.hero->set_x(300);
    w.hero->set_y(200);
    // The 5 x 5 area ends before the window's corner at (10, 10), so nothing of the room may
    // appear.
    auto target = w.draw({0, 0, 5, 5});  // the window starts at (10, 10)
    EXPECT_EQ(colour_at(target, 2, 2), 0xABCDEFu);
    EXPECT_EQ(colour_at(target, 100, 100), 0xABCDEFu);
    // An empty view: the camera stands on the hero.
    EXPECT_EQ(w.world.running_room->camera_x, 300);
    EXPECT_EQ(w.world.running_room->camera_y, 200);
    EXPECT_EQ(w.window->gw_view_x, 300);
    EXPECT_EQ(w.window->gw_view_y, 200);
    // A second draw, still fully clipped, must move the view on with the hero.
    w.hero->set_x(400);
    w.draw({0, 0, 5, 5});
    EXPECT_EQ(w.window->gw_view_x, 400);
}

// Texts and menus in the free TrueType font, as "free.ttf" of fonts/.
class TextDraw : public test::FontFolder {
protected:
    // The folder fixture comes up first so that the world is created after it.
    void SetUp() override
    {
        FontFolder::SetUp();
        world = std::make_unique<DrawingWorld>(4, 4);
    }
    void TearDown() override
    {
        world.reset();  // its font cache before TTF_Quit
        FontFolder::TearDown();
    }
    // Makes a text-bearing object of the given kind, set to free.ttf at size 24 and colour (255,
    // 200, 0, 255), which reads back as 0xFFC800. The object stands at (20, 20).
    ObjectInstance* make(ObjectKind kind)
    {
        ObjectType* type = test::add_type(world->game, "words", nullptr);
        type->kind = kind;
        type->text_font = copy_text("free.ttf");
        type->text_size = 24;
        type->text_r = 255;
        type->text_g = 200;
        type->text_b = 0;
        type->text_a = 255;
        return world->add_object(type, 20, 20, 1);
    }
    // The colour of the most strongly drawn pixel of the rows y0..y1 (the
    // inside of a glyph, where the text's own colour shows).
    static Uint32 strongest(const test::Surface& target, int y0, int y1)
    {
        // Only a strictly greater sum replaces the best colour, so ties keep the first pixel
        // scanned. An all-black band returns 0.
        Uint32 best = 0;
        int best_sum = -1;
        for (int y = y0; y <= y1; ++y)
            for (int x = 0; x < target->w; ++x) {
                Uint32 c = colour_at(target, x, y);
                int sum = (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF);
                if (sum > best_sum) best_sum = sum, best = c;
            }
        return best;
    }
    std::unique_ptr<DrawingWorld> world;
};

TEST_F(TextDraw, a_text_object_draws_its_block_by_drawing_mode_and_nothing_else)
{
    ObjectInstance* text = make(ObjectKind::TEXT);
    text->text_text.reset(copy_text("HH"));
    // The glued child of -1 would cover the text's position if children were drawn. Checking (22,
    // 22) shows that a text object draws only its own block.
    test::add_child(text, world->sprite("child", test::blue), true)->relative_precedence = -1;
    struct Case {
        int mode;
        bool drawn;
    };
    // Modes 0 and 3 draw the text in its own colour, while modes 4 and 9 draw nothing.
    for (Case c : {Case{0, true}, Case{3, true}, Case{4, false}, Case{9, false}}) {
        text->dm_drawing_mode = c.mode;
        auto target = make_target(200, 100);
        text->draw(0, 0, target.get(), nullptr);
        EXPECT_EQ(strongest(target, 0, 99), c.drawn ? 0xFFC800u : 0u) << c.mode;
        EXPECT_EQ(colour_at(target, 22, 22) == 0x0000FFu, false);  // never the child
    }
    text->dm_drawing_mode = 0;
    // With a font file that is not there, drawing quietly paints nothing.
    text->text_font.reset(copy_text("missing.ttf"));
    auto target = make_target(200, 100);
    text->draw(0, 0, target.get(), nullptr);
    EXPECT_EQ(strongest(target, 0, 99), 0u);
}

TEST_F(TextDraw, a_framed_text_box_fills_its_frame_behind_the_text)
{
    ObjectInstance* text = make(ObjectKind::TEXT);
    text->text_text.reset(copy_text("HH"));
    text->text_frame = 1;
    text->text_frame_width = 2;
    text->text_frame_radius = 0;
    // Colour 1 is opaque blue, which is the fill expected below, and colour 2 is white, which is
    // the outline.
    text->text_frame_r1 = 0;
    text->text_frame_g1 = 0;
    text->text_frame_b1 = 255;
    text->text_frame_a1 = 255;
    text->text_frame_r2 = 255;
    text->text_frame_g2 = 255;
    text->text_frame_b2 = 255;
    text->text_frame_a2 = 255;
    auto target = make_target(200, 100);
    text->draw(0, 0, target.get(), nullptr);
    // The block hangs from the object's position: outline, fill, text.
    int outline = 0, fill = 0, letters = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            Uint32 c = colour_at(target, x, y);
            outline += c == 0xFFFFFF;
            fill += c == 0x0000FF;
            letters += c == 0xFFC800;
        }
    // The bounds are loose counts: each part only has to show clearly, because glyph edges blend
    // into other colours.
    EXPECT_GT(outline, 20);
    EXPECT_GT(fill, 100);
    EXPECT_GT(letters, 10);
}

TEST_F(TextDraw, a_menu_appears_and_disappears_over_its_cycles)
{
    ObjectInstance* menu = make(ObjectKind::MENU);
    ObjectType* type = menu->type;
    type->menu_dx = 200;
    type->menu_dy = 100;
    // With an appear factor of 10, the timer starts at 10 on activation, and ten menu cycles run
    // it down.
    type->menu_appear_factor = 10;
    type->menu_entry_effect_flags = 3;  // fades and zooms
    menu->menu_options.append(copy_text("HH"));
    menu->set_position(0, 0);
    auto drawn = [&] {
        auto target = make_target(200, 100);
        menu->draw(0, 0, target.get(), nullptr);
        return painted(target);
    };
    EXPECT_EQ(drawn(), 0);  // not active
    menu->set_int_variable("menu_active", 1);
    // Setting the variable to 1 also loads the appear timer from the type's factor.
    ASSERT_EQ(menu->menu_appear_timer, 10);
    EXPECT_EQ(drawn(), 0);  // zoom 0 at the start
    std::vector<int> growing;
    for (int cycle = 0; cycle < 10; ++cycle) {
        menu->menu_cycle(nullptr, 0);
        growing.push_back(drawn());
    }
    int whole = growing.back();
    EXPECT_GT(whole, 50);
    // The growth is checked at three points, after cycles 2, 7 and 10, and must rise strictly from
    // one to the next.
    EXPECT_GT(growing[1], 0);
    EXPECT_LT(growing[1], growing[6]);
    EXPECT_LT(growing[6], whole);
    menu->set_int_variable("menu_active", 0);
    EXPECT_EQ(drawn(), whole);  // then it shrinks and fades out
    std::vector<int> shrinking;
    for (int cycle = 0; cycle < 10; ++cycle) {
        menu->menu_cycle(nullptr, 0);
        shrinking.push_back(drawn());
    }
    // After deactivation the drawn area falls strictly, yet stays above zero at cycle 7 and is
    // gone by cycle 10.
    EXPECT_LT(shrinking[1], whole);
    EXPECT_LT(shrinking[6], shrinking[1]);
    EXPECT_GT(shrinking[6], 0);
    EXPECT_EQ(shrinking.back(), 0);

    // Without entry effects: whole at once, gone when the timer runs out.
    type->menu_entry_effect_flags = 0;
    menu->set_int_variable("menu_active", 1);
    EXPECT_EQ(drawn(), whole);
    menu->set_int_variable("menu_active", 0);
    EXPECT_EQ(drawn(), whole);
    // Without effects the menu stays whole until its timer runs out after the ten cycles.
    for (int cycle = 0; cycle < 10; ++cycle) menu->menu_cycle(nullptr, 0);
    EXPECT_EQ(drawn(), 0);
}

TEST_F(TextDraw, the_selected_option_blinks_between_the_colours_and_empty_options_keep_numbers)
{
    ObjectInstance* menu = make(ObjectKind::MENU);
    ObjectType* type = menu->type;
    type->menu_dx = 200;
    type->menu_dy = 120;
    // The type holds a 20-cycle blink period, while the instance's menu_blink_timer holds the
    // current count that each case sets.
    type->menu_blink_timmer = 20;
    type->menu_text_r2 = 0;
    type->menu_text_g2 = 0;
    type->menu_text_b2 = 255;
    type->menu_zoom_factor = 100;
    menu->set_position(0, 0);
    menu->menu_active = 1;
    menu->menu_options.append(copy_text("HH"));
    menu->menu_options.append(copy_text(""));
    menu->menu_options.append(copy_text("HH"));
    // Index 2 names the third option, so the empty second option must still count as a line.
    menu->menu_selected = 2;  // the third option: the empty one keeps its number
    auto third_line = [&] {
        auto target = make_target(200, 120);
        menu->draw(0, 0, target.get(), nullptr);
        // Two lines of about 28 pixels stacked around y 60.
        return std::pair{strongest(target, 0, 59), strongest(target, 61, 119)};
    };
    struct Case {
        const char* name;
        int flags, blink_count;
        Uint32 first, selected;
    };
    const Case cases[] = {
        {"plain", 0, 0, 0xFFC800, 0xFFC800},
        {"colour 2", 2, 0, 0xFFC800, 0x0000FF},
        {"blink at count 5: colour 2", 1, 5, 0xFFC800, 0x0000FF},
        {"blink at count 0: halfway", 1, 0, 0xFFC800, 0x7F647F},
        {"blink at count 10: halfway", 1, 10, 0xFFC800, 0x7F647F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type->menu_appearance_flags = c.flags;
        menu->menu_blink_timer = c.blink_count;
        auto [first, selected] = third_line();
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(selected, c.selected);
    }
}

TEST_F(TextDraw, a_menu_without_a_font_draws_only_its_box)
{
    ObjectInstance* menu = make(ObjectKind::MENU);
    ObjectType* type = menu->type;
    type->menu_dx = 30;
    type->menu_dy = 20;
    // Flag 8 with colour 1 green should fill a 30 x 20 box whose top-left corner is the object's
    // position at (20, 20).
    type->menu_appearance_flags = 8;
    type->text_frame_r1 = 0;
    type->text_frame_g1 = 255;
    type->text_frame_b1 = 0;
    type->text_frame_a1 = 255;
    menu->menu_options.append(copy_text("HH"));
    menu->menu_active = 1;
    menu->text_font.reset();
    auto target = make_target(100, 100);
    menu->draw(0, 0, target.get(), nullptr);
    EXPECT_EQ(colour_at(target, 21, 21), 0x00FF00u);
    EXPECT_EQ(colour_at(target, 49, 39), 0x00FF00u);
    // (50, 40) is just outside the box, since 20 + 30 = 50 and 20 + 20 = 40, and the count of 600
    // proves that no text was drawn.
    EXPECT_EQ(colour_at(target, 50, 40), 0u);
    EXPECT_EQ(painted(target), 30 * 20);
}

}  // namespace
}  // namespace qrv2
