// Loads one game file as the player opens it, in a process of its own, for
// the first-load benchmark: prints the bytes of memory that loading took (the
// growth of the resident set) and exits 0, or exits 1 when the file does not
// load.
#include "model/records/Game.h"
#include "model/records/game_file.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

size_t resident_bytes()
{
    unsigned long size = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%lu %lu", &size, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const size_t before = resident_bytes();
    std::unique_ptr<qrv2::Game> game = qrv2::load_game_file(argv[1]);
    if (!game) return 1;
    std::printf("%zu\n", resident_bytes() - before);
    return 0;
}
