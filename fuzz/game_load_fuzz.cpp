// libFuzzer target of the game file reader: any bytes either fail to load or
// load into a game whose written file loads again and writes the same text.
#include "model/records/Game.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Reads the bytes where they are: a memory file opened for reading leaves
// them untouched. fmemopen wants a buffer even for no bytes.
std::FILE* open_bytes(const void* bytes, std::size_t size)
{
    static const char none = 0;
    return fmemopen(const_cast<void*>(size ? bytes : &none), size, "r");
}

std::string saved(const qrv2::Game& game)
{
    char* data = nullptr;
    size_t size = 0;
    std::FILE* file = open_memstream(&data, &size);
    if (!file || !game.save(file, 0)) std::abort();
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = open_bytes(data, size);
    if (!file) return 0;
    qrv2::Game game;
    bool ok = game.load(file);
    std::fclose(file);
    if (!ok) return 0;

    // Whatever loaded must survive its own writer.
    std::string text = saved(game);
    std::FILE* again = open_bytes(text.data(), text.size());
    if (!again) return 0;
    qrv2::Game reread;
    bool reloaded = reread.load(again);
    std::fclose(again);
    if (!reloaded) {
        std::fprintf(stderr, "the written game does not load again\n");
        std::abort();
    }
    if (saved(reread) != text) {
        std::fprintf(stderr, "the written game reads back different\n");
        std::abort();
    }
    return 0;
}
