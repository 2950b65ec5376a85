#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// The sanitizers end a program that they find at fault without its exit
// handlers; they call this one first, in a build that has them.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace qrv2::test {

namespace {

std::string make_folder(const std::filesystem::path& parent)
{
    std::string pattern = (parent / "qrv2-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

// The run's folder and the process that made it, which alone removes it.
std::string run_folder;
pid_t run_folder_owner = 0;

void remove_run_folder()
{
    if (run_folder.empty() || getpid() != run_folder_owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(run_folder, ignored);
    run_folder.clear();
}

}  // namespace

TempDir::TempDir() : dir(make_folder(std::filesystem::temp_directory_path())), owner(getpid()) {}

TempDir::~TempDir()
{
    // A forked child that unwinds must not take its parent's files away.
    if (getpid() != owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

void hold_temporary_folders(bool inherited)
{
    if (inherited) return;
    run_folder = make_folder(std::filesystem::temp_directory_path());
    // Open to every user as the system's folder is: some tests act as
    // another user in folders of their own.
    chmod(run_folder.c_str(), 01777);
    run_folder_owner = getpid();
    setenv("TMPDIR", run_folder.c_str(), 1);
    std::atexit(remove_run_folder);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(remove_run_folder);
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
