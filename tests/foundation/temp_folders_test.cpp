// The tests' temporary folders: a test program leaves none behind, whatever
// its death tests' and forked children do.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace qrv2::test {
namespace {

TEST(TempFolders, a_test_program_and_its_children_leave_no_folder_behind)
{
    TempDir outside;
    const pid_t child = fork();
    if (child == 0) {
        setenv("TMPDIR", outside.path().c_str(), 1);
        int nothing = open("/dev/null", O_WRONLY);
        if (nothing >= 0) dup2(nothing, 1), dup2(nothing, 2);
        execl(QRV2_TEMP_FOLDERS_CHILD, QRV2_TEMP_FOLDERS_CHILD, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a test of the child program failed";
    std::string left;
    for (const auto& entry : std::filesystem::directory_iterator(outside.path()))
        left += entry.path().filename().string() + " ";
    EXPECT_EQ(left, "");
}

}  // namespace
}  // namespace qrv2::test
