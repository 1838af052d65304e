/*
 * Reads files into strings and writes them by way of a ".part" file that takes the target's name
 * only at commit, so a failure while writing does not touch the earlier file. Devices and pipes
 * are written straight. FileBuffer passes the stream's bytes to the C file and keeps the first
 * error it meets, which PartFile turns into a BenchError. A PartFile has to be committed: its
 * destructor discards what was not.
 */
#include "bench/host/whole_file.h"
#include "bench/host/bench_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gaugebench {
namespace {

// " (No such file or directory)", or "" when the system gave no reason.
std::string reason(int error = errno)
{
    return error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string();
}

}  // namespace

std::string read_file_whole(const std::string& path, const std::string& what)
{
    // Cleared first, so that an older error is not given as the reason when opening fails without
    // setting errno.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw BenchError(path + ": cannot open " + what + reason());
    std::ostringstream text;
    // An empty file sets failbit on text, not on in, and comes back as an empty string.
    text << in.rdbuf();
    if (in.bad())
        throw BenchError(path + ": cannot read " + what + reason());
    return std::move(text).str();
}

std::string part_path(const std::string& path) { return path + ".part"; }

std::string why_not_writable(const std::string& path)
{
    const std::string quoted = "\"" + path + "\"";
#if defined(_WIN32)
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return "the file is read-only (its Read-only attribute is set): untick Read-only in the file's Properties "
               "(or run attrib -r " + quoted + ") and try again";
    return "";
#else
    struct stat st {};
    // The mode bits are tested as well because access() lets root write whatever they say.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0))
        return "the file is read-only (no write permission): chmod u+w " + quoted + " and try again";
    // Making or replacing a file needs a writable folder. A bare name such as "out.txt" has an
    // empty parent and is checked as ".".
    const std::string folder = std::filesystem::path(path).parent_path().string();
    errno = 0;
    if (access(folder.empty() ? "." : folder.c_str(), W_OK) != 0)
        return "its folder cannot be written to" + reason();
    return "";
#endif
}

std::string what_is_left(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? "the earlier " + path + " is left as it was"
                                                       : "nothing was written under that name";
}

namespace {

// "PATH: cannot DOING (reason); what is left under PATH", the reason being
// strerror(error) and what is left seen after the failure; a file written
// straight (a device) holds what reached it, and is not described.
std::string write_error(const std::string& path, const std::string& doing, int error, bool straight = false)
{
    // The caller passes a saved error, since looking at the file here can change errno.
    const std::string left = straight ? "" : "; " + what_is_left(path);
    return path + ": cannot " + doing + reason(error) + left;
}

}  // namespace

bool writes_straight(const std::string& path)
{
    std::error_code ec;
    // status() follows symbolic links, so a link to a device counts as the device. A name that
    // does not exist yet gives false and goes through a part file.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

void move_part_into_place(const std::string& path)
{
    const std::string part = part_path(path);
    std::remove(path.c_str());  // rename() does not replace on Windows
    errno = 0;
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        // Saved before the next remove() can overwrite it.
        const int error = errno;
        std::remove(part.c_str());
        // A read-only file is not removed to make room (Windows): say that, not the rename's "File exists".
        if (const std::string why = why_not_writable(path); !why.empty())
            throw BenchError(path + ": not replaced: " + why + "; " + what_is_left(path));
        throw BenchError(write_error(path, "move the finished file into place", error));
    }
}

void write_file_whole(const std::string& path, std::span<const char> bytes)
{
    PartFile file(path, "the file");
    // The result is not tested here: the stream remembers a failure, and commit() throws for it.
    file.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.commit();
}

void write_file_whole(const std::string& path, std::span<const uint8_t> bytes)
{
    write_file_whole(path, std::span<const char>(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void PartFile::FileBuffer::fail()
{
    // The first failure is kept. Callers clear errno before the system call, and EIO stands in
    // when none was set, so error_ is not 0 after a failure.
    if (error_ == 0)
        error_ = errno != 0 ? errno : EIO;
}

void PartFile::FileBuffer::attach(std::FILE* file)
{
    file_ = file;
    std::setvbuf(file_, nullptr, _IONBF, 0);  // the buffer is ours
}

bool PartFile::FileBuffer::drain()
{
    // After one failure nothing more is written, so later bytes cannot land behind a gap.
    if (file_ == nullptr || error_ != 0)
        return false;
    const size_t n = static_cast<size_t>(pptr() - pbase());
    errno = 0;
    if (n > 0 && std::fwrite(pbase(), 1, n, file_) != n)
        fail();
    setp(bytes_, bytes_ + sizeof bytes_);
    return error_ == 0;
}

PartFile::FileBuffer::int_type PartFile::FileBuffer::overflow(int_type c)
{
    // A successful drain leaves the whole buffer free, so there is room to store c below. An eof
    // argument asks only for the drain, and not_eof reports that as success.
    if (!drain())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int PartFile::FileBuffer::sync()
{
    if (!drain())
        return -1;
    errno = 0;
    if (std::fflush(file_) != 0) {
        fail();
        return -1;
    }
    return 0;
}

bool PartFile::FileBuffer::close()
{
    // A second close repeats the first result, which lets fail() call discard() after commit() has
    // already closed the file.
    if (file_ == nullptr)
        return error_ == 0;
    // The file is closed even when this fails, so the handle is released; the error stays in
    // error_.
    sync();
    errno = 0;
    if (std::fclose(file_) != 0)
        fail();
    file_ = nullptr;
    return error_ == 0;
}

// written_ is initialised from straight_, so the class must declare straight_ first. When opening
// fails the destructor does not run, and there is no open file to clean up.
PartFile::PartFile(const std::string& path, const std::string& what)
    : path_(path), what_(what), straight_(writes_straight(path)), written_(straight_ ? path : part_path(path))
{
    errno = 0;
    std::FILE* file = std::fopen(written_.c_str(), "wb");
    if (file == nullptr) {
        const int error = errno;
        throw BenchError(write_error(path_, "open " + what_ + " for writing", error, straight_));
    }
    buffer_.attach(file);
}

PartFile::~PartFile()
{
    if (!committed_)
        discard();
}

void PartFile::discard()
{
    // Closed before the removal, because Windows refuses to delete a file that fopen still holds
    // open.
    buffer_.close();
    if (!straight_)
        std::remove(written_.c_str());
    // Marks a discarded file too, so that the destructor does not discard it again and check()
    // refuses further use.
    committed_ = true;
}

void PartFile::fail(const char* doing)
{
    const int error = buffer_.error();
    discard();
    throw BenchError(write_error(path_, std::string(doing) + " " + what_, error, straight_));
}

void PartFile::check()
{
    if (committed_)
        throw BenchError(path_ + ": " + what_ + " was already closed");
    if (buffer_.error() != 0 || !out_)
        fail("write");
}

void PartFile::commit()
{
    check();
    // Closing writes the last buffered bytes, so only its result tells whether the file is
    // complete.
    if (!buffer_.close())
        fail("write");
    // Set before the move, which removes the part file itself when it fails.
    committed_ = true;
    if (!straight_)
        move_part_into_place(path_);
}

}  // namespace gaugebench
