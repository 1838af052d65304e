// Files read whole, and files that appear whole or not at all: every file
// the bench writes (pictures, traces, summaries, plots, videos, a saved
// panel.cfg) is written as FILE.part and renamed into place when complete,
// so that a crash or an error mid-write never leaves a broken file under
// the name asked for.
#pragma once

#include <cstdint>
#include <fstream>
#include <span>
#include <string>

namespace gaugebench {

// The whole of a file. Throws BenchError "PATH: cannot open WHAT (reason)".
std::string read_file_whole(const std::string& path, const std::string& what);

// Writes `bytes` to `path` through PATH.part and a rename. Throws
// BenchError naming the file when it cannot.
void write_file_whole(const std::string& path, std::span<const char> bytes);
void write_file_whole(const std::string& path, std::span<const uint8_t> bytes);

// Where a file is written until it is complete: PATH.part.
std::string part_path(const std::string& path);
// Puts a complete PATH.part in the place of PATH (which it replaces).
// Throws BenchError naming the file when it cannot; the .part is removed.
void move_part_into_place(const std::string& path);

// A file written as it goes (a trace): PATH.part until commit() moves it
// into place; destroyed without commit(), it leaves no file behind.
// Written in binary mode, so that lines end in "\n" on Windows too.
class PartFile {
public:
    // Throws BenchError "PATH: cannot open WHAT for writing".
    PartFile(const std::string& path, const std::string& what);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    std::ostream& stream() { return out_; }
    // Throws BenchError "PATH: write failed" once anything written is lost.
    void check();
    // Flushes, closes and moves the file into place. Throws BenchError.
    void commit();

private:
    std::string path_;
    std::ofstream out_;
    bool committed_ = false;
};

}  // namespace gaugebench
