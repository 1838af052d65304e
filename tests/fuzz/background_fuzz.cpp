// The panel's background bitmap reader (4, 8, 24 and 32 bits) on arbitrary
// bytes: an image whose pixels are all there, or a BenchError, never a crash
// or a read outside the file. The reader takes a path; the input is handed
// to it as a file in memory, since rewriting a file on disk for every input
// made the run wait for the disk.
#include "bench/host/bitmap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A file in memory holding the input, and a path that opens it.
std::string as_file(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("background.bmp", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
        std::perror("background input file");
        std::abort();
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = as_file(data, size);
    try {
        const gaugebench::ArgbImage image = gaugebench::read_bmp_file(path);
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
            std::abort();
        volatile uint32_t sink = image.at(image.width - 1, image.height - 1);
        (void)sink;
    } catch (const gaugebench::BenchError&) {
    }
    return 0;
}
