// The ROOM view's control pane: the current room's planes with their
// visibility ticks and its size, the canvas's plane, mode and grid, and the
// plane operations (clear, copy, paste once or as a pattern, move, settings,
// test play).
#pragma once

#include "editor/ui/CheckListBox.h"
#include "editor/ui/Pane.h"
#include "foundation/List.h"

#include <memory>

namespace qrv2 {

class Application;

// Built by the Application for the ROOM view. Owns its plane list; the ticks
// belong to plane indexes, so a switch of room keeps those both rooms have.
class RoomEditPanel : public Pane {
public:
    RoomEditPanel(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;
    bool button(int id) override;

    // Whether the canvas shows the plane: its line exists and is ticked.
    bool is_plane_visible(int plane) const { return plane_list->is_marked_at(plane); }

    Application* app;                          // not owned
    List<char> plane_names;                    // owning, "Plane %i" per plane
    // Declared after the names it shows, so it goes first.
    std::unique_ptr<CheckListBox> plane_list;  // at (4, 4), 80 by 60

private:
    void enter_size(const char* title, int* size);
    void paste();
};

}  // namespace qrv2
