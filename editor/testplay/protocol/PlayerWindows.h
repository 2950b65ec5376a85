// The game windows that test play gives players without an interface, as
// the local run and network play both do: each player sees its character.
#pragma once

#include "foundation/List.h"

#include <SDL/SDL.h>

namespace qrv2 {

class GameInstance;
class Interface;
class ObjectInstance;
class ObjectType;
class Room;

// Owns the generated interfaces and game window types, which must outlive
// the running game that shows them; never part of the edited game.
class PlayerWindows {
public:
    PlayerWindows();
    ~PlayerWindows();
    PlayerWindows(const PlayerWindows&) = delete;
    PlayerWindows& operator=(const PlayerWindows&) = delete;

    // GameInstance::add_player; a player without an interface and with a
    // viewport (w and h not 0) gets, instead, a generated interface of the
    // viewport's size holding one game window that follows the character.
    // Null (and no window) when the game makes no character of that type.
    ObjectInstance* add_player(GameInstance& game, Interface* interface, Room* room,
                               const char* type_name, const char* player_name, SDL_Rect rect,
                               float zoom, int input_index);
    int count() const { return interfaces.length(); }
    ObjectType* window_type(int index) const { return types.at(index); }  // 0 to count - 1

private:
    List<Interface> interfaces;  // owned
    List<ObjectType> types;      // owned; the game windows' types
};

}  // namespace qrv2
