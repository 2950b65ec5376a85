// The root record of the game model: everything one game file holds. Every
// run is built from a Game and only refers to its records.
#pragma once

#include "foundation/List.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qrv2 {

class Action;
class FolderListing;
class Font;
class Interface;
class Map;
class ObjectType;
class Sample;
class Tile;
class TileSource;
class Variable;

// A font of the game's font cache with the file name and the size it was
// asked for (0 already turned into 8). Owns its name and its font.
struct CachedFont {
    CachedFont(const char* name, int size, Font* font);
    ~CachedFont();
    CachedFont(const CachedFont&) = delete;
    CachedFont& operator=(const CachedFont&) = delete;

    char* name;  // owned (new[])
    int size;    // as requested
    Font* font;  // owned
};

// One game. Owns every record in its lists and every script; records refer
// to each other by plain pointers that they do not own.
class Game {
public:
    static constexpr int bank_count = 256;

    // Construction: an empty game with the built-in application variables,
    // a NONE game script and one NONE state script; identity words 0
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The game file. save writes the whole game with the identity high word
    // freshly computed and low_word as the low word (neither is stored), so
    // that two saves of one game with one word are the same bytes; it answers
    // false when a write to the file failed or when a name was written that
    // would not read back as itself (the file is then not to be kept). The form without a word writes
    // SDL's tick count, as the editor's save does. load reads a game file
    // into this game, fresh from the constructor; false means a short or
    // malformed file, and the game is to be deleted (callers keep their own
    // game until a load succeeds). The images of the tile sources and the
    // sounds of the samples are found through listing, or through a listing
    // of the disk made for this load when it is null. When inside is given,
    // a load that fails leaves there what it was reading, for a message
    // ("the header", "TILE_SOURCES", "the map \"x\"", "state script 2").
    bool save(std::FILE* file, std::uint32_t low_word) const;
    bool save(std::FILE* file) const;
    bool load(std::FILE* file, FolderListing* listing = nullptr, std::string* inside = nullptr);

    // Look-ups
    // The first object type whose name equals the text byte for byte; null
    // when none has it.
    ObjectType* find_object_type(const char* name) const;
    // The last sample whose name equals the text byte for byte (the script
    // and animation readers let a later sample of the same name win); null
    // when none has it.
    Sample* find_sample(const char* name) const;
    // The tile of that bank and index; null when either is out of range.
    Tile* find_tile(int bank, int index) const;
    // The object type at that place of the list (the files' reference);
    // null when the index is out of range.
    ObjectType* object_type_at(int index) const;
    // Where a tile stands: the first bank that holds it and its index there;
    // bank 255 and index -1, the files' marker of a tile in no bank, when no
    // bank does (or there is no tile). find_tile reads the marker as no tile.
    void locate_tile(const Tile* tile, int* bank, int* index) const;

    // The cached font of that file name and size (0 counts as 8), opened from
    // fonts/ and cached on the first request; null when the file gives no
    // font (nothing is cached then, so a later request tries again).
    Font* get_font(const char* name, int size);

    // Placement ids: 0 for the first placement of the game, then counting
    // up; never saved (see ObjectPlacement).
    int take_placement_id() { return next_placement_id++; }

    std::uint32_t id_high = 0;  // the identity words read by the last load
    std::uint32_t id_low = 0;
    List<Interface> interfaces;
    List<Map> maps;                     // each owns its rooms
    List<TileSource> tile_sources;
    List<Tile> tile_banks[bank_count];  // a tile is addressed by bank and index
    List<ObjectType> object_types;      // sorted by name at the end of every load
    List<Sample> samples;               // in file order
    List<Variable> game_variables;
    std::unique_ptr<Action> game_script;  // never null
    List<Variable> application_variables;  // the built-in settings first
    // One script per application state, state 0 first; never a null one.
    std::vector<std::unique_ptr<Action>> state_scripts;
    List<CachedFont> font_cache;       // never saved

private:
    // While load runs, the records read so far that later ones refer to by
    // index, in list order: each placement then finds its tile or type at
    // once rather than by walking a bank or the type list.
    // The tiles of all banks in one vector, bank after bank, so that an
    // index costs one allocation, not one per bank.
    struct LoadIndex {
        std::vector<Tile*> tiles;
        size_t bank_starts[bank_count + 1] = {};  // bank b from its start to the next one's
        std::vector<ObjectType*> object_types;
    };

    int next_placement_id = 0;  // the id the next placement of the game takes
    const LoadIndex* load_index = nullptr;  // only while load runs, which holds it
};

}  // namespace qrv2
