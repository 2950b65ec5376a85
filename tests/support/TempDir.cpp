#include "tests/support/TempDir.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <link.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// The sanitizers end a program that they find at fault without its exit
// handlers, calling their death callback first. Each runtime loaded (g++
// links the address and the undefined-behaviour sanitizers' separately)
// keeps its own, and one name binds to the first only: so it is set through
// every loaded object that defines it. None does in a build without them.
void remove_run_folder_on_sanitizer_death()
{
    std::vector<std::string> objects;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* names) {
            static_cast<std::vector<std::string>*>(names)->emplace_back(info->dlpi_name);
            return 0;
        },
        &objects);
    for (const std::string& name : objects) {
        // A library's handle finds its own definition before its
        // dependencies'; the program itself is named "".
        void* object = dlopen(name.empty() ? nullptr : name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (!object) continue;
        using SetCallback = void (*)(void (*)());
        if (auto set = reinterpret_cast<SetCallback>(dlsym(object, "__sanitizer_set_death_callback")))
            set(remove_run_folder);
        dlclose(object);
    }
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
    remove_run_folder_on_sanitizer_death();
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
