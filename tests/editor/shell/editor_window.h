// The editor in a real window on a private X server, driven by xdotool: what
// the X tests of the shell and of the editing views share. The editor runs
// with QRV2_TRACE_UI, and every step here waits for it to report what it has
// seen (a mouse sample, a dialog opened or closed), never for a fixed time.
#pragma once

#include "tests/player/engine_process.h"
#include "tests/player/xvfb_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace qrv2::test {

// One editor process with its display; F12 ends a running editor when the
// window goes.
class EditorWindow {
public:
    static constexpr const char* caption = "Qrv2 Editor v0.93";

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
            folder, Environment{{"DISPLAY", display->display()},
                                {"SDL_VIDEODRIVER", "x11"},
                                {"QRV2_TRACE_UI", "1"}});
        if (!follow_window("800x600")) {
            ADD_FAILURE() << "no editor window: " << editor->wait(1).errors;
            return false;
        }
        return true;
    }
    // Finds the editor's window again once it has the size "WxH" (after a
    // test run the editor's video starts anew, in a new window) and gives it
    // the keyboard; false when none comes.
    bool follow_window(const std::string& size)
    {
        window = display->wait_for_window(caption, size);
        if (window.empty()) return false;
        display->run("xdotool windowfocus --sync " + window);
        return true;
    }

    // A press of a mouse button (1 left, 3 right) at a window position: the
    // mouse goes there and the button goes down once the editor has seen the
    // mouse resting there with no button held (its last drawing shows the
    // place), comes up once the editor has seen it down, and the press ends
    // once the editor has seen it up there: what acts on a release (a
    // palette row) has seen it over the place before the mouse goes on.
    // False, after a failure, when the editor does not see it.
    bool press(int x, int y, int button = 1)
    {
        const std::string b = std::to_string(button);
        if (!move(x, y)) return false;
        pressed = trace_size();
        size_t from = mouse_mark();
        display->run("xdotool mousedown " + b);
        const bool seen = wait_for_mouse(x, y, 1u << (button - 1), from);
        from = mouse_mark();
        display->run("xdotool mouseup " + b);
        return seen && wait_for_mouse(x, y, 0, from);
    }
    // The mouse to a window position, resting there with no button held
    // until the editor has seen it.
    bool move(int x, int y)
    {
        const size_t from = mouse_mark();
        display->run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                     std::to_string(y));
        return wait_for_mouse(x, y, 0, from);
    }
    // The mouse toward a screen position that a window holding the pointer
    // may keep it from: waits until the editor has seen it leave where it
    // was, wherever it stops.
    bool move_toward(int x, int y)
    {
        int from_x = 0, from_y = 0, seen_x = 0, seen_y = 0;
        unsigned buttons = 0;
        if (!last_mouse(&from_x, &from_y, &buttons)) return false;
        display->run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
        if (wait_until([&] {
                return last_mouse(&seen_x, &seen_y, &buttons) &&
                       (seen_x != from_x || seen_y != from_y);
            }))
            return true;
        ADD_FAILURE() << "the editor did not see the mouse leave " << from_x << ", " << from_y
                      << " toward " << x << ", " << y;
        return false;
    }
    // Waits for the dialog that the last press opened; then replaces the
    // text of its entry (a file chooser's pattern, a name, a number) by
    // text, answers with Return and waits for the dialog to close.
    bool type_into_dialog(const std::string& text, int backspaces = 10)
    {
        const std::string title = wait_for_dialog();
        if (title.empty()) return false;
        std::string keys;
        for (int i = 0; i < backspaces; ++i) keys += " BackSpace";
        if (!keys.empty()) display->run("xdotool key --delay 30" + keys);
        display->run("xdotool type --delay 30 '" + text + "'");
        display->run("xdotool key Return");
        return wait_for_close(title);
    }
    // The title of the dialog that the last press opened, waiting for it to
    // take keys; empty, after a failure, when none opens.
    std::string wait_for_dialog() { return wait_for_trace("Qrv2 trace: dialog open ", &pressed); }
    // Waits for the dialog titled title, opened since the last press, to close.
    bool wait_for_close(const std::string& title)
    {
        size_t from = pressed;
        return !wait_for_trace("Qrv2 trace: dialog closed " + title, &from).empty();
    }
    // The file chooser that the last press opened, answered with name:
    // Backspace once for each character of the pattern its entry starts
    // with (5 for *.qv2), the name, Return.
    bool answer_chooser(const std::string& name, int pattern_length = 5)
    {
        return type_into_dialog(name, pattern_length);
    }
    // Waits for a file to appear, and for the editor to take a step after
    // it (the work that wrote it is over).
    bool wait_for_file(const std::string& path)
    {
        if (!wait_until([&] { return std::filesystem::exists(path); })) {
            ADD_FAILURE() << "no file " << path;
            return false;
        }
        return wait_for_step();
    }
    // Waits until the editor has taken a step after now: the mouse moves by
    // a pixel and the editor reports seeing it.
    bool wait_for_step()
    {
        int x = 0, y = 0;
        unsigned buttons = 0;
        if (!last_mouse(&x, &y, &buttons)) return false;
        x += x > 0 ? -1 : 1;
        const size_t from = mouse_mark();
        display->run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                     std::to_string(y));
        return wait_for_mouse(x, y, buttons, from);
    }
    // F12, and the editor's end; a dialog that it opens instead (a question
    // before ending) fails the test with its title.
    EngineResult end_editor()
    {
        size_t from = trace_size();
        display->run("xdotool key F12");
        std::string asked;
        wait_until([&] {
            if (!editor->running()) return true;
            size_t at = from;
            asked = find_trace("Qrv2 trace: dialog open ", &at);
            return !asked.empty();
        });
        if (!asked.empty()) ADD_FAILURE() << "F12 opened a dialog: " << asked;
        return editor->wait(20);
    }

    // The text after the first line starting with prefix in the editor's
    // standard error from *from on, waiting for it; *from moves past that
    // line. Empty, after a failure, when none comes.
    std::string wait_for_trace(const std::string& prefix, size_t* from)
    {
        std::string found;
        if (wait_until([&] { return !(found = find_trace(prefix, from)).empty(); })) return found;
        ADD_FAILURE() << "the editor never wrote \"" << prefix << "\"";
        return "";
    }

    std::unique_ptr<XvfbDisplay> display;
    std::unique_ptr<EngineProcess> editor;
    std::string window;

private:
    // Generous: under ASan on a loaded machine one step can take a second.
    static constexpr int wait_seconds = 60;

    // Polls done until it holds, the editor ends or the time is up. After
    // one wait has given up the others give up at once: the steps after a
    // lost one would each wait in vain.
    bool wait_until(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
        while (!done()) {
            if (given_up || std::chrono::steady_clock::now() > deadline || !editor->running()) {
                given_up = !done();
                return !given_up;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    size_t trace_size() const { return editor->errors_so_far().size(); }
    // As wait_for_trace, without waiting; a line still being written is not
    // taken.
    std::string find_trace(const std::string& prefix, size_t* from) const
    {
        const std::string text = editor->errors_so_far();
        for (size_t at = *from; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) break;
            if (text.compare(at, prefix.size(), prefix) == 0) {
                *from = end + 1;
                std::string rest = text.substr(at + prefix.size(), end - at - prefix.size());
                return rest.empty() ? " " : rest;  // a dialog without a title
            }
            at = end + 1;
        }
        return "";
    }
    // The editor's last mouse sample as it reported it.
    bool last_mouse(int* x, int* y, unsigned* buttons) const
    {
        const std::string text = editor->errors_so_far();
        const std::string prefix = mouse_prefix;
        size_t at = text.rfind(prefix);
        return at != std::string::npos && text.find('\n', at) != std::string::npos &&
               std::sscanf(text.c_str() + at + prefix.size(), "%d %d %u", x, y, buttons) == 3;
    }
    // Where the editor's last mouse sample so far starts in its trace: the
    // mouse as it sees it now, with the samples that come after it.
    size_t mouse_mark() const
    {
        const std::string text = editor->errors_so_far();
        const size_t end = text.rfind('\n');
        const size_t at = end == std::string::npos ? end : text.rfind(mouse_prefix, end);
        return at == std::string::npos ? 0 : at;
    }
    // Waits for the editor to report the mouse at x, y with buttons held, in
    // its sample at from or in one after: a sample that a quick change
    // (a video restart in the same step) has already followed counts.
    bool wait_for_mouse(int x, int y, unsigned buttons, size_t from)
    {
        int seen_x = 0, seen_y = 0;
        unsigned seen_buttons = 0;
        if (wait_until([&] {
                for (std::string sample; !(sample = find_trace(mouse_prefix, &from)).empty();)
                    if (std::sscanf(sample.c_str(), "%d %d %u", &seen_x, &seen_y,
                                    &seen_buttons) == 3 &&
                        seen_x == x && seen_y == y && seen_buttons == buttons)
                        return true;
                return false;
            }))
            return true;
        ADD_FAILURE() << "the editor did not see the mouse at " << x << ", " << y << " buttons "
                      << buttons << " (last seen " << seen_x << ", " << seen_y << " buttons "
                      << seen_buttons << ")";
        return false;
    }

    static constexpr const char* mouse_prefix = "Qrv2 trace: mouse ";
    size_t pressed = 0;  // the trace's length when the last press went down
    bool given_up = false;
};

}  // namespace qrv2::test
