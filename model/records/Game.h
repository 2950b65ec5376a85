// The root record of the game model: everything one game file holds. Every
// run is built from a Game and only refers to its records.
#pragma once

#include "foundation/List.h"

#include <cstdint>

namespace qrv2 {

class Action;
class Font;
class ObjectType;
class Sample;
class Tile;
class TileSource;
class Variable;

// One game. Owns every record in its lists and every script; records refer
// to each other by plain pointers that they do not own.
class Game {
public:
    static constexpr int bank_count = 256;

    // Construction: an empty game with the built-in application variables
    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    std::uint32_t id_high = 0;  // the identity words read by the last load
    std::uint32_t id_low = 0;
    List<Sample> samples;  // in file order
};

}  // namespace qrv2
