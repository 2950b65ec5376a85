#include "model/records/Game.h"

#include "model/records/Sample.h"

namespace qrv2 {

Game::Game() = default;

Game::~Game()
{
    samples.clear();
}

}  // namespace qrv2
