// Conditions of a file system that a test cannot simply find: a disk that
// fills up partway through a write, and a user who does not own the files.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace qrv2::test {

// While it lives, no file of this process grows past bytes: writes beyond
// fail as on a full disk (the signal that would end the process is
// ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old{};
};

// While it lives, file access is checked as for a user who owns none of the
// test's files: under root, whom permission bits do not stop, the effective
// ids become nobody's; any other user is such a user already. ok() is false
// when the ids could not be changed.
class AsAnotherUser {
public:
    AsAnotherUser()
    {
        if (geteuid() != 0) return;
        if (setegid(nobody) == 0) {
            switched = seteuid(nobody) == 0;
            if (!switched && setegid(0) != 0) std::abort();
        }
        failed = !switched;
    }
    ~AsAnotherUser()
    {
        if (!switched) return;
        if (seteuid(0) != 0 || setegid(0) != 0) std::abort();
    }
    AsAnotherUser(const AsAnotherUser&) = delete;
    AsAnotherUser& operator=(const AsAnotherUser&) = delete;

    bool ok() const { return !failed; }

private:
    static constexpr uid_t nobody = 65534;
    bool switched = false;
    bool failed = false;
};

}  // namespace qrv2::test
