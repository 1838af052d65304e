// The RIFF/WAVE reader on arbitrary bytes: either "not a usable wave" or a
// format and a data block that lies wholly inside the input, never a read
// outside it. The chunk walker is also driven directly, in the order the
// input picks, since the sound set-up is not its only possible caller.
#include "sound/wave_reader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "wave reader: %s\n", what);
        std::abort();
    }
}

void read_whole_file(const uint8_t* data, size_t size)
{
    // A copy of exactly `size` bytes, so that AddressSanitizer sees any read past the end.
    std::vector<uint8_t> bytes(data, data + size);
    SoundWaveFormat format{};
    const uint8_t* samples = nullptr;
    uint32_t samples_size = 0;
    if (!read_wave_file(bytes.data(), bytes.size(), &format, &samples, &samples_size))
        return;
    require(samples >= bytes.data() && samples + samples_size <= bytes.data() + bytes.size(),
            "data chunk outside the file");
    volatile uint32_t sum = 0;
    for (uint32_t i = 0; i < samples_size; ++i)
        sum = sum + samples[i];
}

void walk_chunks(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const size_t script_size = in.ConsumeIntegralInRange<size_t>(0, 16);
    const std::vector<uint8_t> script = in.ConsumeBytes<uint8_t>(script_size);
    const std::vector<uint8_t> bytes = in.ConsumeRemainingBytes<uint8_t>();
    RiffReader reader(bytes.data(), bytes.size());
    RiffChunk riff;
    if (!reader.descend_riff(riff_fourcc('W', 'A', 'V', 'E'), &riff))
        return;
    RiffChunk chunk = riff;
    const uint32_t ids[] = {riff_fourcc('f', 'm', 't', ' '), riff_fourcc('d', 'a', 't', 'a'),
                            riff_fourcc('L', 'I', 'S', 'T'), riff_fourcc('R', 'I', 'F', 'F')};
    for (uint8_t op : script) {
        uint8_t buffer[64];
        switch (op % 3) {
        case 0:
            reader.descend(ids[(op / 3) % 4], riff, &chunk);
            break;
        case 1:
            reader.ascend(chunk);
            break;
        default: {
            const size_t n = reader.read(buffer, op % sizeof buffer);
            require(n <= op % sizeof buffer, "read more than asked");
            break;
        }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    read_whole_file(data, size);
    walk_chunks(data, size);
    return 0;
}
