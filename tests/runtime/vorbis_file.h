// OGG Vorbis tracks that the music tests encode for themselves (libvorbis),
// for the decoder that ends its streams with an empty decode.
#pragma once

#include <SDL/SDL.h>

#include <string>
#include <vector>

namespace qrv2::test {

// The bytes of an OGG Vorbis file of 16-bit stereo at 44100 Hz; samples
// interleave left and right. Lossy: decoding gives them back only roughly.
std::string stereo_ogg(const std::vector<Sint16>& samples);

}  // namespace qrv2::test
