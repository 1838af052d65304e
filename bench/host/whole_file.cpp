/*
 * Writes the bytes to a ".part" file beside the target and renames it once it is complete. A
 * failed write removes the partial file before throwing.
 */
#include "bench/host/whole_file.h"
#include "bench/host/module.h"

#include <cstdio>
#include <fstream>

namespace gaugebench {

void write_file_whole(const std::string& path, const std::string& bytes)
{
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out)
            throw BenchError(path + ": cannot open for writing");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may reach the disk only on close, so the stream is tested after it.
        out.close();
        if (!out) {
            std::remove(part.c_str());
            throw BenchError(path + ": write failed");
        }
    }
    std::remove(path.c_str());  // rename() does not replace on Windows
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        throw BenchError(path + ": cannot move the finished file into place");
    }
}

}  // namespace gaugebench
