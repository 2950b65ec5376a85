#include "tests/player/engine_process.h"

#include "tests/support/TempDir.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace qrv2::test {

EngineResult run_engine(const std::string& folder,
                        const std::vector<std::pair<std::string, std::string>>& env,
                        int timeout_seconds)
{
    TempDir capture;
    const std::string errors_path = capture.file("stderr.txt");
    EngineResult result;
    pid_t child = fork();
    if (child < 0) return result;
    if (child == 0) {
        int errors = open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int nothing = open("/dev/null", O_RDWR);
        if (errors < 0 || nothing < 0 || chdir(folder.c_str()) != 0) _exit(126);
        dup2(errors, 2);
        dup2(nothing, 0);
        dup2(nothing, 1);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        execl(QRV2_ENGINE, "Qrv2Engine", static_cast<char*>(nullptr));
        _exit(127);
    }
    int wait_status = 0;
    for (int waited = 0;; waited += 10) {
        pid_t done = waitpid(child, &wait_status, WNOHANG);
        if (done == child) break;
        if (done < 0 || waited >= timeout_seconds * 1000) {
            kill(child, SIGKILL);
            waitpid(child, &wait_status, 0);
            result.errors = TempDir::read(errors_path) + "[killed: no end in time]\n";
            return result;
        }
        usleep(10000);
    }
    if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
    result.errors = TempDir::read(errors_path);
    return result;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace qrv2::test
