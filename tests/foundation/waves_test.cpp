#include "foundation/waves.h"

#include "foundation/SurfacePtr.h"
#include "foundation/drawing.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qrv2 {
namespace {

using Surface = SurfacePtr;

Surface make_surface(int w, int h, Uint32 fill = 0)
{
    Surface s(SDL_CreateRGBSurface(0, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));
    SDL_FillRect(s.get(), nullptr, fill);
    return s;
}

// Every source pixel names its own place, so an output pixel tells where it
// was sampled; the top bit keeps every value apart from black.
Uint32 place(int x, int y) { return 0x80000000u | Uint32(y) << 12 | Uint32(x); }
int column_of(Uint32 value) { return int(value & 0xFFF); }
int row_of(Uint32 value) { return int((value >> 12) & 0xFFF); }

Surface make_source(int w, int h)
{
    Surface s = make_surface(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put_pixel(s.get(), x, y, place(x, y));
    return s;
}

std::vector<Uint32> pixels(SDL_Surface* surface)
{
    std::vector<Uint32> all;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x) all.push_back(get_pixel(surface, x, y));
    return all;
}

// Each test starts and ends without cached reflection tables.
class Waves : public testing::Test {
protected:
    void SetUp() override { free_wave_caches(); }
    void TearDown() override { free_wave_caches(); }

    std::vector<Uint32> reflect(SDL_Surface* source, int y, int w, int h, float wave_height = 30,
                                int centre_x = 4, int centre_y = 0)
    {
        Surface out = make_surface(w, h, 0x12345678);
        draw_reflection(source, y, out.get(), 3250, 6500, 10, 20, wave_height, centre_x, centre_y);
        return pixels(out.get());
    }
};

TEST_F(Waves, refraction_without_a_wave_copies_the_area_clamped_at_the_edges)
{
    Surface source = make_source(8, 6);
    Surface out = make_surface(5, 4);
    SDL_Rect area = {5, -1, 5, 4};
    draw_refraction(source.get(), area, out.get(), 300, 0, 0, 7, 9, 40);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(get_pixel(out.get(), i, j), place(std::min(5 + i, 7), std::max(j - 1, 0)))
                << i << "," << j;
}

TEST_F(Waves, refraction_moves_each_pixel_along_the_waves_slope)
{
    // A wavelength of 4 pixels across: the wave's height at columns 0, 1, 2,
    // 3 is 0, 1, 0, -1 times the vertical wave, and with no vertical wave the
    // vertical slope is sin(1/64 turn) = 0.098 times that height, times
    // -height / 50 (-1 here), times the distance of 100.
    Surface source = make_source(10, 40);
    Surface out = make_surface(4, 30);
    SDL_Rect area = {2, 0, 4, 30};
    draw_refraction(source.get(), area, out.get(), 100, 4, 0, 0, 0, 50);
    EXPECT_EQ(get_pixel(out.get(), 0, 20), place(2, 20));
    EXPECT_EQ(get_pixel(out.get(), 1, 20), place(3, 10));  // 20 - 9.8
    EXPECT_EQ(get_pixel(out.get(), 3, 20), place(5, 29));  // 20 + 9.8
    EXPECT_EQ(get_pixel(out.get(), 1, 5), place(3, 0));    // clamped at the top
}

TEST_F(Waves, a_wave_height_of_zero_behaves_as_100)
{
    Surface source = make_source(20, 20);
    auto refract = [&](float wave_height) {
        Surface out = make_surface(12, 12);
        SDL_Rect area = {3, 3, 12, 12};
        draw_refraction(source.get(), area, out.get(), 250, 16, 8, 30, 40, wave_height);
        return pixels(out.get());
    };
    EXPECT_EQ(refract(0), refract(100));
    EXPECT_NE(refract(0), refract(30));
    EXPECT_EQ(reflect(source.get(), 15, 12, 6, 0), reflect(source.get(), 15, 12, 6, 100));
    EXPECT_NE(reflect(source.get(), 15, 12, 6, 0), reflect(source.get(), 15, 12, 6, 30));
}

TEST_F(Waves, reflections_sample_only_the_rows_above_the_water_line)
{
    Surface source = make_source(16, 24);
    struct Case {
        int y, expected_last_row;
    } cases[] = {{1, 0}, {7, 6}, {24, 23}, {500, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        free_wave_caches();
        std::vector<Uint32> out = reflect(source.get(), c.y, 16, 10);
        for (Uint32 value : out) {
            ASSERT_NE(value, 0x12345678u);  // every pixel written
            ASSERT_LT(column_of(value), 16);
            ASSERT_LE(row_of(value), c.expected_last_row);
        }
    }
}

TEST_F(Waves, still_water_mirrors_the_row_above_the_line_in_its_first_row)
{
    Surface source = make_source(16, 24);
    Surface out = make_surface(16, 8);
    draw_reflection(source.get(), 20, out.get(), 3250, 6500, 0, 0, 0.001f, 8, 0);
    int previous_column = 0;
    for (int i = 0; i < 16; ++i) {
        Uint32 value = get_pixel(out.get(), i, 0);
        EXPECT_EQ(row_of(value), 19) << i;
        EXPECT_GE(column_of(value), previous_column) << i;
        previous_column = column_of(value);
    }
    EXPECT_LE(column_of(get_pixel(out.get(), 0, 0)), 1);
    EXPECT_EQ(column_of(get_pixel(out.get(), 15, 0)), 15);
}

TEST_F(Waves, reflection_tables_are_reused_while_sizes_and_centre_stay)
{
    Surface source = make_source(16, 24);
    std::vector<Uint32> fresh_at_12 = reflect(source.get(), 12, 16, 8);
    free_wave_caches();
    std::vector<Uint32> fresh_at_20 = reflect(source.get(), 20, 16, 8);
    ASSERT_NE(fresh_at_12, fresh_at_20);

    // Same sizes and centre: the tables built at 20 serve the call at 12.
    std::vector<Uint32> reused = reflect(source.get(), 12, 16, 8);
    EXPECT_NE(reused, fresh_at_12);
    // Another output size rebuilds them with this call's line.
    reflect(source.get(), 12, 16, 9);
    EXPECT_EQ(reflect(source.get(), 12, 16, 8), fresh_at_12);
    // So does freeing them, even with the same key.
    reflect(source.get(), 20, 16, 8);
    free_wave_caches();
    EXPECT_EQ(reflect(source.get(), 12, 16, 8), fresh_at_12);
}

TEST_F(Waves, reflections_whose_geometry_has_no_value_are_black)
{
    Surface source = make_source(16, 24);
    std::vector<Uint32> black(16 * 8, 0u);
    // The water line through the centre row lies edge-on.
    EXPECT_EQ(reflect(source.get(), 12, 16, 8, 30, 4, 12), black);
    // No row above the water line.
    EXPECT_EQ(reflect(source.get(), 0, 16, 8), black);
    EXPECT_EQ(reflect(source.get(), -5, 16, 8), black);
    // A source without columns.
    Surface empty = make_surface(0, 4);
    EXPECT_EQ(reflect(empty.get(), 2, 16, 8), black);
    // And the next call with a usable line draws again.
    EXPECT_NE(reflect(source.get(), 12, 16, 8), black);
}

TEST_F(Waves, effects_leave_surfaces_of_other_depths_alone)
{
    Surface source = make_source(8, 8);
    Surface shallow(SDL_CreateRGBSurface(0, 4, 4, 16, 0, 0, 0, 0));
    SDL_FillRect(shallow.get(), nullptr, 0x1234);
    SDL_Rect area = {0, 0, 4, 4};
    draw_refraction(source.get(), area, shallow.get(), 100, 16, 8, 0, 0, 0);
    draw_reflection(source.get(), 4, shallow.get(), 3250, 6500, 0, 0, 0, 4, 0);
    draw_reflection(nullptr, 4, shallow.get(), 3250, 6500, 0, 0, 0, 4, 0);
    EXPECT_EQ(pixels(shallow.get()), std::vector<Uint32>(16, 0x1234u));
}

}  // namespace
}  // namespace qrv2
