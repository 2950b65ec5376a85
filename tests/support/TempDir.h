// A fresh temporary folder for a test's files, removed with everything in it
// when the test ends.
#pragma once

#include <string>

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
};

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
