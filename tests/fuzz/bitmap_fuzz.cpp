// The bench's bitmap reader on arbitrary bytes: a decoded bitmap or a
// BenchError, never a crash or an out-of-bounds read.
#include "bench/host/bench_error.h"
#include "bench/host/bitmap.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        gaugebench::Bitmap b = gaugebench::decode_bitmap(data, size, "fuzz input");
        volatile uint32_t sink = 0;
        for (int y = 0; y < b.height; y += 7)
            for (int x = 0; x < b.width; x += 7)
                sink = sink + b.rgb_at(x, y);
    } catch (const gaugebench::BenchError&) {
    }
    return 0;
}
