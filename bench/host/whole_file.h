// Files read whole, and files that appear whole or not at all: every file
// the bench writes (pictures, traces, summaries, plots, videos, a saved
// panel.cfg) is written as FILE.part and renamed into place when complete,
// so that a crash or an error mid-write never leaves a broken file under
// the name asked for. A name that is not a regular file (/dev/stdout, a
// pipe, a device) is written straight: it cannot be renamed over.
//
// Errors name the file, the system's reason (strerror of the failing call:
// "No space left on device", "Read-only file system") and what is left
// under the name: the earlier file unchanged, or nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>

namespace gaugebench {

// The whole of a file. Throws BenchError "PATH: cannot open WHAT (reason)".
std::string read_file_whole(const std::string& path, const std::string& what);

// Writes `bytes` to `path` through PATH.part and a rename. Throws
// BenchError "PATH: cannot write the file (reason); ..." when it cannot.
void write_file_whole(const std::string& path, std::span<const char> bytes);
void write_file_whole(const std::string& path, std::span<const uint8_t> bytes);

// After a write to PATH failed: "the earlier PATH is left as it was" or
// "nothing was written under that name", as PATH stands now.
std::string what_is_left(const std::string& path);

// Why PATH cannot be written in place, or "" when nothing stands in the
// way: a file marked read-only (on Windows its Read-only attribute;
// natively no write permission bit, or access() refuses) or a folder that
// cannot be written to. The words say what to do about it. Asked before
// anything is written, so that a refused save leaves no backup behind.
std::string why_not_writable(const std::string& path);

// Where a file is written until it is complete: PATH.part.
std::string part_path(const std::string& path);
// Whether PATH is something other than a regular file or a folder (a device,
// a pipe): written straight rather than through PATH.part and a rename.
bool writes_straight(const std::string& path);
// Puts a complete PATH.part in the place of PATH (which it replaces).
// Throws BenchError naming the file when it cannot; the .part is removed.
void move_part_into_place(const std::string& path);

// A file written as it goes (a trace): PATH.part until commit() moves it
// into place; destroyed without commit(), it leaves no file behind.
// Written in binary mode, so that lines end in "\n" on Windows too.
class PartFile {
public:
    // Throws BenchError "PATH: cannot open WHAT for writing (reason); ...".
    PartFile(const std::string& path, const std::string& what);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    std::ostream& stream() { return out_; }
    // Throws BenchError "PATH: cannot write WHAT (reason); ..." once
    // anything written is lost; the .part is removed then.
    void check();
    // Flushes, closes and moves the file into place. Throws BenchError.
    void commit();

private:
    // The stream's bytes into a C file, keeping errno of the first call that
    // failed (a std::ofstream forgets why). The stream fills a buffer of its
    // own, written out with one fwrite() when full (the C file unbuffered):
    // a trace row of hundreds of insertions costs no library call each.
    class FileBuffer : public std::streambuf {
    public:
        FileBuffer() { setp(bytes_, bytes_ + sizeof bytes_); }
        void attach(std::FILE* file);
        int error() const { return error_; }
        // Flushes and closes; false (and error() set) when that failed.
        bool close();

    protected:
        int_type overflow(int_type c) override;
        int sync() override;

    private:
        // Writes out what the buffer holds; false once anything was lost.
        bool drain();
        void fail();
        std::FILE* file_ = nullptr;
        int error_ = 0;
        char bytes_[BUFSIZ];
    };

    [[noreturn]] void fail(const char* doing);
    void discard();

    std::string path_;
    std::string what_;
    bool straight_;        // PATH is not a regular file (a device, a pipe): written as it is
    std::string written_;  // the name written: PATH.part, or PATH itself when straight_
    FileBuffer buffer_;
    std::ostream out_{&buffer_};
    bool committed_ = false;
};

}  // namespace gaugebench
