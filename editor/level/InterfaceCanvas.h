// The INTERFACE view's editing area: the current interface at its real size
// in a white frame, edited on the current plane with the mouse in the ERASE,
// REGION, MODIFY and DRAG modes, with a highlight and a coordinate read-out.
#pragma once

#include "editor/level/plane_views.h"
#include "editor/ui/Pane.h"

#include <string>

namespace qrv2 {

class Application;
class Interface;
class ObjectPlacement;
class ObjectType;
class Tile;
class TilePlacement;

// What lies under a point of an interface plane, and its box.
struct InterfaceItem : PixelBox {
    ObjectPlacement* object = nullptr;  // one of the two, or neither
    TilePlacement* tile = nullptr;
};

// The topmost placement of the plane whose box (both edges included) holds
// the point: objects first, by placement_box with the mode's rule; for
// ERASE then the tiles.
InterfaceItem item_at(const Interface& ui, int plane, int x, int y, PickRule rule);

// Built once by the Application; owns nothing but its read-out. Edits the
// Application's current interface on the plane of its interface_editing,
// only while that plane is counted by the interface.
class InterfaceCanvas : public Pane {
public:
    InterfaceCanvas(int x, int y, int w, int h, Application* app, TTF_Font* font);

    bool cycle(int screen_x, int screen_y) override;  // always true
    // Arrows scroll by 16 pixels, page keys by 256, while focused.
    bool event(const SDL_Event& event) override;
    void content_size(int* width, int* height) override;
    void draw_content(SDL_Surface* cache, int origin_x, int origin_y, int content_width,
                      int content_height) override;

    Application* app;    // not owned
    int anchored = 0;    // 1 from a REGION anchor to the first sample without buttons
    int mark_x = -1;     // interface pixels; -1, -1 = nothing highlighted
    int mark_y = -1;
    int mark_x2 = 0;     // the far corner of a REGION rectangle
    int mark_y2 = 0;
    std::string readout; // at most 79 characters; empty = none
    int item_w = 0;      // the highlighted item's size, 0 = none
    int item_h = 0;

private:
    void clear_marks();
    void highlight(const InterfaceItem& item);
    void erase(int mx, int my);
    void modify(int mx, int my);
    void region(int mx, int my);
    void drag(int mx, int my);
    // The palette's item size; 0, 0 when there is nothing to place.
    void palette_item_size(int* w, int* h) const;
    // The dragged placement while it still lies on the edited plane; else
    // it is forgotten and null.
    ObjectPlacement* dragged();
};

}  // namespace qrv2
