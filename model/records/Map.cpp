/*
 * Keeps a map's record, answers grid questions about its rooms and draws its overview. save writes
 * the name line, the variables, a room count with each room, then the script; load reads the same
 * order. Room rectangles are summed in 64 bits through edge and clamped back to int, so cells near
 * the ends of int do not overflow. draw_overview and draw_room_frames both place rooms by
 * placed_bounds and overview_rect, so frames line up with the drawn rooms at the same x, y and
 * zoom.
 */
#include "model/records/Map.h"

#include "foundation/text.h"
#include "foundation/truncate.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/Room.h"
#include "model/records/record_lists.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace qrv2 {

namespace {

// The rest of the current line after the key word: blanks and tabs after the
// word are skipped, line ends are not, so that an empty name reads back as
// empty instead of swallowing the next line. The line end is consumed and
// carriage returns before it dropped.
std::string read_name_line(std::FILE* file)
{
    // Blanks after the key word are skipped here, so a name's own leading blanks would be lost on
    // reading.
    int c = read_byte(file);
    while (c == ' ' || c == '\t') c = read_byte(file);
    std::string line;
    while (c != EOF && c != '\n') {
        line += static_cast<char>(c);
        c = read_byte(file);
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

// What read_name_line gives back unchanged; no name reads back as empty.
bool name_reads_back(const char* name)
{
    // Null and empty both read back as the empty string.
    if (!name || !*name) return true;
    // A leading blank would be skipped by read_name_line, and an embedded '\n' would end the name
    // early.
    if (*name == ' ' || *name == '\t' || std::strchr(name, '\n')) return false;
    // A trailing '\r' would be dropped on reading; a trailing space is kept.
    return name[std::strlen(name) - 1] != '\r';
}

// Edges are summed in 64 bits: cells read from a file may lie anywhere in
// int.
long long edge(int position, int size) { return static_cast<long long>(position) + size; }

}  // namespace

Map::Map(Game* game) : game(game), script(std::make_unique<Action>()) {}

Map::Map(const char* name, Game* game)
    : name(copy_text(name)), game(game), script(std::make_unique<Action>())
{
}

Map::~Map()
{
    game = nullptr;
    free_text(name);
}

bool Map::save(std::FILE* file, const Game* game) const
{
    // A null name is written as nothing, which reads back as an empty name, not as null.
    std::fprintf(file, "NAME %s\n", name ? name : "");
    bool readable = save_variables(file, "VARIABLES", variables) && name_reads_back(name);
    // The count tells load how many room records follow.
    std::fprintf(file, "ROOMS %i\n", rooms.length());
    for (ListNode<Room>* n = rooms.first(); n; n = n->next())
        readable = n->item()->save(file, game) && readable;
    if (script) script->save(file);
    else Action().save(file);
    return readable;
}

bool Map::load(std::FILE* file, Game* game)
{
    if (!skip_word(file)) return false;
    std::string line = read_name_line(file);
    replace_text(&name, line.c_str());
    int count;
    if (!read_keyed(file, &count) || !load_variables(file, count, variables)) return false;
    if (!read_keyed(file, &count)) return false;
    // Each room is appended before it is read, so a room that fails to load stays in the list,
    // owned by the map.
    rooms.clear();
    for (int i = 0; i < count; ++i) {
        Room* room = new Room(this);
        rooms.append(room);
        if (!room->load(file, game)) return false;
    }
    script = std::make_unique<Action>();
    return script->load(file, game);
}

bool Map::has_name(const char* text) const
{
    return name && text && std::strcmp(name, text) == 0;
}

void Map::placed_bounds(int* x0, int* y0, int* x1, int* y1) const
{
    // The first placed room sets the box; with none placed, all four outputs stay 0.
    bool any = false;
    long long left = 0, top = 0, right = 0, bottom = 0;
    for (ListNode<Room>* n = rooms.first(); n; n = n->next()) {
        const Room& r = *n->item();
        if (!r.is_placed()) continue;
        if (!any) {
            left = r.grid_x;
            top = r.grid_y;
            // Example: a room at grid 2, 3 of 10 by 5 gives right 12 and bottom 8; adding a room
            // at -4, 0 of 3 by 3 moves left to -4 and top to 0.
            right = edge(r.grid_x, r.width_tiles);
            bottom = edge(r.grid_y, r.height_tiles);
            any = true;
            continue;
        }
        left = std::min<long long>(left, r.grid_x);
        top = std::min<long long>(top, r.grid_y);
        right = std::max(right, edge(r.grid_x, r.width_tiles));
        bottom = std::max(bottom, edge(r.grid_y, r.height_tiles));
    }
    *x0 = clamp_to_int(left);
    *y0 = clamp_to_int(top);
    *x1 = clamp_to_int(right);
    *y1 = clamp_to_int(bottom);
}

void Map::unplaced_room_size(int* width, int* height) const
{
    bool any = false;
    *width = *height = 0;
    for (ListNode<Room>* n = rooms.first(); n; n = n->next()) {
        const Room& r = *n->item();
        // Only unplaced rooms count here; the 32, 24 default applies when every room is placed or
        // there are none.
        if (r.is_placed()) continue;
        *width = any ? std::max(*width, r.width_tiles) : r.width_tiles;
        *height = any ? std::max(*height, r.height_tiles) : r.height_tiles;
        any = true;
    }
    if (!any) {
        *width = 32;
        *height = 24;
    }
}

void Map::largest_room_size(int* width, int* height) const
{
    *width = *height = 0;
    bool any = false;
    for (ListNode<Room>* n = rooms.first(); n; n = n->next()) {
        const Room& r = *n->item();
        *width = any ? std::max(*width, r.width_tiles) : r.width_tiles;
        *height = any ? std::max(*height, r.height_tiles) : r.height_tiles;
        any = true;
    }
}

bool Map::area_free(int x, int y, int width, int height) const
{
    for (ListNode<Room>* n = rooms.first(); n; n = n->next()) {
        const Room& r = *n->item();
        if (!r.is_placed()) continue;
        // Strict comparisons make touching no overlap: a room at x 0 of width 10 has edge 10,
        // which is not greater than an area starting at 10.
        if (edge(r.grid_x, r.width_tiles) > x && r.grid_x < edge(x, width) &&
            edge(r.grid_y, r.height_tiles) > y && r.grid_y < edge(y, height))
            return false;
    }
    return true;
}

Room* Map::room_at(int x, int y) const
{
    for (ListNode<Room>* n = rooms.first(); n; n = n->next()) {
        Room* r = n->item();
        // Both edges are inclusive, so x 10 still hits a room at 0 of width 10; where two rooms
        // touch, the earlier one in the list wins.
        if (r->is_placed() && r->grid_x <= x && x <= edge(r->grid_x, r->width_tiles) &&
            r->grid_y <= y && y <= edge(r->grid_y, r->height_tiles))
            return r;
    }
    return nullptr;
}

ObjectPlacement* Map::find_ladder(int x, int y, int width, int height) const
{
    const int t = Room::tile_size;
    for (ListNode<Room>* n = rooms.first(); n; n = n->next()) {
        const Room& r = *n->item();
        // Each room's cell rectangle is turned into map pixels in 64 bits; every room in the list
        // is tried, placed or not.
        long long left = t * static_cast<long long>(r.grid_x);
        long long top = t * static_cast<long long>(r.grid_y);
        long long right = t * edge(r.grid_x, r.width_tiles);
        long long bottom = t * edge(r.grid_y, r.height_tiles);
        if (edge(x, width) > left && x < right && edge(y, height) > top && y < bottom) {
            // The box is passed relative to the room's corner: with 16-pixel cells, a room at grid
            // x 2 has left 32, so x 40 becomes 8.
            ObjectPlacement* found = r.find_ladder(static_cast<int>(x - left),
                                                   static_cast<int>(y - top), width, height);
            // A room without a ladder in the box lets the search go on to later rooms.
            if (found) return found;
        }
    }
    return nullptr;
}

SDL_Rect Map::overview_rect(const Room& r, int x0, int y0, int x, int y, float zoom) const
{
    // The distance to the bounds' corner in 64 bits and the rest in floating
    // point: cells read from a file may lie at both ends of int.
    const float cell = Room::tile_size * zoom;
    // Example: zoom 0.5 gives cell 8; grid_x 5 with x0 2 gives dx 3, so rect.x is x + 24.
    const float dx = static_cast<float>(static_cast<long long>(r.grid_x) - x0);
    const float dy = static_cast<float>(static_cast<long long>(r.grid_y) - y0);
    SDL_Rect rect;
    // Values are truncated to int and then narrowed to the 16-bit SDL_Rect fields.
    rect.x = static_cast<Sint16>(truncate_to_int(x + cell * dx));
    rect.y = static_cast<Sint16>(truncate_to_int(y + cell * dy));
    rect.w = static_cast<Uint16>(truncate_to_int(cell * r.width_tiles));
    rect.h = static_cast<Uint16>(truncate_to_int(cell * r.height_tiles));
    return rect;
}

void Map::draw_overview(SDL_Surface* target, int x, int y, float zoom) const
{
    int x0, y0, x1, y1;
    placed_bounds(&x0, &y0, &x1, &y1);
    for (ListNode<Room>* n = rooms.first(); n; n = n->next()) {
        Room* r = n->item();
        if (!r->is_placed()) continue;
        SDL_Rect rect = overview_rect(*r, x0, y0, x, y, zoom);
        // The fill is skipped for a null target, but the room's draw is still called with it.
        if (target) SDL_FillRect(target, &rect, 0);
        r->draw(target, rect.x, rect.y, zoom, nullptr);
    }
}

void Map::draw_room_frames(SDL_Surface* target, int x, int y, float zoom) const
{
    int x0, y0, x1, y1;
    placed_bounds(&x0, &y0, &x1, &y1);
    for (ListNode<Room>* n = rooms.first(); n; n = n->next()) {
        const Room* r = n->item();
        if (!r->is_placed()) continue;
        SDL_Rect rect = overview_rect(*r, x0, y0, x, y, zoom);
        // Frames use the same rectangles as draw_overview, so they match an overview drawn with
        // the same arguments.
        r->draw_frame(target, rect.x, rect.y, zoom);
    }
}

}  // namespace qrv2
