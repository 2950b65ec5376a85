// The editor's interface font: how the program opens it, and the toolkit's
// tests with it, so that every pane and dialog shows the same letters.
#pragma once

#include "foundation/font_text.h"

namespace qrv2 {

// The size every pane and dialog draws its text at, points.
constexpr int interface_font_size = 10;

// Opens the TrueType file at path at the interface size, hinted for the
// one-bit rendering that the editor's texts use. Null when it cannot be
// opened.
inline TtfFontPtr open_interface_font(const char* path)
{
    return open_solid_font(path, interface_font_size);
}

}  // namespace qrv2
