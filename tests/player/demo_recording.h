// The recorded input that plays the demo in its tests: Return on the title,
// then right along the floor over the low gem, a jump, and back left clear
// of the crawler.
#pragma once

#include <SDL/SDL.h>

#include <vector>

namespace qrv2::test {

// Keys held from a cycle on, until the next entry.
struct Held {
    int from;
    std::vector<int> keys;
};

inline const std::vector<Held> demo_recording = {
    {0, {}},           {10, {SDLK_RETURN}}, {11, {}},
    {40, {SDLK_RIGHT}}, {112, {SDLK_RIGHT, SDLK_SPACE}}, {118, {}},
    {160, {SDLK_LEFT}}, {220, {}},
};

}  // namespace qrv2::test
