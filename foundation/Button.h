// A labelled rectangle of the editor, owned by its pane, whose press the pane
// turns into a call of its own button operation.
#pragma once

#include "foundation/text.h"

namespace qrv2 {

// A button owns its label (a text made with new[]).
class Button {
public:
    Button() = default;
    Button(int x, int y, int width, int height, const char* label, int id = 0)
        : x(x), y(y), width(width), height(height), label(copy_text(label)), id(id)
    {
    }
    ~Button() { free_text(label); }
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    // Visibility; the owner marks its pane dirty when it wants the change seen
    void show() { visible = true; }
    void hide() { visible = false; }

    int x = 0;                // pixels, top left corner in the pane's content
    int y = 0;
    int width = 0;
    int height = 0;
    char* label = nullptr;    // owned, may be null
    int id = 0;               // handed to the pane's button operation
    bool visible = true;      // invisible buttons are neither drawn, measured nor pressed
    bool hover = false;       // the mouse was over it at the last cycle
};

}  // namespace qrv2
