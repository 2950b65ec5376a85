// The processor time the real programs take while nothing asks for more
// than the fixed steps: the player on the demo (its title, as no key is
// pressed) and in its selection menu, the editor idle in a folder of its
// own, and the editor with one dialog open and left alone (the script
// editor, the file chooser, the test-play launcher, the network set-up
// with networking off and as a server that nobody joins, the parts dialog
// with its selected picture pulsing),
// all on SDL's dummy drivers. Each runs in a process of its own; after a
// second to start, its processor time is read over some seconds of wall
// time. None of the programs may take more than a tenth of a core
// (cpu_per_s at most 0.1), and none of the dialogs more than a fiftieth:
// between steps the loops rest instead of drawing the same picture again.
// The parts dialog is the exception: its pulsing picture changes at nearly
// every step, so it is drawn at nearly every step (at most 0.06).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace qrv2 {
namespace {

constexpr double program_target_cores = 0.1;
constexpr double dialog_target_cores = 0.02;
constexpr double pulsing_dialog_target_cores = 0.06;
constexpr std::chrono::milliseconds start_up{1000};
constexpr std::chrono::milliseconds measured{3000};

// The program started in folder with the dummy drivers and without output,
// with one argument unless it is null; -1 when it cannot be.
pid_t start_program(const char* program, const char* argument,
                    const std::filesystem::path& folder)
{
    const pid_t child = fork();
    if (child != 0) return child;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
    }
    if (chdir(folder.c_str()) == 0) execl(program, program, argument, static_cast<char*>(nullptr));
    _exit(127);
}

// Seconds of processor time the process has used; negative when it is gone.
double cpu_seconds(pid_t process)
{
    clockid_t clock;
    timespec t{};
    if (clock_getcpuclockid(process, &clock) != 0 || clock_gettime(clock, &t) != 0) return -1;
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Processor seconds per wall second of the program in folder, after its
// start; negative when it ended early or could not be read.
double cores_used(const char* program, const char* argument, const std::filesystem::path& folder)
{
    const pid_t child = start_program(program, argument, folder);
    if (child < 0) return -1;
    std::this_thread::sleep_for(start_up);
    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = cpu_seconds(child);
    std::this_thread::sleep_for(measured);
    const double cpu1 = cpu_seconds(child);
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall0;
    // SDL takes the terminate signal as a close request: the program ends
    // as it does when its window is closed.
    kill(child, SIGTERM);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (cpu0 < 0 || cpu1 < 0) return -1;
    return (cpu1 - cpu0) / wall.count();
}

void report(benchmark::State& state, const char* program, const std::filesystem::path& folder,
            const char* argument = nullptr, double target = program_target_cores)
{
    double cores = 0;
    for (auto _ : state) {
        cores = cores_used(program, argument, folder);
        if (cores < 0) {
            state.SkipWithError("the program ended early or could not be measured");
            return;
        }
    }
    state.counters["cpu_per_s"] = cores;
    state.counters["target_cpu_per_s"] = target;
}

void BM_player_on_the_demo_cpu(benchmark::State& state)
{
    report(state, QRV2_ENGINE_PROGRAM, QRV2_DEMO_DIR);
}
BENCHMARK(BM_player_on_the_demo_cpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A temporary folder with the interface font as fonts/lucon.ttf and the
// given game files copied in; removed with the object.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::vector<std::string>& games)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qrv2-idle-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        path = pattern;
        std::filesystem::create_directories(path / "fonts");
        std::filesystem::copy_file(QRV2_FREE_FONT, path / "fonts" / "lucon.ttf");
        for (const std::string& name : games)
            std::filesystem::copy_file(std::filesystem::path(QRV2_DEMO_DIR) / "default.qv2",
                                       path / name);
    }
    ~ProgramFolder()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }

    std::filesystem::path path;  // empty when none could be made
};

void BM_player_menu_cpu(benchmark::State& state)
{
    // Two game files: the player waits in its selection menu.
    ProgramFolder folder({"first.qv2", "second.qv2"});
    if (folder.path.empty()) return state.SkipWithError("no temporary folder");
    report(state, QRV2_ENGINE_PROGRAM, folder.path);
}
BENCHMARK(BM_player_menu_cpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_editor_idle_cpu(benchmark::State& state)
{
    // No default.qv2: the editor idles over an empty game.
    ProgramFolder folder({});
    if (folder.path.empty()) return state.SkipWithError("no temporary folder");
    report(state, QRV2_EDITOR_PROGRAM, folder.path);
}
BENCHMARK(BM_editor_idle_cpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The editor over an empty game with one dialog open, named as the program
// that opens it takes it.
void dialog_idle(benchmark::State& state, const char* dialog,
                 double target = dialog_target_cores)
{
    ProgramFolder folder({});
    if (folder.path.empty()) return state.SkipWithError("no temporary folder");
    report(state, QRV2_DIALOG_IDLE, folder.path, dialog, target);
}

void BM_script_editor_idle_cpu(benchmark::State& state) { dialog_idle(state, "script"); }
BENCHMARK(BM_script_editor_idle_cpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_file_chooser_idle_cpu(benchmark::State& state) { dialog_idle(state, "files"); }
BENCHMARK(BM_file_chooser_idle_cpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_launcher_idle_cpu(benchmark::State& state) { dialog_idle(state, "launcher"); }
BENCHMARK(BM_launcher_idle_cpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_network_dialog_idle_cpu(benchmark::State& state) { dialog_idle(state, "network"); }
BENCHMARK(BM_network_dialog_idle_cpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_network_server_idle_cpu(benchmark::State& state) { dialog_idle(state, "server"); }
BENCHMARK(BM_network_server_idle_cpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_parts_dialog_idle_cpu(benchmark::State& state)
{
    dialog_idle(state, "parts", pulsing_dialog_target_cores);
}
BENCHMARK(BM_parts_dialog_idle_cpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace qrv2
