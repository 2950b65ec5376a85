// A private X server (Xvfb) for tests that play the engine in a real window,
// driven by synthetic keys (xdotool) and looked at through xwd screenshots.
#pragma once

#include "tests/model/records/test_media.h"

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qrv2::test {

// Why the X tests cannot run here (Xvfb, xdotool or xwd missing), or empty.
std::string missing_x_tools();

// An Xvfb server on a free display number, killed when the object goes.
class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool started() const { return !name.empty(); }
    // ":N", the value of DISPLAY
    const std::string& display() const { return name; }
    // Runs an X tool (xdotool, xwd ...) on this display within a time
    // limit, answering its standard output.
    std::string run(const std::string& command, int timeout_seconds = 20) const;
    // The id of the first window titled caption, waiting for it; empty when
    // none comes in time.
    std::string wait_for_window(const std::string& caption) const;
    // The id of a mapped window titled caption whose size is "WxH", waiting
    // for one. A program that restarts its video gets a new window, so the
    // id of before says nothing of it.
    std::string wait_for_window(const std::string& caption, const std::string& size) const;
    // "WxH" of a window as xdotool reports it.
    std::string window_size(const std::string& window) const;

private:
    void start();

    pid_t server = -1;
    std::string name;
};

// Starts a display into *display when the X tools are here; otherwise, or
// when the server does not start, answers why the X tests skip.
std::string start_x_display(std::unique_ptr<XvfbDisplay>* display);

// A screenshot of a window (xwd), as 8-bit red, green and blue.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;  // row by row
    Rgba at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// Takes it; an empty screenshot when xwd fails or writes what this cannot read.
Screenshot take_screenshot(const XvfbDisplay& display, const std::string& window);
// Takes screenshots until one shows what shows wants, for as long as a
// loaded machine may need to draw it; the last one taken.
Screenshot wait_for_screenshot(const XvfbDisplay& display, const std::string& window,
                               const std::function<bool(const Screenshot&)>& shows);

}  // namespace qrv2::test
