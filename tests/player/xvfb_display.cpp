#include "tests/player/xvfb_display.h"

#include "tests/player/engine_process.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qrv2::test {

std::string missing_x_tools()
{
    std::string missing;
    for (const char* tool : {"Xvfb", "xdotool", "xwd"})
        if (command_output(std::string("command -v ") + tool).empty())
            missing += std::string(missing.empty() ? "" : ", ") + tool;
    return missing;
}

std::string start_x_display(std::unique_ptr<XvfbDisplay>* display)
{
    std::string missing = missing_x_tools();
    if (!missing.empty())
        return "X tests skipped: " + missing + " not installed (make deps installs them)";
    *display = std::make_unique<XvfbDisplay>();
    if (!(*display)->started()) return "X tests skipped: Xvfb did not start";
    return std::string();
}

XvfbDisplay::XvfbDisplay()
{
    // Two servers starting at once can pick the same display number, and the
    // loser gives up; a few tries find a free one.
    for (int attempt = 0; attempt < 5 && name.empty(); ++attempt) {
        if (attempt > 0) usleep(200000);
        start();
    }
}

void XvfbDisplay::start()
{
    int number_pipe[2];
    if (pipe(number_pipe) != 0) return;
    server = fork();
    if (server == 0) {
        close(number_pipe[0]);
        std::string fd = std::to_string(number_pipe[1]);
        // -noreset: without it the server resets whenever its last client
        // goes, and a program connecting at that moment finds no display.
        // SDL's video start opens and closes a probe connection before the
        // real one, and a program restarting its video closes its only
        // connection, so a lone client races the reset every time.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(number_pipe[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    char c;
    while (server > 0 && read(number_pipe[0], &c, 1) == 1 && c != '\n') number += c;
    close(number_pipe[0]);
    if (!number.empty()) {
        name = ":" + number;
    } else if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        server = -1;
    }
}

XvfbDisplay::~XvfbDisplay()
{
    if (server <= 0) return;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}

std::string XvfbDisplay::run(const std::string& command, int timeout_seconds) const
{
    return command_output("DISPLAY=" + name + " timeout " + std::to_string(timeout_seconds) +
                          " " + command + " 2>/dev/null");
}

// A sanitized program on a loaded machine may take many seconds to open its
// window: the waits are long, and end as soon as the window is there.
constexpr int window_wait_seconds = 90;

std::string XvfbDisplay::wait_for_window(const std::string& caption) const
{
    std::string found = run("xdotool search --sync --limit 1 --name '^" + caption + "$'",
                            window_wait_seconds);
    std::vector<std::string> lines = lines_of(found);
    return lines.empty() ? "" : lines.front();
}

std::string XvfbDisplay::wait_for_window(const std::string& caption, const std::string& size) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(window_wait_seconds);
    do {
        for (const std::string& window :
             lines_of(run("xdotool search --onlyvisible --name '^" + caption + "$'")))
            if (window_size(window) == size) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return "";
}

std::string XvfbDisplay::window_size(const std::string& window) const
{
    for (const std::string& line : lines_of(run("xdotool getwindowgeometry " + window))) {
        size_t at = line.find("Geometry: ");
        if (at != std::string::npos) return line.substr(at + 10);
    }
    return "";
}

namespace {

std::uint32_t big_endian(const std::string& data, size_t at)
{
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(data[at + i]);
    return value;
}

int shift_of(std::uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return shift;
}

}  // namespace

Screenshot take_screenshot(const XvfbDisplay& display, const std::string& window)
{
    // The XWD form: a header of big-endian words, the window's name, the
    // colour map (12 bytes an entry), then the rows of 32-bit pixels.
    std::string data = display.run("xwd -silent -id " + window);
    Screenshot shot;
    if (data.size() < 100) return shot;
    std::uint32_t header_size = big_endian(data, 0);
    std::uint32_t width = big_endian(data, 16), height = big_endian(data, 20);
    std::uint32_t byte_order = big_endian(data, 28);
    std::uint32_t bits_per_pixel = big_endian(data, 44), bytes_per_line = big_endian(data, 48);
    std::uint32_t masks[3] = {big_endian(data, 56), big_endian(data, 60), big_endian(data, 64)};
    std::uint32_t colours = big_endian(data, 76);
    size_t start = header_size + 12ull * colours;
    if (bits_per_pixel != 32 || width > 10000 || height > 10000 ||
        start + static_cast<size_t>(bytes_per_line) * height > data.size())
        return shot;
    shot.width = static_cast<int>(width);
    shot.height = static_cast<int>(height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            size_t at = start + static_cast<size_t>(y) * bytes_per_line + 4 * x;
            std::uint32_t p = 0;
            for (size_t i = 0; i < 4; ++i) {
                std::uint32_t byte = static_cast<unsigned char>(data[at + i]);
                p |= byte_order == 0 ? byte << (8 * i) : byte << (8 * (3 - i));
            }
            int channel[3];
            for (int c = 0; c < 3; ++c)
                channel[c] = static_cast<int>((p & masks[c]) >> shift_of(masks[c]));
            shot.pixels.push_back({channel[0], channel[1], channel[2], 255});
        }
    return shot;
}

Screenshot wait_for_screenshot(const XvfbDisplay& display, const std::string& window,
                               const std::function<bool(const Screenshot&)>& shows)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(window_wait_seconds);
    Screenshot shot = take_screenshot(display, window);
    while (!shows(shot) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        shot = take_screenshot(display, window);
    }
    return shot;
}

}  // namespace qrv2::test
