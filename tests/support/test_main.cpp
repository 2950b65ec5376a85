// The one main of every test program: SDL must never need a display or a
// sound card, so its dummy drivers are chosen before anything starts it.
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <cstring>

// The sanitizers' settings, whether the tests run from ctest or alone: stop
// at the first fault, and pass over the leaks inside system libraries that
// the one suppression file lists. In a build without sanitizers nothing
// reads them.
#define QRV2_ASAN_OPTIONS "halt_on_error=1:detect_leaks=1"
#define QRV2_UBSAN_OPTIONS "halt_on_error=1:print_stacktrace=1"
#define QRV2_LSAN_OPTIONS "suppressions=" QRV2_LSAN_SUPPRESSIONS ":print_suppressions=0"

extern "C" const char* __asan_default_options() { return QRV2_ASAN_OPTIONS; }
extern "C" const char* __ubsan_default_options() { return QRV2_UBSAN_OPTIONS; }
extern "C" const char* __lsan_default_options() { return QRV2_LSAN_OPTIONS; }

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The programs that tests start (the engine, the editor, network peers)
    // inherit the same settings; one given from outside stays.
    setenv("ASAN_OPTIONS", QRV2_ASAN_OPTIONS, 0);
    setenv("UBSAN_OPTIONS", QRV2_UBSAN_OPTIONS, 0);
    setenv("LSAN_OPTIONS", QRV2_LSAN_OPTIONS, 0);
    bool death_test_child = false;
    for (int i = 1; i < argc; ++i)
        death_test_child |= std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0;
    qrv2::test::hold_temporary_folders(death_test_child);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
