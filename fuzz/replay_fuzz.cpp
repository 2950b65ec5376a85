// libFuzzer target of whole replay files: any bytes played back by a test
// run, as the game views play them, against a small game of one map, one
// room and one character type, header and records, until the play-back ends.
#include "editor/testplay/protocol/Network.h"
#include "editor/testplay/protocol/TestRun.h"
#include "model/records/Game.h"
#include "model/records/Interface.h"
#include "model/records/Map.h"
#include "model/records/ObjectType.h"
#include "model/records/Room.h"
#include "model/records/Tile.h"

#include <SDL/SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

struct ReplayGame {
    ReplayGame()
    {
        game.id_high = 1;
        game.id_low = 2;
        auto* map = new qrv2::Map("level", &game);
        game.maps.append(map);
        auto* room = new qrv2::Room(map, 20, 12);
        room->grid_x = 0;
        room->grid_y = 0;
        map->rooms.append(room);
        SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 32, 0xFF0000, 0xFF00,
                                                  0xFF, 0);
        auto* tile = new qrv2::Tile(0, 0, 16, 16, image, nullptr);
        SDL_FreeSurface(image);
        game.tile_banks[0].append(tile);
        for (const char* name : {"hero", "rock"}) {
            auto* type = new qrv2::ObjectType(name);
            type->frame_count = 1;
            type->frame_tiles.assign(1, tile);
            type->hot_spot_x.assign(1, {});
            type->hot_spot_y.assign(1, {});
            type->hot_spot_count.assign(1, 1);
            game.object_types.append(type);
        }
        qrv2::ObjectType* hero = game.object_types.at(0);
        hero->kind = qrv2::ObjectKind::CHARACTER;
        hero->collision_kind = qrv2::CollisionKind::CHARACTER;
        game.interfaces.append(new qrv2::Interface("panel", &game));
    }
    qrv2::Game game;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ReplayGame world;
    static const std::string path = "replay_fuzz_" + std::to_string(getpid()) + ".rpl";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    qrv2::List<qrv2::Player> no_players;
    {
        qrv2::TestRun run(&world.game, qrv2::ReplayMode::LOAD_REPLAY, path.c_str(), no_players);
        // Every step reads one cycle block; a file can hold only so many.
        for (std::size_t step = 0; step <= size && run.test_step(); step++) {
        }
    }
    std::remove(path.c_str());
    return 0;
}
