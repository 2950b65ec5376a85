// Loads one game file as the player opens it, in a process of its own, for
// the first-load benchmark: prints the bytes of memory that loading took at
// its peak (the highest resident set while loading, less the resident set
// before) and the seconds that the load and the deletion of the game took
// within the process, and exits 0, or exits 1 when the file does not load.
#include "model/records/Game.h"
#include "model/records/game_file.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// A number of kilobytes that /proc/self/status gives on the line of key; 0
// when it gives none.
size_t status_bytes(const char* key)
{
    unsigned long kilobytes = 0;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    const size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, key, length) == 0) {
            if (std::sscanf(line + length, "%lu", &kilobytes) != 1) kilobytes = 0;
            break;
        }
    std::fclose(status);
    return kilobytes * 1024;
}

// Starts the count of the highest resident set over again, from now; false
// when the system cannot.
bool reset_peak()
{
    std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
    if (!clear) return false;
    const bool done = std::fputs("5", clear) >= 0;
    return std::fclose(clear) == 0 && done;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const size_t before = status_bytes("VmRSS:");
    // Without the reset, the peak of the start of the process would count.
    if (!reset_peak()) return 3;
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<qrv2::Game> game = qrv2::load_game_file(argv[1]);
    const auto loaded = std::chrono::steady_clock::now();
    if (!game) return 1;
    const size_t peak = status_bytes("VmHWM:");
    const size_t memory = peak > before ? peak - before : 0;
    const auto deleting = std::chrono::steady_clock::now();
    game.reset();
    const auto end = std::chrono::steady_clock::now();
    const std::chrono::duration<double> seconds = (loaded - start) + (end - deleting);
    std::printf("%zu %.9f\n", memory, seconds.count());
    return 0;
}
