// A FIFO that no program under test is to wait on, for the tests of file
// opening: were it waited on, the test fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace qrv2::test {

// Makes a FIFO at path. While it lives, a thread opens it for writing
// whenever something has it open for reading, which lets a program that
// waits there for a writer go on (it reads nothing) and is noted.
class WatchedFifo {
public:
    explicit WatchedFifo(std::string path) : path(std::move(path))
    {
        made = mkfifo(this->path.c_str(), 0600) == 0;
        if (made) watcher = std::thread([this] { watch(); });
    }
    ~WatchedFifo()
    {
        stop = true;
        if (watcher.joinable()) watcher.join();
    }
    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;

    bool is_made() const { return made; }
    // Whether something opened it for reading.
    bool was_opened() const { return opened; }

private:
    void watch()
    {
        while (!stop) {
            // Opens without waiting only where a reader is.
            const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                opened = true;
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::string path;
    bool made = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> opened{false};
    std::thread watcher;
};

}  // namespace qrv2::test
