// The editor's interface font: how the program opens it, and the toolkit's
// tests with it, so that every pane and dialog shows the same letters.
#pragma once

#include <SDL/SDL_ttf.h>

#include <memory>

namespace qrv2 {

// The size every pane and dialog draws its text at, points.
constexpr int interface_font_size = 10;

// Closes an owned TrueType font through SDL_ttf.
struct TtfFontClose {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
// An owned TrueType font; it must go before TTF_Quit.
using TtfFontPtr = std::unique_ptr<TTF_Font, TtfFontClose>;

// Opens the TrueType file at path at the interface size, hinted for the
// one-bit rendering that the editor's texts use. Null when it cannot be
// opened.
TtfFontPtr open_interface_font(const char* path);

}  // namespace qrv2
