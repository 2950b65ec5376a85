// The strip above the GRABBER view's image: the grid buttons, the grid in
// use and the snapped mouse position.
#pragma once

#include "editor/ui/Pane.h"

namespace qrv2 {

class Application;
class GrabberCanvas;

// The grid's name as the bar shows it: "16x16", or the custom "24x8".
const char* grab_grid_label(const Application& app, char* buffer, int size);

// Owned by the Application, which also holds the GrabberCanvas whose
// cursor it shows (the grabber_canvas slot holds one whenever a bar is
// made).
class GrabberGridBar : public Pane {
public:
    GrabberGridBar(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    // The buttons' extent, and tall enough for the read-out's line of text
    // at y 4: a font taller than the buttons would otherwise be cut.
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    // False for both buttons: one press is all the bar takes in a step.
    bool button(int id) override;

    Application* app;  // not owned

private:
    const GrabberCanvas& canvas() const;
    void custom_grid();
};

}  // namespace qrv2
