// The GRABBER view's image, on which two clicks on a grid pick the
// rectangle of a new bitmap, or of the bitmap being grabbed again.
#pragma once

#include "editor/ui/Pane.h"

namespace qrv2 {

class Application;

// The grid in use: its index 0 to 5 gives 1 to 32 pixels, -1 the custom
// width and height; each at least 1.
void grab_grid_size(const Application& app, int* width, int* height);

// Owned by the Application; the image is the Application's grab_image.
// Image coordinates are content coordinates minus 1.
class GrabberCanvas : public Pane {
public:
    GrabberCanvas(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int) override { return true; }

    // The snapped cursor lies on the image, its right and bottom edges
    // included.
    bool is_cursor_on_image() const;

    Application* app;  // not owned
    int first_x = 0;   // the rectangle's first corner, image pixels
    int first_y = 0;
    int cursor_x = -1; // snapped mouse, image pixels; -1, -1 off the image
    int cursor_y = -1;

private:
    void grab();
};

}  // namespace qrv2
