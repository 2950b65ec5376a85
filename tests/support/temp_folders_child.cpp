// A test program that leaves its temporary folders in every way a test can:
// started by the foundation tests with TMPDIR on a folder of their own, which
// must be empty once it has ended.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace qrv2::test {
namespace {

// Runs in a forked child, which ends by _exit or, running the program's exit
// handlers and static destructors, by exit; answers its exit status.
template <class Body>
int in_forked_child(Body body, bool by_exit)
{
    const pid_t child = fork();
    if (child == 0) {
        body();
        if (by_exit) std::exit(0);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TempFoldersDeathTest, children_that_end_early_leave_their_folders)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The child runs the whole test again, this folder included.
    TempDir dir;
    dir.write("kept.txt", "x");
    EXPECT_EXIT(
        {
            TempDir inside;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            TempDir inside;
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_DEATH(
        {
            TempDir inside;
            std::abort();
        },
        "");
}

TEST(TempFolders, forked_children_neither_remove_nor_keep_folders)
{
    // Made by this process before the children: a child that ends by exit
    // destroys its copy of it, as it runs the run folder's exit handler.
    static TempDir programs;
    const char* run = std::getenv("TMPDIR");
    ASSERT_NE(run, nullptr);
    for (bool by_exit : {false, true}) {
        SCOPED_TRACE(by_exit ? "children ending by exit" : "children ending by _exit");
        std::optional<TempDir> parents;
        parents.emplace();
        const std::string path = parents->path();
        EXPECT_EQ(in_forked_child([] { TempDir own; }, by_exit), 0);
        EXPECT_EQ(in_forked_child([] { static TempDir left; }, by_exit), 0);
        // A child that unwinds its copy of the parent's folder leaves it be.
        EXPECT_EQ(in_forked_child([&] { parents.reset(); }, by_exit), 0);
        EXPECT_TRUE(std::filesystem::is_directory(path));
        EXPECT_TRUE(std::filesystem::is_directory(programs.path()));
        EXPECT_TRUE(std::filesystem::is_directory(run));
    }
}

// Only when asked, each with the number its fault needs: the program itself
// ended by a sanitizer's report. Neither checks anything, so that a child
// the sanitizer lets go on ends with 0.
TEST(TempFolders, a_program_that_the_address_sanitizer_ends)
{
    const char* past = std::getenv("QRV2_TEMP_FOLDERS_FAULT");
    if (!past) GTEST_SKIP();
    TempDir dir;
    dir.write("kept.txt", "x");
    std::unique_ptr<int[]> two(new int[2]{});
    volatile int read = two[std::atoi(past)];
    (void)read;
}

TEST(TempFolders, a_program_that_the_undefined_behaviour_sanitizer_ends)
{
    const char* width = std::getenv("QRV2_TEMP_FOLDERS_FAULT");
    if (!width) GTEST_SKIP();
    TempDir dir;
    dir.write("kept.txt", "x");
    volatile int shifted = 1 << std::atoi(width);
    (void)shifted;
}

}  // namespace
}  // namespace qrv2::test
