// Test support for the animation editor: animations written in the game
// file's text form, and an Application whose game has a sample "jump".
#pragma once

#include "model/records/Animation.h"
#include "model/records/Sample.h"
#include "tests/editor/shell/shell_fixture.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace qrv2::test {

// The animation of one line of text (the game file's form), its samples
// named among the game's.
inline std::unique_ptr<Animation> parse_animation(const std::string& text, const Game* game)
{
    std::FILE* file = std::tmpfile();
    std::fputs(text.c_str(), file);
    std::rewind(file);
    auto animation = std::make_unique<Animation>();
    const bool read = animation->load(file, game);
    std::fclose(file);
    EXPECT_TRUE(read) << text;
    return animation;
}

inline std::string animation_text(const Animation& animation)
{
    std::string out;
    animation.write_text(out);
    return out;
}

// A frame of the text form: bitmap, no offsets, no sample, volume 100.
inline std::string frame_text(int tile) { return std::to_string(tile) + " 0 0 \"\" 100"; }

class AnimationTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
        jump = new Sample("jump", "no_such_file.wav");
        app->game->samples.append(jump);
    }

    std::unique_ptr<Animation> parse(const std::string& text)
    {
        return parse_animation(text, app->game.get());
    }

    // A press and release of a mouse button at content point (cx, cy) of a
    // pane at its own place, after a draw that settles its scrolling (a
    // pane whose content fits is not scrolled while it steps).
    void click(Pane& pane, int cx, int cy, Uint8 button = SDL_BUTTON_LMASK)
    {
        pane.draw(screen, pane.x, pane.y, pane.w, pane.h);
        const int sx = pane.x + cx - std::max(pane.scroll_x, 0);
        const int sy = pane.y + cy - std::max(pane.scroll_y, 0);
        run_step(pane, mouse, sx, sy, 0, screen);
        run_step(pane, mouse, sx, sy, button, screen);
        run_step(pane, mouse, sx, sy, 0, screen);
    }

    Sample* jump = nullptr;  // the game's
};

}  // namespace qrv2::test
