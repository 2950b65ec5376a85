// Sounds that the sound and music tests make for themselves, and the audio
// device and decoder they play on.
#pragma once

#include "runtime/sound.h"

#include <SDL/SDL.h>
#include <SDL/SDL_sound.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qrv2::test {

// A WAV file of 16-bit stereo at 44100 Hz, the mixer's own format, so that
// decoding hands the samples back unchanged; samples interleave left and
// right.
inline std::string stereo_wav(const std::vector<Sint16>& samples)
{
    std::string bytes;
    auto put = [&](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    put(36 + data, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(2, 2);  // stereo
    put(44100, 4);
    put(44100 * 4, 4);
    put(4, 2);
    put(16, 2);
    bytes += "data";
    put(data, 4);
    for (Sint16 sample : samples) put(static_cast<std::uint16_t>(sample), 2);
    return bytes;
}

// frames frames of one value on both sides.
inline std::vector<Sint16> constant_frames(int frames, Sint16 value)
{
    return std::vector<Sint16>(static_cast<size_t>(frames) * 2, value);
}

// The music decoder, for tests that call the hook themselves.
class MusicDecoder {
public:
    MusicDecoder() { Sound_Init(); }
    ~MusicDecoder() { Sound_Quit(); }
    MusicDecoder(const MusicDecoder&) = delete;
    MusicDecoder& operator=(const MusicDecoder&) = delete;
};

// SDL's audio subsystem with the device opened as the programs open it (on
// whatever driver SDL_AUDIODRIVER names); closed when the guard ends.
class OpenAudio {
public:
    OpenAudio()
    {
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        opened = open_audio();
    }
    ~OpenAudio()
    {
        if (opened) close_audio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    OpenAudio(const OpenAudio&) = delete;
    OpenAudio& operator=(const OpenAudio&) = delete;

    bool opened = false;
};

}  // namespace qrv2::test
