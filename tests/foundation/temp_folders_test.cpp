// The tests' temporary folders: a test program leaves none behind, whatever
// its death tests' and forked children do.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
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

// A sanitizer that ends the child program with a report, and whether this
// build has it: the undefined-behaviour sanitizer sets no macro, so its
// runtime is looked for.
struct SanitizerEnd {
    const char* name;
    bool (*built_in)();
    const char* child_test;
    const char* fault;  // an index past the end, a shift past an int's width
};

bool address_sanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

bool undefined_behaviour_sanitizer() { return dlsym(RTLD_DEFAULT, "__ubsan_handle_shift_out_of_bounds"); }

void PrintTo(const SanitizerEnd& end, std::ostream* out) { *out << end.name; }

class TempFoldersEndedBySanitizer : public testing::TestWithParam<SanitizerEnd> {};

TEST_P(TempFoldersEndedBySanitizer, leave_no_folder_behind)
{
    const SanitizerEnd& end = GetParam();
    if (!end.built_in()) GTEST_SKIP() << "built without the " << end.name << " sanitizer";
    std::string left;
    EXPECT_NE(run_child({std::string("--gtest_filter=TempFolders.") + end.child_test}, end.fault, &left), 0)
        << "the sanitizer let the child go on";
    EXPECT_EQ(left, "");
}

INSTANTIATE_TEST_SUITE_P(
    Sanitizers, TempFoldersEndedBySanitizer,
    testing::Values(
        SanitizerEnd{"address", address_sanitizer, "a_program_that_the_address_sanitizer_ends", "2"},
        SanitizerEnd{"undefined_behaviour", undefined_behaviour_sanitizer,
                     "a_program_that_the_undefined_behaviour_sanitizer_ends", "40"}),
    [](const testing::TestParamInfo<SanitizerEnd>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qrv2::test
