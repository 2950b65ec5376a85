/*
 * Tests Game: its built-in settings and empty lists on construction, find_object_type lookup by
 * name, and get_font with its font cache. The font fixture starts SDL_ttf and fills a temporary
 * fonts folder with a copy of a TrueType font and a 512 by 6 bitmap strip. It then makes that
 * folder's parent the working directory so get_font can find fonts by bare name. TearDown restores
 * the working directory before shutting SDL_ttf down.
 */
#include "model/records/Game.h"

#include "foundation/Font.h"
#include "model/records/ObjectType.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"
#include "tests/model/records/test_media.h"
#include "tests/support/TempDir.h"

#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qrv2 {
namespace {

using test::TempDir;
using test::WorkingDir;

TEST(Game, a_new_game_holds_the_built_in_settings_and_empty_lists)
{
    Game game;
    EXPECT_EQ(game.id_high, 0u);
    EXPECT_EQ(game.id_low, 0u);
    struct Setting {
        const char* name;
        int value;
    };
    const Setting expected[] = {
        {"screen_x", 640},        {"screen_y", 480},          {"fps", 25},
        {"hw_render", 0},         {"player_plane", 0},        {"sfx_atenuation_min", -1},
        {"sfx_atenuation_max", -1}, {"state", 0},
    };
    // The loop below reads the variables by position, so both the count of 8 and the order must
    // match; the names must match as spelled.
    ASSERT_EQ(game.application_variables.length(), 8);
    int i = 0;
    for (const Setting& setting : expected) {
        SCOPED_TRACE(setting.name);
        const Variable* variable = game.application_variables.get(i++);
        EXPECT_STREQ(variable->name(), setting.name);
        EXPECT_EQ(variable->type, ValueType::INTEGER);
        EXPECT_EQ(variable->int_value, setting.value);
    }
    ASSERT_NE(game.game_script, nullptr);
    EXPECT_EQ(game.game_script->kind, ActionKind::NONE);
    ASSERT_EQ(game.state_scripts.size(), 1u);
    ASSERT_NE(game.state_scripts[0], nullptr);
    EXPECT_EQ(game.state_scripts[0]->kind, ActionKind::NONE);
    EXPECT_TRUE(game.game_variables.is_empty());
    EXPECT_TRUE(game.samples.is_empty());
    EXPECT_TRUE(game.tile_sources.is_empty());
    EXPECT_TRUE(game.object_types.is_empty());
    EXPECT_TRUE(game.font_cache.is_empty());
    for (const List<Tile>& bank : game.tile_banks) EXPECT_TRUE(bank.is_empty());
}

TEST(Game, find_object_type_answers_the_first_of_a_name)
{
    Game game;
    game.object_types.append(new ObjectType("alpha"));
    game.object_types.append(new ObjectType("Hero"));
    game.object_types.append(new ObjectType("Hero"));
    // The lookup returns the first of two equal names and compares case by case, so "hero" finds
    // nothing.
    EXPECT_EQ(game.find_object_type("Hero"), game.object_types.get(1));
    EXPECT_EQ(game.find_object_type("alpha"), game.object_types.get(0));
    EXPECT_EQ(game.find_object_type("hero"), nullptr);
    EXPECT_EQ(game.find_object_type("nobody"), nullptr);
}

class GameFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TTF_Init must succeed before any font can open. The files are made by full path before
        // the working directory changes.
        ASSERT_EQ(TTF_Init(), 0);
        std::filesystem::create_directories(dir.file("fonts"));
        std::filesystem::copy_file(QRV2_FREE_FONT, dir.file("fonts/mono.ttf"));
        // A bitmap strip of 256 cells of 2 by 6 pixels.
        SDL_Surface* strip = test::make_surface(512, 6, 255, 255, 255);
        test::save_bmp(strip, dir.file("fonts/strip.bmp"));
        SDL_FreeSurface(strip);
        cwd = std::make_unique<WorkingDir>(dir.path());
    }
    void TearDown() override
    {
        cwd.reset();
        TTF_Quit();
    }

    TempDir dir;
    test::VideoGuard video;
    std::unique_ptr<WorkingDir> cwd;
};

TEST_F(GameFontTest, get_font_caches_by_name_and_requested_size)
{
    Game game;
    // A requested size of 0 is cached as size 8, so asking for 8 returns the same font.
    Font* eight = game.get_font("mono.ttf", 0);
    ASSERT_NE(eight, nullptr);
    EXPECT_NE(eight->ttf(), nullptr);
    EXPECT_EQ(game.get_font("mono.ttf", 8), eight);
    Font* twelve = game.get_font("mono.ttf", 12);
    ASSERT_NE(twelve, nullptr);
    EXPECT_NE(twelve, eight);
    EXPECT_EQ(game.font_cache.length(), 2);
    EXPECT_EQ(game.font_cache.get(0)->size, 8);
}

TEST_F(GameFontTest, a_bitmap_font_is_cached_by_its_requested_size_whatever_its_height)
{
    Game game;
    Font* strip = game.get_font("strip.bmp", 20);
    ASSERT_NE(strip, nullptr);
    EXPECT_NE(strip->strip(), nullptr);
    // The strip reports its height of 6 pixels, but the cache keys it by the requested 20. Once
    // the file is removed, 20 still hits the cache, while 6 has to open the file and gets null.
    EXPECT_EQ(strip->size(), 6);
    std::filesystem::remove(dir.file("fonts/strip.bmp"));
    EXPECT_EQ(game.get_font("strip.bmp", 20), strip);  // not opened again
    EXPECT_EQ(game.get_font("strip.bmp", 6), nullptr);
    EXPECT_EQ(game.font_cache.length(), 1);
}

TEST_F(GameFontTest, a_name_that_gives_no_font_is_not_cached)
{
    Game game;
    // Failed opens, including a null name, add nothing to the cache, so once the file exists the
    // same name is opened again.
    EXPECT_EQ(game.get_font("none.ttf", 10), nullptr);
    EXPECT_EQ(game.get_font(nullptr, 10), nullptr);
    EXPECT_TRUE(game.font_cache.is_empty());
    std::filesystem::copy_file(dir.file("fonts/mono.ttf"), dir.file("fonts/none.ttf"));
    EXPECT_NE(game.get_font("none.ttf", 10), nullptr);  // tried again
    EXPECT_EQ(game.font_cache.length(), 1);
}

}  // namespace
}  // namespace qrv2
