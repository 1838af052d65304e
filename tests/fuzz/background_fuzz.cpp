// The panel's background bitmap reader (4, 8, 24 and 32 bits) on arbitrary
// bytes: an image whose pixels are all there, or a BenchError, never a crash
// or a read outside the file.
#include "bench/world/panel_config.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/gauges-fuzz-background-" + std::to_string(getpid()) + ".bmp";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size) {
        std::perror(path.c_str());
        std::abort();
    }
    std::fclose(file);
    try {
        const gaugebench::RgbaImage image = gaugebench::read_bmp_file(path);
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
            std::abort();
        volatile uint32_t sink = image.at(image.width - 1, image.height - 1);
        (void)sink;
    } catch (const gaugebench::BenchError&) {
    }
    return 0;
}
