// The RIFF/WAVE reader under the native sound: what it takes from a good
// file, and that malformed or truncated files are refused without reading
// outside the bytes given.
#include "tests/sound/sound_fixture.h"

// The reader is plain portable code; the test builds its own copy.
#include "sound/wave_reader.cpp"

namespace {

using soundtest::pcm_format;
using soundtest::riff_file;
using soundtest::tone_samples;

struct Read {
    bool ok = false;
    SoundWaveFormat format{};
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

Read read(const std::vector<uint8_t>& file)
{
    Read r;
    r.ok = read_wave_file(file.data(), file.size(), &r.format, &r.data, &r.size);
    return r;
}

TEST(WaveReader, TakesTheFormatAndTheWholeDataChunk)
{
    const std::vector<uint8_t> samples = tone_samples(35863);
    const std::vector<uint8_t> file = riff_file({{"fmt ", pcm_format(1, 22050, 8)}, {"fact", {0x17, 0x8C, 0, 0}},
                                                 {"data", samples}, {"smpl", std::vector<uint8_t>(60, 0)}});
    const Read r = read(file);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.format.format_tag, 1);
    EXPECT_EQ(r.format.channels, 1);
    EXPECT_EQ(r.format.samples_per_second, 22050u);
    EXPECT_EQ(r.format.average_bytes_per_second, 22050u);
    EXPECT_EQ(r.format.block_align, 1);
    EXPECT_EQ(r.format.bits_per_sample, 8);
    EXPECT_EQ(r.format.extra_size, 0);
    ASSERT_EQ(r.size, 35863u);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), r.data));
}

TEST(WaveReader, FindsChunksPastOthersAndPadding)
{
    // A 16-byte "fmt ", a LIST chunk and an odd-sized chunk before "data".
    const std::vector<uint8_t> samples = tone_samples(101);
    const std::vector<uint8_t> file =
        riff_file({{"fmt ", pcm_format(2, 44100, 16, false)}, {"LIST", {'I', 'N', 'F', 'O'}}, {"junk", {1, 2, 3}},
                   {"data", samples}});
    const Read r = read(file);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.format.channels, 2);
    EXPECT_EQ(r.format.bits_per_sample, 16);
    EXPECT_EQ(r.format.extra_size, 0);
    ASSERT_EQ(r.size, 101u);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), r.data));
}

TEST(WaveReader, RefusesMalformedFiles)
{
    for (const soundtest::WaveCase& c : soundtest::wave_cases()) {
        const Read r = read(c.file);
        EXPECT_EQ(r.ok, c.ok) << c.what;
        if (r.ok) {
            EXPECT_LE(r.data + r.size, c.file.data() + c.file.size()) << c.what;
        }
    }
}

// Every prefix of a good file, and files with bytes changed: the reader
// answers without reading past the end (ASan or valgrind tell), and takes a
// sound only from a prefix that holds the whole "data" chunk.
TEST(WaveReader, TruncatedAndCorruptedFilesStayInBounds)
{
    const std::vector<uint8_t> file = soundtest::warning_like_wave(300);
    const size_t data_end = 12 + 8 + 18 + 8 + 4 + 8 + 300;
    for (size_t n = 0; n <= file.size(); ++n) {
        const std::vector<uint8_t> prefix(file.begin(), file.begin() + std::ptrdiff_t(n));
        const Read r = read(prefix);
        EXPECT_EQ(r.ok, n >= data_end) << n << " bytes";
    }
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> bad = file;
        for (int k = 0; k < 4; ++k)
            bad[(next() >> 8) % 64] = uint8_t(next() >> 16);  // the headers live in the first 64 bytes
        const Read r = read(bad);
        if (r.ok) {
            EXPECT_GE(r.data, bad.data());
            EXPECT_LE(r.data + r.size, bad.data() + bad.size());
        }
    }
}

}  // namespace
