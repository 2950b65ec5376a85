/*
 * Runs the network test as a dialog that the editor's loop cycles. Each cycle runs the pane's own
 * cycle, polls the synchroniser's network and takes a local step when one is due. The cycle also
 * counts a frame. Key presses are queued into the synchroniser while the dialog has the focus.
 * lines() rebuilds every text from the synchroniser's state at each drawing.
 */
#include "editor/testplay/NetworkTestDialog.h"

#include "editor/testplay/GameView.h"
#include "editor/testplay/protocol/Network.h"
#include "editor/ui/mouse.h"
#include "foundation/clock.h"
#include "foundation/font_text.h"
#include "runtime/ApplicationInstance.h"

#include <cstdio>

namespace qrv2 {

// Example: computer 3 named "ALPHA" with keys 32 and 273 down gives "ALPHA (LVK 3): 32 273 ". The
// name is cut to width minus the width of the id part.
std::string network_key_line(const Computer& computer, const InputState& record, TTF_Font* font,
                             int width)
{
    std::string id = " (LVK " + std::to_string(computer.id) + "): ";
    std::string line = shown_text(computer.name, font, width - text_width(id.c_str(), font)) + id;
    for (int code = 0; code < record.key_count(); ++code)
        if (record.is_down(code)) line += std::to_string(code) + " ";
    return line;
}

NetworkTestDialog::NetworkTestDialog(int x, int y, int w, int h, Network* network,
                                     TTF_Font* font, RunStatistics& run_statistics,
                                     std::unique_ptr<InputDevices> keys)
    : Dialog(x, y, w, h, font),
      synchronizer(std::make_unique<InputSynchronizer>(network, 0, nullptr, std::move(keys))),
      statistics(run_statistics),
      last_step(ui_ticks())
{
    add_button(20, h - 20, 80, 12, "BACK", back_id);
}

bool NetworkTestDialog::cycle(int screen_x, int screen_y)
{
    // A false from the pane, such as BACK, still lets the network and the step below run in this
    // cycle.
    bool open = Dialog::cycle(screen_x, screen_y);
    mark_dirty();
    // A failed network step ends the dialog even when it is still open.
    if (!synchronizer->network_step()) open = false;
    if (take_run_step(&last_step, statistics)) synchronizer->local_step();
    statistics.count_frame();
    return open;
}

bool NetworkTestDialog::event(const SDL_Event& event)
{
    if (focused_pane == this) synchronizer->queue_event(event);
    return true;
}

std::vector<PlacedLine> NetworkTestDialog::lines() const
{
    const InputSynchronizer& sync = *synchronizer;
    char text[128];
    if (sync.is_server()) {
        int active = 0;
        // Each active entry is added as 0 or 1, so three of four taking part prints "COMPUTERS:
        // 3/4".
        for (std::uint8_t taking_part : sync.active) active += taking_part;
        std::snprintf(text, sizeof text, "%i/%i SERVER, COMPUTERS: %i/%i", sync.next_cycle,
                      sync.last_cycle, active, sync.computer_count());
    } else {
        std::snprintf(text, sizeof text, "%i/%i CLIENT, STATE: %i", sync.next_cycle,
                      sync.last_cycle, sync.join_state);
    }
    // The session line goes at 10, 10 and the rates at the bottom right.
    std::vector<PlacedLine> out{{10, 10, text}};
    std::snprintf(text, sizeof text, "%i/%i", statistics.steps_per_second,
                  statistics.frames_per_second);
    out.push_back({w - 50, h - 10, text});
    // One line per computer of the session, in id order.
    for (int slot = 0; slot < sync.computer_count(); ++slot)
        if (const Computer* computer = sync.network->find_computer(sync.id_of_slot(slot)))
            out.push_back({10, 40 + 10 * slot,
                           network_key_line(*computer, *sync.latest[slot], font, w - 20)});
    // The two newest notices go above the BACK button.
    for (PlacedLine& line : notice_lines(sync, 10, h - 22, w - 10, 2, font)) out.push_back(line);
    return out;
}

void NetworkTestDialog::draw_content(SDL_Surface* surface, int origin_x, int origin_y,
                                     int content_width, int content_height)
{
    draw_frame_and_buttons(surface, origin_x, origin_y, content_width, content_height, nullptr);
    for (const PlacedLine& line : lines())
        draw_text(line.text.c_str(), font, 255, 255, 255, surface, line.x - origin_x,
                  line.y - origin_y);
}

}  // namespace qrv2
