#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace qrv2::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qrv2-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    dir = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

std::string TempDir::file(const std::string& name) const { return dir + "/" + name; }

std::string TempDir::write(const std::string& name, const std::string& bytes) const
{
    std::string path = file(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return path;
}

std::string TempDir::read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

WorkingDir::WorkingDir(const std::string& path)
{
    previous = std::filesystem::current_path().string();
    std::filesystem::current_path(path);
}

WorkingDir::~WorkingDir()
{
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
}

}  // namespace qrv2::test
