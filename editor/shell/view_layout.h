// Where the panes and separator lines of each view lie on a screen, and the
// orders in which a view's panes are stepped, given events and painted: one
// pure description that the Application's step, event and frame all use.
#pragma once

#include "editor/shell/PaneMakers.h"

#include <SDL/SDL.h>

#include <vector>

namespace qrv2 {

class Application;
enum class ViewMode : int;

struct PanePlace {
    PaneSlot slot;
    SDL_Rect rect;  // screen x, y, width, height
};

struct SeparatorLine {
    int x1, y1, x2, y2;
};

struct ViewLayout {
    std::vector<PanePlace> panes;      // in paint order
    std::vector<SeparatorLine> lines;
    bool lines_first = false;          // painted before the panes (else after)
    bool has_tabs = false;             // the OBJECT tabs, painted after the panes
};

// The view's layout on a width by height screen from the Application's
// splits (and, in the OBJECT view, which of its two lists is shown).
ViewLayout view_layout(const Application& app, ViewMode view, int width, int height);

// The view's panes in step order and in event order.
std::vector<PaneSlot> step_order(const Application& app, ViewMode view);
std::vector<PaneSlot> event_order(const Application& app, ViewMode view);

}  // namespace qrv2
