#include "bench/host/whole_file.h"
#include "bench/host/bench_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace gaugebench {
namespace {

// " (No such file or directory)", or "" when the system gave no reason.
std::string reason()
{
    return errno != 0 ? std::string(" (") + std::strerror(errno) + ")" : std::string();
}

}  // namespace

std::string read_file_whole(const std::string& path, const std::string& what)
{
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw BenchError(path + ": cannot open " + what + reason());
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw BenchError(path + ": cannot read " + what + reason());
    return std::move(text).str();
}

std::string part_path(const std::string& path) { return path + ".part"; }

void move_part_into_place(const std::string& path)
{
    const std::string part = part_path(path);
    std::remove(path.c_str());  // rename() does not replace on Windows
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        throw BenchError(path + ": cannot move the finished file into place");
    }
}

void write_file_whole(const std::string& path, std::span<const char> bytes)
{
    PartFile file(path, "the file");
    file.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.commit();
}

void write_file_whole(const std::string& path, std::span<const uint8_t> bytes)
{
    write_file_whole(path, std::span<const char>(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

PartFile::PartFile(const std::string& path, const std::string& what)
    : path_(path), out_(part_path(path), std::ios::binary | std::ios::trunc)
{
    if (!out_)
        throw BenchError(path + ": cannot open " + what + " for writing");
}

PartFile::~PartFile()
{
    if (!committed_) {
        out_.close();
        std::remove(part_path(path_).c_str());
    }
}

void PartFile::check()
{
    if (!out_)
        throw BenchError(path_ + ": write failed");
}

void PartFile::commit()
{
    out_.close();
    check();
    move_part_into_place(path_);
    committed_ = true;
}

}  // namespace gaugebench
