// Runs the built Qrv2Engine as a child process in a folder, as a user
// would, and answers its exit status and what it wrote to stderr.
#pragma once

#include "tests/support/TempDir.h"

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace qrv2::test {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct EngineResult {
    int status = -1;      // exit status; -1 when killed or not started
    std::string errors;   // all it wrote to the standard error stream
};

// One engine process, started in folder with the environment changes given
// (the rest is inherited: SDL on its dummy drivers unless changed). A
// process still running when the object goes is killed.
class EngineProcess {
public:
    EngineProcess(const std::string& folder, const Environment& env);
    // The same for another program of the build (the editor's tests start
    // the player too).
    EngineProcess(const std::string& program, const std::string& folder, const Environment& env);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    bool running();
    // What it has written to the standard error stream so far.
    std::string errors_so_far() const;
    // Waits for the end, killing the process after timeout_seconds.
    EngineResult wait(int timeout_seconds = 60);

private:
    TempDir capture;  // holds the stderr file
    pid_t child = -1;
    bool ended = false;
    int wait_status = 0;
};

// Starts the engine and waits for its end.
EngineResult run_engine(const std::string& folder, const Environment& env = {},
                        int timeout_seconds = 60);

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// Runs a shell command line and answers its standard output.
std::string command_output(const std::string& command);

}  // namespace qrv2::test
