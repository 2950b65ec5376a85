// libFuzzer target of the game file reader: any bytes either fail to load or
// load into a game whose written file loads again and writes the same text.
#include "foundation/paths.h"
#include "fuzz/fuzz_text.h"
#include "model/records/Game.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

std::string saved(const qrv2::Game& game)
{
    // Saved with low identity word 0, so two writes of one game compare.
    return qrv2::fuzz::written(game, [](const qrv2::Game& g, std::FILE* file) {
        return g.save(file, 0);
    });
}

// The disk as the loads see it: empty, so that no input's image or sound
// paths cost a look at the real one (the fuzzer runs in an empty folder all
// the same).
qrv2::FolderListing no_files{std::map<std::string, std::vector<std::string>>()};

// The loads' diagnostics (a line per tile source whose image is missing,
// which is every one here) would cost a write to the terminal each, more
// than the load itself: stdio's stderr is a buffered sink while a load runs.
// Sanitizer and fuzzer reports write to the descriptor itself, so a crash
// inside a load still shows in full.
bool load(qrv2::Game& game, std::FILE* file)
{
    static std::FILE* const sink = std::fopen("/dev/null", "w");
    std::FILE* const terminal = stderr;
    if (sink) stderr = sink;
    bool ok = game.load(file, &no_files);
    stderr = terminal;
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = qrv2::fuzz::open_bytes(data, size);
    if (!file) return 0;
    qrv2::Game game;
    bool ok = load(game, file);
    std::fclose(file);
    if (!ok) return 0;

    // Whatever loaded must survive its own writer.
    std::string text = saved(game);
    qrv2::fuzz::check_reads_back<qrv2::Game>(text, text, saved, load);
    return 0;
}
