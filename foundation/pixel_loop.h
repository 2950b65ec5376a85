// The mark of a function that walks every pixel of a surface.
#pragma once

// Loading a game walks every pixel of every tile several times. The game
// file fuzzer gains nothing from coverage feedback on each pixel's compares
// (the pixels come from images, not from its input), yet paid for it in
// most of its time; its sanitizers still check every access.
#if defined(__clang__)
#define QRV2_PIXEL_LOOP __attribute__((no_sanitize("coverage")))
#else
#define QRV2_PIXEL_LOOP
#endif
