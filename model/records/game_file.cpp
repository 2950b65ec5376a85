// The game file: the identity words and every section of a game in its place.
#include "model/records/game_file.h"

#include "foundation/cell_pool.h"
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

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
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
template <class T, class Make, class Load>
bool load_section(std::FILE* file, List<T>& list, Make make, Load load)
{
    int count;
    if (!read_keyed(file, &count)) return false;
    list.clear();
    for (int i = 0; i < count; ++i) {
        T* item = make();
        if (!load(item)) {
            delete item;
            return false;
        }
        list.append(item);
    }
    return true;
}

// The 1-based line of the file's position: one more than the line ends
// before it, counted only once a read has failed so that loading pays
// nothing for it. 0 when the position cannot be told.
int line_at_position(std::FILE* file)
{
    long end = std::ftell(file);
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) return 0;
    int line = 1;
    for (long i = 0; i < end && line < INT_MAX; ++i) {
        int c = std::fgetc(file);
        if (c == EOF) break;
        if (c == '\n') ++line;
    }
    return line;
}

// The file that path names, through every symbolic link on the way: the
// temporary file goes beside it and replaces it, so that a save through a
// link writes the linked file and keeps the link. A link's relative target
// is taken from the link's folder; a loop ends after a fixed number of hops
// at the path reached.
std::string followed_links(const char* path)
{
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        std::vector<char> target(PATH_MAX);
        ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size()) break;
        std::string next(target.data(), static_cast<size_t>(length));
        size_t slash = current.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = current.substr(0, slash + 1) + next;
        current = next;
    }
    return current;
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

bool Game::load(std::FILE* file, FolderListing* listing)
{
    FileLock lock(file);
    if (!read_identity(file, &id_high) || !read_identity(file, &id_low)) return false;

    int count;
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
                          [&](Tile* tile) { return tile->load(file, this); }))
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
                      [&](Sample* sample) { return sample->load(file, listing); }))
        return false;
    if (!load_section(file, object_types, [] { return new ObjectType(); },
                      [&](ObjectType* type) { return type->load(file, this); }))
        return false;
    for (ListNode<ObjectType>* n = object_types.first(); n; n = n->next())
        index.object_types.push_back(n->item());
    if (!read_keyed(file, &count) || !load_variables(file, count, game_variables)) return false;
    if (!load_section(file, maps, [this] { return new Map(this); },
                      [&](Map* map) { return map->load(file, this); }))
        return false;
    if (!load_section(file, interfaces, [] { return new Interface(); },
                      [&](Interface* interface) { return interface->load(file, this); }))
        return false;

    game_script = std::make_unique<Action>();
    if (!game_script->load(file, this)) return false;

    if (!read_keyed(file, &count) || !load_variables(file, count, application_variables))
        return false;

    state_scripts.clear();
    int states;
    if (!read_int(file, &states) || states < 0) return false;
    // Read one script at a time and grow the list only by what was read, so
    // that a huge count in a short file allocates nothing up front; a load
    // that fails leaves no state scripts.
    std::vector<std::unique_ptr<Action>> scripts;
    for (int i = 0; i < states; ++i) {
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
    path = target.c_str();
    std::string temp = target + ".XXXXXX";
    int fd = mkstemp(&temp[0]);
    if (fd < 0) return false;
    // The new file takes the old one's permissions, or those a plain fopen
    // would give it.
    struct stat old;
    mode_t mode;
    if (stat(path, &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    std::FILE* file = fchmod(fd, mode) == 0 ? fdopen(fd, "w") : nullptr;
    if (!file) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    // A full disk may only show when the data reaches it: sync before close.
    bool ok = game.save(file) && fsync(fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

std::unique_ptr<Game> load_game_file(const char* path, int* failed_line)
{
    if (failed_line) *failed_line = 0;
    std::FILE* file = path ? std::fopen(path, "r") : nullptr;
    if (!file) return nullptr;
    // Read in large blocks: a large game is otherwise hundreds of reads of
    // one page each. The buffer outlives the file, closed below; it lies in
    // the record pool, whose fresh pages come in with one call, not a fault
    // each.
    constexpr size_t buffer_bytes = cell_pool::largest_block;
    std::vector<char, PoolAllocator<char>> buffer(buffer_bytes);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer_bytes);
    std::unique_ptr<Game> game(new Game());
    bool ok = game->load(file);
    if (!ok && failed_line) *failed_line = line_at_position(file);
    std::fclose(file);
    cell_pool::release_unused();
    if (!ok) return nullptr;
    return game;
}

void report_load_failure(const char* program, const char* path, int failed_line)
{
    if (failed_line > 0)
        std::fprintf(stderr, "%s: %s:%d: not a game file; reading stopped at this line\n",
                     program, path, failed_line);
    else
        std::fprintf(stderr, "%s: cannot read the game file %s\n", program, path);
}

}  // namespace qrv2
