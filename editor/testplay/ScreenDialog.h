// The screen set-up of a test run: resolution, rendering, the MSG and FPS
// switches, which players get a viewport and each viewport's zoom, with a
// scaled preview. Its layout also serves the launcher before every run.
#pragma once

#include "editor/ui/CheckListBox.h"
#include "editor/ui/Dialog.h"
#include "foundation/List.h"

#include <memory>

namespace qrv2 {

struct Player;

// Built, run and deleted by the launcher. Everything it changes lives
// outside it and is changed in place at once, so CANCEL undoes nothing.
// Owns its player lines and its player list box.
class ScreenDialog : public Dialog {
public:
    // Button ids
    static constexpr int accept_id = 1;
    static constexpr int cancel_id = 2;
    static constexpr int resolution_id = 3;
    static constexpr int render_id = 4;
    static constexpr int msg_id = 5;
    static constexpr int fps_id = 6;

    // players, run_width, run_height, hardware, msg and fps are the
    // caller's and outlive the dialog. Marks the players that have a
    // viewport now and lays the viewports out; with debug on, a run screen
    // narrower than 640 becomes 640 x 480.
    ScreenDialog(int x, int y, int w, int h, List<Player>* players, int* run_width,
                 int* run_height, int* hardware, bool* msg, bool* fps, bool debug,
                 TTF_Font* font);
    ~ScreenDialog() override;

    // Every player anew: the marked ones get rows of viewports (the lower
    // rows the fuller ones), zoom 1; the others width 0.
    void layout_viewports();

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    // The player's viewport scaled into the preview area, content pixels.
    SDL_Rect preview_rect(const Player& player) const;

    List<char> player_lines;              // owned: "%i - %s" per player
    List<Player>* players;                // not owned
    int* run_width;                       // not owned
    int* run_height;
    int* hardware;                        // 0 or 1
    bool* msg;
    bool* fps;
    bool debug;                           // a debugging run: other resolutions and layout
    std::unique_ptr<CheckListBox> player_list;
};

// The zoom steps of the preview: 0.125 apart up to 2.0, 0.5 above, from
// 0.125 to 8.0.
float zoom_in(float zoom);
float zoom_out(float zoom);

}  // namespace qrv2
