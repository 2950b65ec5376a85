// Input devices whose keyboard the caller holds byte by byte, for the tests
// and benchmarks that drive player characters without SDL's keyboard.
#pragma once

#include "runtime/InputState.h"

#include <SDL/SDL.h>

#include <cstdint>

namespace qrv2::test {

// No joysticks; set the bytes of the held keys, then poll the input state.
class HeldKeys final : public InputDevices {
public:
    int joystick_count() const override { return 0; }
    const std::uint8_t* keyboard(int* count) override
    {
        *count = SDLK_LAST;
        return bytes;
    }
    void update_joysticks() override {}
    int axis(int, int) override { return 0; }
    int button_count(int) override { return 0; }
    int button(int, int) override { return 0; }

    // Holds exactly the keys of codes (SDL key symbols below SDLK_LAST).
    template <class Codes>
    void hold(const Codes& codes)
    {
        for (std::uint8_t& byte : bytes) byte = 0;
        for (int code : codes) bytes[code] = 1;
    }

    std::uint8_t bytes[SDLK_LAST] = {};
};

}  // namespace qrv2::test
