// The editor in a real window on a private X server, driven by xdotool: what
// the X tests of the shell and of the editing views share.
#pragma once

#include "tests/player/engine_process.h"
#include "tests/player/xvfb_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace qrv2::test {

// One editor process with its display; F12 ends a running editor when the
// window goes.
class EditorWindow {
public:
    ~EditorWindow()
    {
        if (editor && editor->running()) display->run("xdotool key F12");
    }

    // Starts the display; empty, or why the X tests skip.
    std::string start_display() { return start_x_display(&display); }
    // Starts Qrv2Editor in folder, with the free font as its interface font,
    // and waits for its window; false (after a failure) when none comes.
    bool start_editor(const std::string& folder)
    {
        std::filesystem::create_directories(folder + "/fonts");
        std::filesystem::copy_file(QRV2_FREE_FONT, folder + "/fonts/lucon.ttf");
        editor = std::make_unique<EngineProcess>(
            folder, Environment{{"DISPLAY", display->display()}, {"SDL_VIDEODRIVER", "x11"}});
        window = display->wait_for_window("Qrv2 Editor v0.93");
        if (window.empty()) {
            ADD_FAILURE() << "no editor window: " << editor->wait(1).errors;
            return false;
        }
        display->run("xdotool windowfocus --sync " + window);
        return true;
    }

    // A press of a mouse button (1 left, 3 right) held across a step at a
    // window position.
    void press(int x, int y, int button = 1)
    {
        const std::string b = std::to_string(button);
        display->run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                     std::to_string(y) + " sleep 0.15 mousedown " + b +
                     " sleep 0.15 mouseup " + b + " sleep 0.3");
    }
    // Replaces the chooser's "*.qv2" by name and answers with Return, a key
    // per step or more.
    void answer_chooser(const std::string& name)
    {
        display->run("xdotool sleep 0.3 key --delay 60 BackSpace BackSpace BackSpace BackSpace "
                     "BackSpace sleep 0.1 type --delay 60 " + name);
        display->run("xdotool sleep 0.2 key Return sleep 0.3");
    }
    // Waits up to 5 s for a file to appear.
    static bool wait_for_file(const std::string& path)
    {
        for (int i = 0; i < 100 && !std::filesystem::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return std::filesystem::exists(path);
    }

    std::unique_ptr<XvfbDisplay> display;
    std::unique_ptr<EngineProcess> editor;
    std::string window;
};

}  // namespace qrv2::test
