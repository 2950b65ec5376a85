/*
 * Saves, loads and copies the pieces that several records share: keyed numbers, lists of variables
 * and up to sixteen planes of tile and object placements. Each load clears its target list first,
 * then appends every new record before reading it, so a record that fails to read still ends up in
 * the list. Each save keeps writing after a failure and reports only at the end whether everything
 * will read back.
 */
#include "model/records/record_lists.h"

#include "foundation/text.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/TilePlacement.h"
#include "model/script/Variable.h"

#include <string>

namespace qrv2 {

namespace {

// The number of plane lists the callers pass in. Save and load stop at this many even when
// plane_count is larger, and copy_planes always walks all of them.
constexpr int plane_lists = 16;

}  // namespace

bool read_keyed(std::FILE* file, int* number)
{
    return skip_word(file) && read_int(file, number);
}

bool save_variables(std::FILE* file, const char* key, const List<Variable>& variables)
{
    write_number_line(file, key, {variables.length()});
    // The save call comes before the && so that it is never skipped. Every variable is written
    // even after one fails, and the answer is false if any of them failed.
    bool readable = true;
    for (ListNode<Variable>* n = variables.first(); n; n = n->next())
        readable = n->item()->save(file) && readable;
    return readable;
}

bool load_variables(std::FILE* file, int count, List<Variable>& variables)
{
    variables.clear();
    for (int i = 0; i < count; ++i) {
        // The variable is appended before it is read, so a failed read leaves the partial record
        // in the list. Any later records stay unread.
        Variable* variable = new Variable();
        variables.append(variable);
        if (!variable->load(file)) return false;
    }
    return true;
}

bool save_planes(std::FILE* file, const Game* game, int plane_count,
                 const List<TilePlacement>* tiles, const List<ObjectPlacement>* objects)
{
    bool readable = true;
    // With a plane_count of 20, only planes 0 to 15 are written, so no array is read past its end.
    for (int p = 0; p < plane_count && p < plane_lists; ++p) {
        write_number_line(file, nullptr, {tiles[p].length()});
        for (ListNode<TilePlacement>* n = tiles[p].first(); n; n = n->next())
            n->item()->save(file, game);
        write_number_line(file, nullptr, {objects[p].length()});
        for (ListNode<ObjectPlacement>* n = objects[p].first(); n; n = n->next())
            readable = n->item()->save(file, game) && readable;
    }
    return readable;
}

bool load_planes(std::FILE* file, Game* game, int plane_count, List<TilePlacement>* tiles,
                 List<ObjectPlacement>* objects, Room* room, Interface* interface)
{
    // Planes are read in the order save_planes writes them: for each plane the tile count and its
    // tiles, then the object count and its objects.
    for (int p = 0; p < plane_count && p < plane_lists; ++p) {
        int count;
        if (!read_int(file, &count)) return false;
        tiles[p].clear();
        for (int i = 0; i < count; ++i) {
            TilePlacement* placement = new TilePlacement();
            tiles[p].append(placement);
            if (!placement->load(file, game)) return false;
        }
        if (!read_int(file, &count)) return false;
        objects[p].clear();
        for (int i = 0; i < count; ++i) {
            ObjectPlacement* placement = new ObjectPlacement();
            objects[p].append(placement);
            if (!placement->load(file, game, room, interface)) return false;
        }
    }
    return true;
}

void copy_planes(const List<TilePlacement>* from_tiles, const List<ObjectPlacement>* from_objects,
                 List<TilePlacement>* tiles, List<ObjectPlacement>* objects, Room* room,
                 Interface* interface)
{
    for (int p = 0; p < plane_lists; ++p) {
        for (ListNode<TilePlacement>* n = from_tiles[p].first(); n; n = n->next())
            tiles[p].append(new TilePlacement(*n->item()));
        for (ListNode<ObjectPlacement>* n = from_objects[p].first(); n; n = n->next()) {
            ObjectPlacement* copy = new ObjectPlacement(*n->item());
            // Each copy is pointed at the given room and interface, in place of whatever it took
            // from its source.
            copy->room = room;
            copy->interface = interface;
            objects[p].append(copy);
        }
    }
}

}  // namespace qrv2
