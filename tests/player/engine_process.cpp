/*
 * Starts the engine as a forked child and tracks it until it ends. In the child, stderr goes to a
 * file in the object's TempDir, stdin and stdout go to /dev/null, the folder becomes the working
 * directory and the environment changes are applied before exec. running polls without blocking
 * and latches ended, and wait polls it until the end or the timeout. The status comes from
 * wait_status, which the last successful waitpid filled in.
 */
#include "tests/player/engine_process.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace qrv2::test {

EngineProcess::EngineProcess(const std::string& folder, const Environment& env)
    : EngineProcess(QRV2_ENGINE, folder, env)
{
}

EngineProcess::EngineProcess(const std::string& program, const std::string& folder,
                             const Environment& env)
{
    const std::string errors_path = capture.file("stderr.txt");
    child = fork();
    // The parent returns here with the child's pid; a failed fork leaves child at -1, which
    // running reports as not running.
    if (child != 0) return;
    int errors = open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int nothing = open("/dev/null", O_RDWR);
    // Exit 126 marks a failed setup and 127 a failed exec, so a result's status tells the two
    // apart.
    if (errors < 0 || nothing < 0 || chdir(folder.c_str()) != 0) _exit(126);
    dup2(errors, 2);
    dup2(nothing, 0);
    dup2(nothing, 1);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

EngineProcess::~EngineProcess()
{
    if (running()) {
        kill(child, SIGKILL);
        waitpid(child, &wait_status, 0);
    }
}

bool EngineProcess::running()
{
    if (child <= 0 || ended) return false;
    pid_t done = waitpid(child, &wait_status, WNOHANG);
    // An error from waitpid also latches ended, so the loop in wait cannot spin on a child it can
    // no longer see.
    if (done == child || done < 0) ended = true;
    return !ended;
}

std::string EngineProcess::errors_so_far() const { return TempDir::read(capture.file("stderr.txt")); }

EngineResult EngineProcess::wait(int timeout_seconds)
{
    EngineResult result;
    // Polls every 10 ms; a 60-second timeout allows 6000 polls before the kill.
    for (int waited = 0; running(); waited += 10) {
        if (waited >= timeout_seconds * 1000) {
            kill(child, SIGKILL);
            waitpid(child, &wait_status, 0);
            ended = true;
            result.errors = TempDir::read(capture.file("stderr.txt")) + "[killed: no end in time]\n";
            return result;
        }
        usleep(10000);
    }
    // Only a normal exit sets status; death by a signal leaves it at -1.
    if (child > 0 && WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
    result.errors = TempDir::read(capture.file("stderr.txt"));
    return result;
}

EngineResult run_engine(const std::string& folder, const Environment& env, int timeout_seconds)
{
    EngineProcess engine(folder, env);
    return engine.wait(timeout_seconds);
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string command_output(const std::string& command)
{
    std::string output;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

}  // namespace qrv2::test
