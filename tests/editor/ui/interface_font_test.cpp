#include "editor/ui/interface_font.h"

#include "foundation/font_text.h"
#include "tests/editor/ui/ui_fixture.h"

#include <algorithm>

namespace qrv2::test {
namespace {

using InterfaceFont = UiTest;

// The most separate runs of lit pixels that any row of the text shows, as
// the editor draws it: a letter's vertical stems, read across its middle.
int most_runs_in_a_row(const char* text, TTF_Font* font)
{
    SurfacePtr surface(SDL_CreateRGBSurface(0, 40, 30, 32, 0xFF0000, 0xFF00, 0xFF, 0));
    draw_text(text, font, 255, 255, 255, surface.get(), 2, 2);
    int most = 0;
    for (int y = 0; y < surface->h; ++y) {
        int runs = 0;
        bool lit_before = false;
        for (int x = 0; x < surface->w; ++x) {
            const bool lit = (get_pixel(surface.get(), x, y) & 0xFFFFFF) != 0;
            if (lit && !lit_before) ++runs;
            lit_before = lit;
        }
        most = std::max(most, runs);
    }
    return most;
}

// The interface font as the editor opens it: "mygame.qv2" once read
// "nygame.qv2" in every list, the stems of m run together.
TEST_F(InterfaceFont, m_shows_three_stems_and_n_two)
{
    const struct {
        const char* letter;
        int stems;
    } cases[] = {{"m", 3}, {"n", 2}, {"u", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(most_runs_in_a_row(c.letter, font), c.stems);
    }
}

}  // namespace
}  // namespace qrv2::test
