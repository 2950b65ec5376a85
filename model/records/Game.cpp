/*
 * Builds an empty game with one NONE game script, one state script and the built-in settings as
 * application variables, tears it down list by list, and answers look-ups of object types,
 * samples, tiles and fonts. find_tile and object_type_at read the flat LoadIndex while a load has
 * one set, and the owning lists otherwise. get_font keeps each usable font it opens in font_cache,
 * keyed by name and size.
 */
#include "model/records/Game.h"

#include "foundation/Font.h"
#include "foundation/text.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Sample.h"
#include "model/records/Tile.h"
#include "model/records/TileSource.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"

#include <cstring>

namespace qrv2 {

namespace {

// The settings that the running application looks up by these names.
struct Setting {
    const char* name;
    int value;
};
// The constructor appends these in this order, so they come first in the application_variables of
// a new game.
const Setting built_in_settings[] = {
    {"screen_x", 640},       {"screen_y", 480},           {"fps", 25},
    {"hw_render", 0},        {"player_plane", 0},         {"sfx_atenuation_min", -1},
    {"sfx_atenuation_max", -1}, {"state", 0},
};

}  // namespace

CachedFont::CachedFont(const char* name, int size, Font* font)
    : name(copy_text(name)), size(size), font(font)
{
}

CachedFont::~CachedFont()
{
    // name came from copy_text and is released with free_text; the font is owned and deleted here.
    free_text(name);
    delete font;
}

Game::Game() : game_script(std::make_unique<Action>())
{
    state_scripts.push_back(std::make_unique<Action>());
    for (const Setting& setting : built_in_settings)
        application_variables.append(new Variable(setting.name, setting.value));
}

Game::~Game()
{
    // The lists are cleared in this fixed order instead of being left to member destruction, which
    // would run in reverse declaration order; here game_script goes before the state scripts and
    // the variables.
    font_cache.clear();
    game_script.reset();
    state_scripts.clear();
    application_variables.clear();
    game_variables.clear();
    samples.clear();
    object_types.clear();
    // The banks are cleared from 255 down to 0.
    for (int bank = bank_count - 1; bank >= 0; --bank) tile_banks[bank].clear();
    tile_sources.clear();
    maps.clear();
    interfaces.clear();
}

ObjectType* Game::find_object_type(const char* name) const
{
    for (auto* node = object_types.first(); node; node = node->next())
        if (node->item()->has_name(name)) return node->item();
    return nullptr;
}

Sample* Game::find_sample(const char* name) const
{
    // The whole list is walked and each match overwrites found, so the last sample of a name wins;
    // null entries are skipped.
    Sample* found = nullptr;
    for (auto* node = samples.first(); node; node = node->next())
        if (node->item() && node->item()->has_name(name)) found = node->item();
    return found;
}

Tile* Game::find_tile(int bank, int index) const
{
    if (bank < 0 || bank >= bank_count || index < 0) return nullptr;
    if (!load_index) return tile_banks[bank].get(index);
    const size_t start = load_index->bank_starts[bank];
    // bank_starts holds bank_count + 1 offsets, so bank + 1 is valid even for bank 255; starts of
    // 10 and 14 give the bank indices 0 to 3 at tiles[10] to tiles[13], and index 4 yields null.
    const size_t count = load_index->bank_starts[bank + 1] - start;
    return static_cast<size_t>(index) < count ? load_index->tiles[start + index] : nullptr;
}

ObjectType* Game::object_type_at(int index) const
{
    if (index < 0) return nullptr;
    if (!load_index) return object_types.get(index);
    const std::vector<ObjectType*>& types = load_index->object_types;
    return static_cast<size_t>(index) < types.size() ? types[index] : nullptr;
}

void Game::locate_tile(const Tile* tile, int* bank, int* index) const
{
    *bank = bank_count - 1;
    *index = -1;
    // The marker is set before this check, so a null tile also yields bank 255 and index -1.
    if (!tile) return;
    for (int b = 0; b < bank_count; ++b) {
        int i = tile_banks[b].index_of(tile);
        if (i >= 0) {
            *bank = b;
            *index = i;
            return;
        }
    }
}

Font* Game::get_font(const char* name, int size)
{
    if (!name) return nullptr;
    // 0 becomes 8 before the cache search, so requests for size 0 and size 8 share one entry.
    if (size == 0) size = 8;
    for (auto* node = font_cache.first(); node; node = node->next()) {
        CachedFont* entry = node->item();
        if (entry->size == size && std::strcmp(entry->name, name) == 0) return entry->font;
    }
    Font* font = new Font(name, size);
    // An unusable font is deleted and not cached, so the next request opens the file again.
    if (!font->is_usable()) {
        delete font;
        return nullptr;
    }
    font_cache.append(new CachedFont(name, size, font));
    return font;
}

}  // namespace qrv2
