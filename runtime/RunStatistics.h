// The steps and frames per second of a program's loops.
#pragma once

#include <SDL/SDL.h>

namespace qrv2 {

// The counters of steps and frames per second that a program's loops
// update and its frame-rate lines show: one set per program, made by its
// main and handed to each loop, which continues its seconds. Main thread
// only.
struct RunStatistics {
    int steps_this_second = 0;
    int frames_this_second = 0;
    int steps_per_second = 0;   // of the last full second
    int frames_per_second = 0;
    Uint32 second_start = 0;    // SDL ticks at which the current second began

    // Counts a step at now (SDL ticks); more than 1000 ms after
    // second_start the second rolls over.
    void count_step(Uint32 now);
    void count_frame() { ++frames_this_second; }
};

}  // namespace qrv2
