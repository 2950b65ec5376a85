// The tests' temporary folders: a test program leaves none behind, whatever
// its death tests' and forked children do.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace qrv2::test {
namespace {

// Runs the child program with TMPDIR on a folder of its own and the
// environment given; answers its exit status (-1: no exit) and what it left.
int run_child(const std::vector<std::string>& arguments, const char* fault, std::string* left)
{
    TempDir outside;
    const pid_t child = fork();
    if (child == 0) {
        setenv("TMPDIR", outside.path().c_str(), 1);
        if (fault) setenv("QRV2_TEMP_FOLDERS_FAULT", fault, 1);
        int nothing = open("/dev/null", O_WRONLY);
        if (nothing >= 0) dup2(nothing, 1), dup2(nothing, 2);
        std::vector<char*> argv{const_cast<char*>(QRV2_TEMP_FOLDERS_CHILD)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(QRV2_TEMP_FOLDERS_CHILD, argv.data());
        _exit(127);
    }
    int status = -1;
    if (waitpid(child, &status, 0) != child) return -1;
    for (const auto& entry : std::filesystem::directory_iterator(outside.path()))
        *left += entry.path().filename().string() + " ";
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TempFolders, a_test_program_and_its_children_leave_no_folder_behind)
{
    std::string left;
    EXPECT_EQ(run_child({}, nullptr, &left), 0) << "a test of the child program failed";
    EXPECT_EQ(left, "");
}

#if defined(__SANITIZE_ADDRESS__)
TEST(TempFolders, a_test_program_that_a_sanitizer_ends_leaves_no_folder_behind)
{
    std::string left;
    EXPECT_NE(run_child({"--gtest_filter=TempFolders.a_program_that_a_sanitizer_ends"}, "2", &left), 0);
    EXPECT_EQ(left, "");
}
#endif

}  // namespace
}  // namespace qrv2::test
