// Loads one game file as the player opens it, in a process of its own, for
// the first-load benchmark: prints the bytes of memory that loading took (the
// growth of the resident set) and the seconds that the load and the deletion
// of the game took within the process, and exits 0, or exits 1 when the file
// does not load.
#include "model/records/Game.h"
#include "model/records/game_file.h"

#include <unistd.h>

#include <chrono>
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
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<qrv2::Game> game = qrv2::load_game_file(argv[1]);
    const auto loaded = std::chrono::steady_clock::now();
    if (!game) return 1;
    const size_t memory = resident_bytes() - before;
    const auto deleting = std::chrono::steady_clock::now();
    game.reset();
    const auto end = std::chrono::steady_clock::now();
    const std::chrono::duration<double> seconds = (loaded - start) + (end - deleting);
    std::printf("%zu %.9f\n", memory, seconds.count());
    return 0;
}
