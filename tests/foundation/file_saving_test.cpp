#include "foundation/file_saving.h"

#include "tests/support/TempDir.h"
#include "tests/support/file_limits.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace qrv2 {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Saves path with text through a temporary file; whether it was saved.
bool save(const std::string& path, const char* text)
{
    std::string temp;
    std::FILE* file = open_replacement(path, &temp);
    if (!file) return false;
    return finish_replacement(file, temp, path, std::fputs(text, file) >= 0);
}

// A process that began a save of path and was killed before it ended: its
// temporary file stays behind. Answers the file's name.
std::string killed_save(const std::string& path)
{
    int report[2];
    if (pipe(report) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        std::string temp;
        std::FILE* file = open_replacement(path, &temp);
        if (file) std::fputs("half a save", file);
        if (file) std::fflush(file);
        const std::string name = fs::path(temp).filename().string();
        if (write(report[1], name.data(), name.size()) < 0) _exit(1);
        _exit(0);  // as a kill: no close, no rename, no removal
    }
    close(report[1]);
    char name[256] = {};
    ssize_t got = 0;
    for (ssize_t n; (n = read(report[0], name + got, 200)) > 0;) got += n;
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return name;
}

// A process number that no running process has: that of a child that ended.
pid_t ended_process()
{
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

// A killed program leaves its temporary file behind; the next save of the
// same file removes it, while the files of saves still under way (on this
// computer or another that shares the folder) and every other file stay.
TEST(FileSaving, a_save_removes_what_killed_saves_of_its_file_left_and_nothing_else)
{
    TempDir dir;
    const std::string path = dir.write("default.rpl", "old run\n");
    const std::string killed = killed_save(path);
    ASSERT_FALSE(killed.empty());
    ASSERT_TRUE(fs::exists(dir.file(killed)));
    const std::string gone = "default.rpl.tmp-" + std::to_string(ended_process()) + "-";
    const std::string mine = "default.rpl.tmp-" + std::to_string(getpid()) + "-";
    const std::string target = dir.write("target.txt", "kept\n");
    struct Case {
        const char* name;
        std::string file;
        bool removed;
    };
    const Case cases[] = {
        {"the leftover of a killed save", killed, true},
        {"a leftover of an ended process", gone + "Ab3dE9", true},
        {"a save of this process that has not locked its file yet", mine + "Ab3dE9", false},
        {"a save on another computer, which holds the lock", gone + "Locked", false},
        {"another file's leftover", "other.rpl.tmp-" + std::to_string(ended_process()) + "-Ab3dE9",
         false},
        {"a name too short", gone + "Ab3dE", false},
        {"a name without a process", "default.rpl.tmp-x-Ab3dE9", false},
        {"another user's leftover", gone + "Nobody", false},
        {"a link named like a leftover", gone + "Linked", false},
    };
    for (const Case& c : cases) {
        if (c.file == killed) continue;
        if (c.file == gone + "Linked") fs::create_symlink(target, dir.file(c.file));
        else dir.write(c.file, "a leftover\n");
    }
    ASSERT_EQ(chown(dir.file(gone + "Nobody").c_str(), 65534, 65534) == 0, geteuid() == 0);
    const int held = open(dir.file(gone + "Locked").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    ASSERT_TRUE(save(path, "new run\n"));
    close(held);
    EXPECT_EQ(TempDir::read(path), "new run\n");
    EXPECT_EQ(TempDir::read(target), "kept\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file == gone + "Nobody" && geteuid() != 0) continue;  // then this user's own
        EXPECT_EQ(fs::exists(fs::symlink_status(dir.file(c.file))), !c.removed);
    }
}

// Saved by a user who may set it, a replaced file keeps its group (a member
// of the group, or root); saved by one who may not, the save goes on all
// the same.
TEST(FileSaving, a_replaced_file_keeps_its_group_where_the_user_may_set_it)
{
    gid_t other = 12345;
    if (geteuid() != 0) {
        gid_t groups[256];
        gid_t* const end = groups + std::max(getgroups(256, groups), 0);
        gid_t* const found = std::find_if(groups, end, [](gid_t g) { return g != getegid(); });
        if (found == end) GTEST_SKIP() << "this user may set no group but its own";
        other = *found;
    }
    TempDir dir;
    const std::string path = dir.write("game.qv2", "old\n");
    ASSERT_EQ(chown(path.c_str(), static_cast<uid_t>(-1), other), 0);
    ASSERT_EQ(chmod(path.c_str(), 0664), 0);
    ASSERT_TRUE(save(path, "new\n"));
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_gid, other);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(TempDir::read(path), "new\n");

    if (geteuid() != 0) return;
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    fs::permissions(dir.path(), fs::perms::all);
    bool saved;
    {
        test::AsAnotherUser nobody;
        ASSERT_TRUE(nobody.ok());
        saved = save(path, "nobody's\n");
    }
    EXPECT_TRUE(saved);
    EXPECT_EQ(TempDir::read(path), "nobody's\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"game.qv2"});
}

}  // namespace
}  // namespace qrv2
