// The panel's background bitmap decoder (4, 8, 24 and 32 bits) on arbitrary
// bytes: an image whose pixels are all there, or a BenchError, never a crash
// or a read outside the file's bytes.
#include "bench/host/bench_error.h"
#include "bench/host/bitmap.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const gaugebench::ArgbImage image =
            gaugebench::decode_bmp_file(std::string(reinterpret_cast<const char*>(data), size), "fuzz input");
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
            std::abort();
        volatile uint32_t sink = image.at(image.width - 1, image.height - 1);
        (void)sink;
    } catch (const gaugebench::BenchError&) {
    }
    return 0;
}
