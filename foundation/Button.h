// A labelled rectangle of the editor, owned by its pane. Only what the
// foundation's button drawing reads is here.
#pragma once

#include "foundation/text.h"

namespace qrv2 {

// A button owns its label (a text made with new[]).
class Button {
public:
    Button() = default;
    Button(int x, int y, int width, int height, const char* label)
        : x(x), y(y), width(width), height(height), label(copy_text(label))
    {
    }
    ~Button() { free_text(label); }
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    int x = 0;                // pixels, top left corner
    int y = 0;
    int width = 0;
    int height = 0;
    char* label = nullptr;    // owned, may be null
};

}  // namespace qrv2
