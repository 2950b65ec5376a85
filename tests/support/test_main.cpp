// The one main of every test program: SDL must never need a display or a
// sound card, so its dummy drivers are chosen before anything starts it.
#include <gtest/gtest.h>

#include <cstdlib>

// The leaks inside system libraries that LeakSanitizer passes over, whether
// the tests run from ctest or alone: ctest hands a test only the first
// variable of its environment list.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" QRV2_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
