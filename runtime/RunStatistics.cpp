/*
 * Counts steps and, once more than 1000 ticks separate now from second_start, publishes both
 * counts and restarts them.
 */
#include "runtime/RunStatistics.h"

namespace qrv2 {

void RunStatistics::count_step(Uint32 now)
{
    ++steps_this_second;
    if (now - second_start > 1000) {
        second_start = now;
        steps_per_second = steps_this_second;
        frames_per_second = frames_this_second;
        steps_this_second = 0;
        frames_this_second = 0;
    }
}

}  // namespace qrv2
