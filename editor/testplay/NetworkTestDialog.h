// The network test: every computer exchanges its keyboard in lock step
// without a game, and the dialog lists the keys each computer holds, which
// checks the connections and the synchroniser.
#pragma once

#include "editor/testplay/lobby_lines.h"
#include "editor/testplay/protocol/InputSynchronizer.h"
#include "editor/ui/Dialog.h"
#include "runtime/InputState.h"
#include "runtime/RunStatistics.h"

#include <memory>
#include <string>
#include <vector>

namespace qrv2 {

class Computer;
class Network;

// A computer's key line: "%s (LVK %i): " with its name and id, the name
// shown so that this head fits width in font, then "%i " for every key
// code down in record, ascending, however many.
std::string network_key_line(const Computer& computer, const InputState& record, TTF_Font* font,
                             int width);

// Built, run and deleted by the lobby dialog; owns its synchroniser.
class NetworkTestDialog : public Dialog {
public:
    static constexpr int back_id = 1;

    // keys: where the local computer's samples read the keyboard; null:
    // SDL's. statistics, the program's, outlives the dialog.
    NetworkTestDialog(int x, int y, int w, int h, Network* network, TTF_Font* font,
                      RunStatistics& statistics, std::unique_ptr<InputDevices> keys = nullptr);

    // The pane's cycle, the network, a 40 ms local step when due; false
    // when the session ended.
    bool cycle(int screen_x, int screen_y) override;
    bool event(const SDL_Event& event) override;  // key presses join the next sample
    void content_size(int* width, int* height) override { fixed_size(width, height); }
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override { return id != back_id; }

    // The texts the dialog shows but the button: the session line, the
    // rates, a key line per computer id the network finds, and above the
    // button who left the session.
    std::vector<PlacedLine> lines() const;

    std::unique_ptr<InputSynchronizer> synchronizer;
    RunStatistics& statistics;  // the program's; its seconds go on here
    Uint32 last_step;  // toolkit clock of the last 40 ms step
};

}  // namespace qrv2
