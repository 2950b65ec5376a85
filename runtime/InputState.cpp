#include "runtime/InputState.h"

namespace qrv2 {

InputState::InputState()
{
    int count = SDL_WasInit(SDL_INIT_JOYSTICK) ? SDL_NumJoysticks() : 0;
    for (int j = 0; j < count; ++j) joysticks.push_back(SDL_JoystickOpen(j));
    int keys = first_joystick_key + keys_per_joystick * count;
    current_keys.assign(keys, 0);
    previous_keys.assign(keys, 0);
}

InputState::~InputState()
{
    for (SDL_Joystick* joystick : joysticks)
        if (joystick) SDL_JoystickClose(joystick);
}

}  // namespace qrv2
