// Shared helpers for the tests: where the built modules are, and a bench
// with one module loaded.
#pragma once

#include "bench/host/bench.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace gaugetest {

// The built module file, e.g. module_path("panel_gauges") -> dist/linux/panel_gauges.so.
std::string module_path(const std::string& module);

// A test fixture library built beside the tests, e.g. fixture_path("probe_module").
std::string fixture_path(const std::string& name);

// A fresh, empty folder under the system's temporary folder, named after the
// running test and this process (ctest runs tests side by side, and address
// layouts repeat between runs), removed with its contents when it goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

#if !defined(_WIN32)
// A small tmpfs mounted on `where` (an empty folder) for as long as it
// lives: a device that fills up, or one that is read-only. Mounting needs
// root (or a user namespace); mounted() says whether it worked, for the
// test to skip cleanly when it did not.
class SmallMount {
public:
    SmallMount(const std::filesystem::path& where, size_t bytes, bool read_only = false);
    ~SmallMount();
    SmallMount(const SmallMount&) = delete;
    SmallMount& operator=(const SmallMount&) = delete;
    bool mounted() const { return mounted_; }
    // Makes the mounted device read-only from now on; false when it cannot.
    bool make_read_only();

private:
    std::filesystem::path where_;
    size_t bytes_;
    bool mounted_ = false;
};

// One command of the built gaugebench run to its end, its standard output
// and error caught in files of `scratch`; `environment` ("NAME=VALUE ...")
// set for it alone.
struct CommandResult {
    int exit_code = -1;  // -1: it did not exit by itself
    std::string out, err;
};
CommandResult run_gaugebench(const std::string& arguments, const std::filesystem::path& scratch,
                             const std::string& environment = "");
#endif

// A file's whole text ("" when it cannot be read).
std::string read_text_file(const std::filesystem::path& path);

// A bench with one module loaded.
struct ModuleBench {
    explicit ModuleBench(const std::string& module_name)
        : module(bench.load_module(module_path(module_name))) {}
    gaugebench::Gauge& add(const std::string& gauge) { return bench.add_gauge(module, gauge); }
    gaugebench::Bench bench;
    gaugebench::Module& module;
};

}  // namespace gaugetest
