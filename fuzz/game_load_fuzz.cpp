// libFuzzer target of the game file reader: any bytes either fail to load or
// load into a game whose written file loads again and writes the same text.
#include "fuzz/fuzz_text.h"
#include "model/records/Game.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string saved(const qrv2::Game& game)
{
    // Saved with low identity word 0, so two writes of one game compare.
    return qrv2::fuzz::written(game, [](const qrv2::Game& g, std::FILE* file) {
        return g.save(file, 0);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = qrv2::fuzz::open_bytes(data, size);
    if (!file) return 0;
    qrv2::Game game;
    bool ok = game.load(file);
    std::fclose(file);
    if (!ok) return 0;

    // Whatever loaded must survive its own writer.
    std::string text = saved(game);
    qrv2::fuzz::check_reads_back<qrv2::Game>(text, text, saved);
    return 0;
}
