#include "editor/testplay/protocol/PlayerWindows.h"

#include "model/records/Interface.h"
#include "model/records/ObjectPlacement.h"
#include "model/records/ObjectType.h"
#include "runtime/GameInstance.h"
#include "runtime/InterfaceInstance.h"
#include "runtime/ObjectInstance.h"
#include "runtime/Viewport.h"

namespace qrv2 {

PlayerWindows::PlayerWindows() = default;
PlayerWindows::~PlayerWindows() = default;

ObjectInstance* PlayerWindows::add_player(GameInstance& game, Interface* interface, Room* room,
                                          const char* type_name, const char* player_name,
                                          SDL_Rect rect, float zoom, int input_index)
{
    if (interface || rect.w == 0 || rect.h == 0)
        return game.add_player(interface, room, type_name, player_name, rect, zoom, input_index);

    ObjectType* window_type = nullptr;
    auto* window_interface = new Interface(rect.w, rect.h, &window_type);
    // The window's placement would take the next id of the program-wide
    // counter, so a replay of the run would hash apart from the run. The
    // windows are numbered on their own, below the ids of the game's
    // placements and -1; only room objects are ever looked up by id.
    window_interface->object_placements[0].at(0)->id = -2 - interfaces.length();
    interfaces.append(window_interface);
    types.append(window_type);
    int viewports_before = game.viewports.length();
    ObjectInstance* character =
        game.add_player(window_interface, room, type_name, player_name, rect, zoom, input_index);
    // Without a character no viewport was added: nothing to follow.
    if (!character || game.viewports.length() == viewports_before) return character;
    Viewport* viewport = game.viewports.at(game.viewports.length() - 1);
    if (viewport->interface) {
        ObjectInstance* window = viewport->interface->objects[0].at(0);
        if (window) window->focus.append(character);
    }
    return character;
}

}  // namespace qrv2
