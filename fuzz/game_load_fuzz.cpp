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
    std::string text = qrv2::fuzz::written(game);
    // The low identity word is the clock at the time of saving.
    size_t line = text.find('\n');
    size_t end = text.find('\n', line + 1);
    if (line == std::string::npos || end == std::string::npos) std::abort();
    return text.erase(line + 1, end - line - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::FILE* file = qrv2::fuzz::open_bytes(bytes);
    if (!file) return 0;
    qrv2::Game game;
    bool ok = game.load(file);
    std::fclose(file);
    if (!ok) return 0;

    // Whatever loaded must survive its own writer.
    std::string text = saved(game);
    std::string written = text;
    written.insert(text.find('\n') + 1, "ID_LOW 0");
    qrv2::fuzz::check_reads_back<qrv2::Game>(written, text, saved);
    return 0;
}
