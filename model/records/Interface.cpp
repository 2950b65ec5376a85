/*
 * Builds, copies, saves, loads and draws one interface. It can start empty, from a name, as a
 * named copy of another interface, or as the one-plane game-window interface. save and load walk
 * the same order: name, variables, size, display mode, plane count, planes up to plane_count, then
 * script. A record written by save is therefore laid out the way load reads it. Destruction
 * empties each plane's object list before its tile list, from the last plane down to plane 0.
 */
#include "model/records/Interface.h"

#include "foundation/text.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "model/records/TilePlacement.h"
#include "model/records/record_lists.h"
#include "model/script/Action.h"
#include "model/script/Variable.h"

#include <cstring>
#include <string>

namespace qrv2 {

Interface::Interface() : script(std::make_unique<Action>()) {}

Interface::Interface(const char* name, Game* game)
    : game(game), name(copy_text(name)), script(std::make_unique<Action>())
{
}

// The script is copied only when other has one, so the copy may have a null script; save covers
// that case.
Interface::Interface(const char* name, const Interface& other)
    : game(other.game),
      name(copy_text(name)),
      plane_count(other.plane_count),
      width(other.width),
      height(other.height),
      script(other.script ? std::make_unique<Action>(*other.script) : nullptr),
      display_mode(other.display_mode)
{
    variables.assign(other.variables);
    // Passes no room and this interface, so the copied placements are held by the new interface
    // rather than by other.
    copy_planes(other.tile_placements, other.object_placements, tile_placements,
                object_placements, nullptr, this);
}

Interface::Interface(int width, int height, ObjectType** type_out)
    : plane_count(1), width(width), height(height), script(std::make_unique<Action>())
{
    ObjectType* type = new ObjectType();
    type->kind = ObjectKind::GWINDOW;
    type->gw_dx = width;
    type->gw_dy = height;
    *type_out = type;
    // No game is set yet and no room is named, so take_placement_id finds no game and this
    // placement's id is -1.
    object_placements[0].append(new ObjectPlacement(0, 0, type, nullptr, nullptr, this));
}

Interface::~Interface()
{
    free_text(name);
    for (int p = max_planes - 1; p >= 0; --p) {
        object_placements[p].clear();
        tile_placements[p].clear();
    }
}

bool Interface::save(std::FILE* file, const Game* game) const
{
    // Unlike the map's record, the name is written quoted.
    std::fprintf(file, "NAME %s\n", quoted(name).c_str());
    bool readable = save_variables(file, "VARIABLES", variables);
    std::fprintf(file, "SIZE %i %i\n", width, height);
    std::fprintf(file, "%i\n", display_mode);
    std::fprintf(file, "%i\n", plane_count);
    // save_planes comes first in the && so the planes are written even after a variable name has
    // already failed.
    readable = save_planes(file, game, plane_count, tile_placements, object_placements) && readable;
    // A null script still writes a default Action record, so load always finds a script to read.
    if (script) script->save(file);
    else Action().save(file);
    return readable;
}

bool Interface::load(std::FILE* file, Game* game)
{
    this->game = game;
    // Skips the NAME word before the quoted name.
    if (!skip_word(file)) return false;
    std::string text;
    if (!read_quoted(file, text)) return false;
    replace_text(&name, text.c_str());
    int count;
    if (!read_keyed(file, &count) || !load_variables(file, count, variables)) return false;
    // SIZE is a keyed line; the height follows it as a plain number.
    if (!read_keyed(file, &width) || !read_int(file, &height)) return false;
    if (!read_int(file, &display_mode)) return false;
    int planes;
    // More planes than the interface has lists would be walked past their
    // end; fewer than none is no interface at all.
    if (!read_int(file, &planes) || planes < 0 || planes > max_planes) return false;
    plane_count = planes;
    if (!load_planes(file, game, plane_count, tile_placements, object_placements, nullptr, this))
        return false;
    // A fresh Action replaces any earlier script before the read, so a failed read leaves a partly
    // read script.
    script = std::make_unique<Action>();
    return script->load(file, game);
}

bool Interface::has_name(const char* text) const
{
    // A null on either side gives false, so two unnamed interfaces never have the same name.
    return name && text && std::strcmp(name, text) == 0;
}

bool Interface::same_name(const Interface& other) const { return has_name(other.name); }

void Interface::draw(SDL_Surface* target, int x, int y, float zoom,
                     const Uint8* visible_planes) const
{
    // Exact compare: only 1.0f takes the unscaled path, while 0.999f goes through draw_scaled.
    const bool plain = zoom == 1.0f;
    // The max_planes bound also stops a plane_count above 16 that was set directly rather than
    // through load.
    for (int p = 0; p < plane_count && p < max_planes; ++p) {
        if (visible_planes && !visible_planes[p]) continue;
        // Tiles are drawn before objects within a plane, and planes in rising order, so later ones
        // cover earlier ones.
        for (ListNode<TilePlacement>* n = tile_placements[p].first(); n; n = n->next()) {
            if (plain) n->item()->draw(x, y, target);
            else n->item()->draw_scaled(x, y, target, zoom);
        }
        for (ListNode<ObjectPlacement>* n = object_placements[p].first(); n; n = n->next()) {
            if (plain) n->item()->draw(x, y, target);
            else n->item()->draw_scaled(x, y, target, zoom);
        }
    }
}

}  // namespace qrv2
