// A fresh temporary folder for a test's files, removed with everything in it
// when the test ends.
#pragma once

#include <string>
#include <sys/types.h>

namespace qrv2::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return dir; }
    // path() + "/" + name
    std::string file(const std::string& name) const;
    // Writes bytes to a file in the folder and answers its path.
    std::string write(const std::string& name, const std::string& bytes) const;
    // Reads a whole file (empty when it cannot be read).
    static std::string read(const std::string& path);

private:
    std::string dir;
    pid_t owner;  // the process that made it, the only one that removes it
};

// Makes one folder under the system's temporary folder for the whole run of
// a test program and points TMPDIR at it, so that every TempDir of the run
// and everything the processes it starts leave there (a death test's child,
// which ends by exit or _exit before its folders' destructors run; a child
// that crashes) goes when the program ends, by exit, by returning from main
// or by a sanitizer's report. A death test's child is given inherited: it keeps its parent's
// folder, which the parent removes.
void hold_temporary_folders(bool inherited);

// Makes the folder the working directory for its lifetime, as the programs
// read fonts/, sound/ and images relative to it.
class WorkingDir {
public:
    explicit WorkingDir(const std::string& path);
    ~WorkingDir();
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;

private:
    std::string previous;
};

}  // namespace qrv2::test
