// The game file: the identity words and every section of a game in its place.
#include "model/records/game_file.h"

#include "foundation/cell_pool.h"
#include "foundation/file_saving.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Sample.h"
#include "model/records/Tile.h"
#include "model/records/record_lists.h"
#include "model/records/TileSource.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"

#include <SDL/SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qrv2 {

namespace {

// "%u": white space, an optional sign, decimal digits; a minus wraps as the
// C library does. Fails without digits or above 32 bits.
bool read_uint32(std::FILE* file, std::uint32_t* out)
{
    peek_after_space(file);
    int c = read_byte(file);
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = read_byte(file);
    }
    unsigned long long value = 0;
    bool digits = false;
    while (c >= '0' && c <= '9') {
        digits = true;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 0xFFFFFFFFull) return false;
        c = read_byte(file);
    }
    if (c != EOF) unread_byte(file, c);
    if (!digits) return false;
    std::uint32_t word = static_cast<std::uint32_t>(value);
    *out = negative ? 0u - word : word;
    return true;
}

bool read_identity(std::FILE* file, std::uint32_t* out)
{
    return skip_word(file) && read_uint32(file, out);
}

// The count line and each record; false when a record holds a text that
// would not read back (the whole section is written all the same).
template <class T, class... Owner>
bool save_all(std::FILE* file, const char* key, const List<T>& list, const Owner*... game)
{
    write_number_line(file, key, {list.length()});
    bool readable = true;
    for (ListNode<T>* n = list.first(); n; n = n->next())
        readable = n->item()->save(file, game...) && readable;
    return readable;
}

void save_script(std::FILE* file, const Action* script)
{
    if (script) script->save(file);
    else Action().save(file);
}

// A list section whose records are read by make() and load(item); a record
// that does not read is deleted and fails the load, whatever its kind (the
// game and state scripts too): read on from inside a broken record, the
// rest of the file would be read out of step into records that look
// sound, and the caller could no longer name the line at fault. Every
// record takes at least one token, so a count larger than the file ends
// at its end.
// At a failure, *inside names the record by its kind and name ("the map
// \"x\""), or by the section's key while no name is read.
template <class T, class Make, class Load>
bool load_section(std::FILE* file, List<T>& list, Make make, Load load, std::string* inside,
                  const char* key, const char* kind = nullptr)
{
    *inside = key;
    int count;
    if (!read_keyed(file, &count)) return false;
    list.clear();
    for (int i = 0; i < count; ++i) {
        T* item = make();
        if (!load(item)) {
            if constexpr (!std::is_same_v<T, Tile>)
                if (kind && item->name && *item->name)
                    *inside = std::string(kind) + " \"" + printable_text(item->name) + "\"";
            delete item;
            return false;
        }
        list.append(item);
    }
    return true;
}

}  // namespace

std::uint32_t game_identity_high(const Game& game)
{
    int tiles = 0;
    for (int b = 0; b < Game::bank_count; ++b) tiles += game.tile_banks[b].length();
    int rooms = 0;
    for (ListNode<Map>* n = game.maps.first(); n; n = n->next()) rooms += n->item()->rooms.length();
    auto byte = [](int count) { return static_cast<std::uint32_t>(count) & 0xFFu; };
    return byte(game.maps.length()) << 24 | byte(rooms) << 16 |
           byte(game.object_types.length()) << 8 | byte(tiles);
}

bool Game::save(std::FILE* file) const { return save(file, SDL_GetTicks()); }

bool Game::save(std::FILE* file, std::uint32_t low_word) const
{
    FileLock lock(file);
    std::fprintf(file, "ID_HIGH %u\n", static_cast<unsigned>(game_identity_high(*this)));
    std::fprintf(file, "ID_LOW %u\n", static_cast<unsigned>(low_word));
    bool readable = save_all(file, "TILE_SOURCES", tile_sources);
    for (int b = 0; b < bank_count; ++b) readable = save_all(file, "TILES", tile_banks[b]) && readable;
    readable = save_all(file, "SAMPLES", samples) && readable;
    readable = save_all(file, "OBJECTS", object_types, this) && readable;
    readable = save_variables(file, "GVARIABLES", game_variables) && readable;
    readable = save_all(file, "MAPS", maps, this) && readable;
    readable = save_all(file, "INTERFACES", interfaces, this) && readable;
    save_script(file, game_script.get());
    readable = save_variables(file, "AVARIABLES", application_variables) && readable;
    write_number_line(file, nullptr, {static_cast<int>(state_scripts.size())});
    for (const std::unique_ptr<Action>& script : state_scripts) save_script(file, script.get());
    // Every write before this point is caught here: the error flag sticks.
    return std::fflush(file) == 0 && !std::ferror(file) && readable;
}

bool Game::load(std::FILE* file, FolderListing* listing, std::string* inside)
{
    std::string unused;
    if (!inside) inside = &unused;
    FileLock lock(file);
    BufferedText text(file);
    *inside = "the header";
    if (!read_identity(file, &id_high) || !read_identity(file, &id_low)) return false;

    int count;
    *inside = "TILE_SOURCES";
    if (!read_keyed(file, &count)) return false;
    tile_sources.clear();
    FolderListing disk;
    if (!listing) listing = &disk;
    // Of the listed sources' paths, to find a repeated one at once.
    std::set<std::string_view> paths;
    std::string written, normalised;
    for (int i = 0; i < count; ++i) {
        if (!TileSource::read_path_field(file, written, normalised)) return false;
        // A repeated path is dropped before its image is read: a file of
        // many such lines would otherwise open one image per line.
        if (paths.count(normalised)) continue;
        TileSource* source = new TileSource();
        replace_text(&source->path, normalised.c_str());
        paths.insert(source->path);
        source->load_image(listing, written.c_str());
        tile_sources.append(source);
    }

    for (int b = 0; b < bank_count; ++b) {
        if (!load_section(file, tile_banks[b], [] { return new Tile(); },
                          [&](Tile* tile) { return tile->load(file, this); }, inside, "TILES"))
            return false;
    }
    // The index lives on this call's stack, not on the heap, and goes
    // however the load ends.
    LoadIndex index;
    struct DropIndex {
        const LoadIndex*& index;
        ~DropIndex() { index = nullptr; }
    } drop_index{load_index};
    load_index = &index;
    for (int b = 0; b < bank_count; ++b) {
        index.bank_starts[b] = index.tiles.size();
        for (ListNode<Tile>* n = tile_banks[b].first(); n; n = n->next())
            index.tiles.push_back(n->item());
    }
    index.bank_starts[bank_count] = index.tiles.size();
    if (!load_section(file, samples, [] { return new Sample(); },
                      [&](Sample* sample) { return sample->load(file, listing); }, inside,
                      "SAMPLES", "the sample"))
        return false;
    if (!load_section(file, object_types, [] { return new ObjectType(); },
                      [&](ObjectType* type) { return type->load(file, this); }, inside,
                      "OBJECTS", "the object type"))
        return false;
    for (ListNode<ObjectType>* n = object_types.first(); n; n = n->next())
        index.object_types.push_back(n->item());
    *inside = "GVARIABLES";
    if (!read_keyed(file, &count) || !load_variables(file, count, game_variables)) return false;
    if (!load_section(file, maps, [this] { return new Map(this); },
                      [&](Map* map) { return map->load(file, this); }, inside, "MAPS",
                      "the map"))
        return false;
    if (!load_section(file, interfaces, [] { return new Interface(); },
                      [&](Interface* interface) { return interface->load(file, this); }, inside,
                      "INTERFACES", "the interface"))
        return false;

    *inside = "the game script";
    game_script = std::make_unique<Action>();
    if (!game_script->load(file, this)) return false;

    *inside = "AVARIABLES";
    if (!read_keyed(file, &count) || !load_variables(file, count, application_variables))
        return false;

    state_scripts.clear();
    int states;
    *inside = "the state scripts";
    if (!read_int(file, &states) || states < 0) return false;
    // Read one script at a time and grow the list only by what was read, so
    // that a huge count in a short file allocates nothing up front; a load
    // that fails leaves no state scripts.
    std::vector<std::unique_ptr<Action>> scripts;
    for (int i = 0; i < states; ++i) {
        *inside = "state script " + std::to_string(i);
        auto script = std::make_unique<Action>();
        if (!script->load(file, this)) return false;
        scripts.push_back(std::move(script));
    }
    state_scripts = std::move(scripts);

    object_types.sort(ObjectType::name_less);
    return true;
}

bool save_game_file(const Game& game, const char* path)
{
    if (!path || !*path) return false;
    const std::string target = followed_links(path);
    std::string temp;
    std::FILE* file = open_replacement(target, &temp);
    if (!file) return false;
    return finish_replacement(file, temp, target, game.save(file));
}

std::unique_ptr<Game> load_game_file(const char* path, GameLoadReport* report)
{
    GameLoadReport unused;
    if (!report) report = &unused;
    *report = GameLoadReport();
    std::FILE* file = open_regular_file(path);
    if (!file) return nullptr;
    std::unique_ptr<Game> game(new Game());
    bool ok;
    {
        ScriptNotes notes;
        BufferedText text(file);
        ok = game->load(file, nullptr, &report->inside);
        // Where the reading stopped, for whoever mends the file.
        if (!ok) {
            report->failed_line = text.line();
            // A word read to the end of the file is whole: a script that
            // failed on it names it rather than the end.
            report->ended_early = read_to_end(file) && !notes.failed_on_word;
        }
        report->script_notes = std::move(notes.notes);
        report->more_notes = notes.more;
    }
    // A read that met the end stands after the last byte: on the line after
    // the last when that byte ends a line. An empty file is no game file
    // rather than one cut short.
    if (report->ended_early) {
        const bool bytes = std::fseek(file, -1, SEEK_END) == 0;
        const int last = bytes ? std::fgetc(file) : EOF;
        if (last == EOF) report->ended_early = false;
        else if (last == '\n' && report->failed_line > 1) --report->failed_line;
    }
    std::fclose(file);
    if (!ok) {
        game.reset();
    } else {
        // Each wrote its stderr line as it was read; the editor names them
        // in a message too.
        for (ListNode<TileSource>* n = game->tile_sources.first(); n; n = n->next())
            if (!n->item()->image) report->missing_images.push_back(n->item()->path);
    }
    cell_pool::release_unused();
    return game;
}

namespace {

// The note that most likely made a load fail: a script that did not read,
// else the last cut one, whose rest of the line the next field was read
// from; none (null) when the scripts lost nothing.
const ScriptNote* likely_reason(const GameLoadReport& report)
{
    const ScriptNote* reason = nullptr;
    for (const ScriptNote& note : report.script_notes) {
        if (note.failed) return &note;
        if (note.fault != ScriptFault::unknown_comparison) reason = &note;
    }
    return reason;
}

std::string at_line(int line) { return line > 0 ? "line " + std::to_string(line) + ": " : ""; }

std::string ended_early(const GameLoadReport& report)
{
    std::string text = "the file ends at line " + std::to_string(report.failed_line);
    if (!report.inside.empty()) text += ", inside " + report.inside;
    return text;
}

}  // namespace

void report_load(const char* program, const char* file_path, const GameLoadReport& report,
                 bool loaded)
{
    // A name from a folder may hold bytes that a terminal takes as controls.
    const std::string shown = printable_text(file_path);
    const char* path = shown.c_str();
    for (const ScriptNote& note : report.script_notes)
        std::fprintf(stderr, "%s: %s:%d: %s\n", program, path, note.line, describe(note).c_str());
    if (report.more_notes > 0)
        std::fprintf(stderr, "%s: %s: %d more script faults\n", program, path, report.more_notes);
    if (loaded) return;
    if (report.ended_early)
        std::fprintf(stderr, "%s: %s:%d: %s\n", program, path, report.failed_line,
                     ended_early(report).c_str());
    else if (report.failed_line > 0)
        std::fprintf(stderr, "%s: %s:%d: not a game file; reading stopped at this line\n",
                     program, path, report.failed_line);
    else
        std::fprintf(stderr, "%s: cannot read the game file %s\n", program, path);
}

std::string load_message(const GameLoadReport& report, bool loaded)
{
    if (loaded) {
        if (report.script_notes.empty()) return std::string();
        const ScriptNote& first = report.script_notes.front();
        std::string text = at_line(first.line) + describe(first);
        const int others = static_cast<int>(report.script_notes.size()) - 1 + report.more_notes;
        if (others > 0) text += " (and " + std::to_string(others) + " more)";
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return text;
    }
    if (report.ended_early) return "Error loading file: " + ended_early(report);
    if (const ScriptNote* reason = likely_reason(report))
        return "Error loading file: " + at_line(reason->line) + describe(*reason);
    if (report.failed_line > 0)
        return "Error loading file: reading stopped at line " + std::to_string(report.failed_line);
    return "Error loading file";
}

std::string image_message(const GameLoadReport& report)
{
    if (report.missing_images.empty()) return std::string();
    // The path is the file's own words: shown printable, as script words are.
    std::string text =
        "The tile source image " + printable_text(report.missing_images.front()) + " does not load";
    const size_t others = report.missing_images.size() - 1;
    if (others > 0) text += " (and " + std::to_string(others) + " more)";
    return text;
}

}  // namespace qrv2
