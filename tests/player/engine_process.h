// Runs the built Qrv2Engine as a child process in a folder, as a user
// would, and answers its exit status and what it wrote to stderr.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qrv2::test {

struct EngineResult {
    int status = -1;      // exit status; -1 when killed or not started
    std::string errors;   // all it wrote to the standard error stream
};

// Starts the engine in folder with the environment changes given (name,
// value; the rest is inherited, SDL on its dummy drivers) and waits for it,
// killing it after timeout_seconds.
EngineResult run_engine(const std::string& folder,
                        const std::vector<std::pair<std::string, std::string>>& env = {},
                        int timeout_seconds = 60);

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace qrv2::test
