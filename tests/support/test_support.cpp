/*
 * Turns module and fixture names into library paths, gives tests temporary folders and small tmpfs
 * mounts that their destructors undo, and runs the gaugebench program through the shell. The
 * program's location is derived from the module path, and its output passes through files in a
 * caller's folder, which must exist beforehand and are read back as text.
 */
#include "tests/support/test_support.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#define GAUGETEST_PID _getpid()
#else
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#define GAUGETEST_PID ::getpid()
#endif

namespace gaugetest {

std::string module_path(const std::string& module)
{
    const char* dir = std::getenv("GAUGES_MODULE_DIR");
    // A set environment variable wins over the directory compiled in, even when it is empty.
    std::string base = dir != nullptr ? dir : GAUGES_TEST_DIST_DIR;
#if defined(_WIN32)
    return base + "\\" + module + ".gau";
#else
    return base + "/" + module + ".so";
#endif
}

std::string fixture_path(const std::string& name)
{
#if defined(_WIN32)
    return std::string(GAUGES_TEST_FIXTURE_DIR) + "\\" + name + ".dll";
#else
    return std::string(GAUGES_TEST_FIXTURE_DIR) + "/" + name + ".so";
#endif
}

ScratchFolder::ScratchFolder(const std::string& prefix)
{
    static std::atomic<unsigned> serial{0};
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id separates test programs running side by side, the serial separates folders
    // within one. With prefix "log", process 41 and test "Fills/0", the second folder becomes
    // "log_41_1_Fills_0".
    std::string name = prefix + "_" + std::to_string(GAUGETEST_PID) + "_" + std::to_string(serial++);
    if (test != nullptr)
        name += std::string("_") + test->name();
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '"' || c == ':')
            c = '_';
    path_ = std::filesystem::temp_directory_path() / name;
    // Process ids get reused, so a folder left by an earlier run could carry the same name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder()
{
    // The overload taking an error code keeps a failed removal from throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

#if !defined(_WIN32)
SmallMount::SmallMount(const std::filesystem::path& where, size_t bytes, bool read_only) : where_(where), bytes_(bytes)
{
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", read_only ? MS_RDONLY : 0, options.c_str()) == 0;
}

SmallMount::~SmallMount()
{
    // MNT_DETACH unhooks the mount even while files on it are still open.
    if (mounted_)
        ::umount2(where_.c_str(), MNT_DETACH);
}

bool SmallMount::make_read_only()
{
    const std::string options = "size=" + std::to_string(bytes_);
    return mounted_ && ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
}
#endif

std::string read_text_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

#if !defined(_WIN32)
CommandResult run_gaugebench(const std::string& arguments, const std::filesystem::path& scratch,
                             const std::string& environment)
{
    const std::filesystem::path bench = std::filesystem::path(module_path("panel_gauges")).parent_path() / "gaugebench";
    const std::filesystem::path out = scratch / "out.txt", err = scratch / "err.txt";
    const std::string command =
        environment + " " + bench.string() + " " + arguments + " > " + out.string() + " 2> " + err.string();
    const int status = std::system(command.c_str());
    // std::system has waited for the shell, so both files are complete when read.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text_file(out), read_text_file(err)};
}
#endif

}  // namespace gaugetest
