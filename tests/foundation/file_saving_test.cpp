#include "foundation/file_saving.h"

#include "tests/support/TempDir.h"
#include "tests/support/file_limits.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

// Whether a save's file is locked at the moment it gets its name: another
// computer's clean-up takes an unlocked one for a killed save's leftover.
// Every rename of this program passes here; only those made while
// watching are looked at.
namespace {

struct RenameWatch {
    bool on = false;
    int renames = 0;
    int unlocked = 0;  // renames of a file that nobody held locked
} rename_watch;

void note_rename(const char* from)
{
    if (!rename_watch.on) return;
    ++rename_watch.renames;
    const int fd = open(from, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) ++rename_watch.unlocked;
    close(fd);
}

template <class Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept
{
    note_rename(from);
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

extern "C" int renameat2(int from_folder, const char* from, int to_folder, const char* to,
                         unsigned flags) noexcept
{
    note_rename(from);
    static const auto next =
        real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return next(from_folder, from, to_folder, to, flags);
}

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
    std::string name;
    char part[256];
    for (ssize_t n; (n = read(report[0], part, sizeof part)) > 0;) name.append(part, n);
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

// Makes path's last write hours ago, without following a link.
void age(const std::string& path, int hours)
{
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= hours * 60 * 60;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A killed program leaves its temporary file behind; the next save of the
// same file removes it once it is an hour old, while the files of saves
// still under way (on this computer, or on another that shares the folder,
// whose process numbers mean nothing here) and every other file stay.
TEST(FileSaving, a_save_removes_what_killed_saves_of_its_file_left_and_nothing_else)
{
    TempDir dir;
    const std::string path = dir.write("default.rpl", "old run\n");
    const std::string killed = killed_save(path);
    const std::string killed_young = killed_save(path);
    ASSERT_FALSE(killed.empty());
    ASSERT_TRUE(fs::exists(dir.file(killed)));
    ASSERT_TRUE(fs::exists(dir.file(killed_young)));
    const std::string gone = "default.rpl.tmp-" + std::to_string(ended_process()) + "-";
    const std::string mine = "default.rpl.tmp-" + std::to_string(getpid()) + "-";
    const std::string target = dir.write("target.txt", "kept\n");
    struct Case {
        const char* name;
        std::string file;
        bool old;  // last written two hours ago
        bool removed;
    };
    const Case cases[] = {
        {"the leftover of a killed save", killed, true, true},
        {"the young leftover of a killed save", killed_young, false, false},
        {"a leftover of an ended process", gone + "Ab3dE9", true, true},
        {"a save on another computer that has not locked its file yet", gone + "Young1", false,
         false},
        {"a save of this process that has not locked its file yet", mine + "Ab3dE9", true, false},
        {"a save on another computer, which holds the lock", gone + "Locked", true, false},
        {"another file's leftover",
         "other.rpl.tmp-" + std::to_string(ended_process()) + "-Ab3dE9", true, false},
        {"a name too short", gone + "Ab3dE", true, false},
        {"a name without a process", "default.rpl.tmp-x-Ab3dE9", true, false},
        {"another user's leftover", gone + "Nobody", true, false},
        {"a link named like a leftover", gone + "Linked", true, false},
    };
    for (const Case& c : cases) {
        if (c.file == gone + "Linked") fs::create_symlink(target, dir.file(c.file));
        else if (c.file != killed && c.file != killed_young) dir.write(c.file, "a leftover\n");
        if (c.old) age(dir.file(c.file), 2);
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

// Closing a save's file drops its lock; were it closed before it has its
// name, another computer's clean-up could remove it in between, and the
// save would fail after writing everything.
TEST(FileSaving, a_save_holds_its_file_locked_until_the_file_has_its_name)
{
    TempDir dir;
    const std::string replaced = dir.write("replaced.qv2", "old\n");
    for (const ExistingTarget existing : {ExistingTarget::replace, ExistingTarget::keep}) {
        const std::string path =
            existing == ExistingTarget::replace ? replaced : dir.file("made.qv2");
        SCOPED_TRACE(path);
        std::string temp;
        std::FILE* file = open_replacement(path, &temp);
        ASSERT_NE(file, nullptr);
        std::fputs("new\n", file);
        rename_watch = RenameWatch{true};
        const bool saved = finish_replacement(file, temp, path, true, existing);
        const RenameWatch seen = rename_watch;
        rename_watch = RenameWatch{};
        EXPECT_TRUE(saved);
        EXPECT_EQ(seen.renames, 1);
        EXPECT_EQ(seen.unlocked, 0);
        EXPECT_EQ(TempDir::read(path), "new\n");
    }
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"made.qv2", "replaced.qv2"}));
}

// The temporary file's name holds as much of a long name as fits in the
// folder's limit, so that a name as long as the folder allows is saved over,
// and what a killed save of it left is still known as its leftover.
TEST(FileSaving, a_name_as_long_as_the_folder_allows_is_saved_over)
{
    TempDir dir;
    const long limit = pathconf(dir.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 40);
    const std::string e_acute = "\xc3\xa9";
    std::string two_byte_letters = std::string(1 + (limit - 5) % 2, 'g');
    while (two_byte_letters.size() + 4 < static_cast<size_t>(limit)) two_byte_letters += e_acute;
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"room for the whole name", std::string(limit - 40, 'g') + ".qv2"},
        {"18 bytes short of the limit", std::string(limit - 22, 'g') + ".qv2"},
        {"at the limit", std::string(limit - 4, 'g') + ".qv2"},
        {"at the limit in two-byte letters", two_byte_letters + ".qv2"},
    };
    // A killed save's leftover of a file whose name begins this one's.
    const std::string other = "ggg.tmp-" + std::to_string(ended_process()) + "-Ab3dE9";
    dir.write(other, "a leftover\n");
    age(dir.file(other), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.file.size(), static_cast<size_t>(limit));
        const std::string path = dir.write(c.file, "old\n");
        const std::string killed = killed_save(path);
        ASSERT_FALSE(killed.empty());
        age(dir.file(killed), 2);

        std::string temp;
        std::FILE* file = open_replacement(path, &temp);
        ASSERT_NE(file, nullptr) << std::strerror(errno);
        const std::string temp_name = fs::path(temp).filename().string();
        EXPECT_LE(temp_name.size(), static_cast<size_t>(limit));
        const std::string stem = temp_name.substr(0, temp_name.rfind(".tmp-"));
        EXPECT_EQ(c.file.compare(0, stem.size(), stem), 0) << temp_name;
        if (stem.size() < c.file.size()) {
            EXPECT_NE(c.file[stem.size()] & 0xC0, 0x80) << "cut within a letter";
        }
        std::fputs("new\n", file);
        ASSERT_TRUE(finish_replacement(file, temp, path, true));
        EXPECT_EQ(TempDir::read(path), "new\n");
        std::vector<std::string> left{c.file, other};
        std::sort(left.begin(), left.end());
        EXPECT_EQ(names_in(dir.path()), left);
        fs::remove(path);
    }
}

// A save makes and replaces files only: a FIFO, a device or a folder where
// the file would go stays as it is, and the save fails at once.
TEST(FileSaving, a_save_replaces_no_fifo_device_or_folder)
{
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
    // Only root may make a device; a folder mounted without devices
    // still holds one.
    const bool device = mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case {
        const char* name;
        int error;
        bool (*still)(const fs::path&);
    };
    const Case cases[] = {
        {"pipe", EINVAL, [](const fs::path& p) { return fs::is_fifo(p); }},
        {"folder", EISDIR, [](const fs::path& p) { return fs::is_directory(p); }},
        {"null", EINVAL, [](const fs::path& p) { return fs::is_character_file(p); }},
    };
    for (const Case& c : cases) {
        if (std::string(c.name) == "null" && !device) continue;
        SCOPED_TRACE(c.name);
        std::string temp;
        errno = 0;
        EXPECT_EQ(open_replacement(dir.file(c.name), &temp), nullptr);
        EXPECT_EQ(errno, c.error);
        EXPECT_TRUE(c.still(dir.file(c.name)));
    }
    std::vector<std::string> left{"folder", "pipe"};
    if (device) left.insert(left.begin() + 1, "null");
    EXPECT_EQ(names_in(dir.path()), left);
}

}  // namespace
}  // namespace qrv2
