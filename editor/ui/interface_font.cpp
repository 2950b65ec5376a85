#include "editor/ui/interface_font.h"

namespace qrv2 {

TtfFontPtr open_interface_font(const char* path)
{
    TtfFontPtr font(TTF_OpenFont(path, interface_font_size));
    // The default hinting serves smoothed glyphs; cut to one bit at this
    // size it merges the stems of narrow letters, and m reads as n.
    if (font) TTF_SetFontHinting(font.get(), TTF_HINTING_MONO);
    return font;
}

}  // namespace qrv2
