// PNG output: both encoders (libpng natively, the built-in stored-block
// encoder of the Windows build) must give files that libpng reads back
// pixel for pixel.
#include "bench/draw/png_writer.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#if !defined(_WIN32)
#include <png.h>
#endif

namespace {

using gaugebench::BenchError;
using gaugebench::Image;

TEST(PngWriter, ChecksumsMatchTheirStandardCheckValues)
{
    // The expected constants are the published check values for these inputs, so a wrong
    // polynomial, seed or final inversion shows here without another implementation to compare
    // with.
    const std::string digits = "123456789";
    EXPECT_EQ(gaugebench::png_crc32(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
    const std::string word = "Wikipedia";
    EXPECT_EQ(gaugebench::zlib_adler32(reinterpret_cast<const uint8_t*>(word.data()), word.size()), 0x11E60398u);
    // A long run wraps Adler-32's sums modulo 65521 many times.
    const std::vector<uint8_t> ones(1 << 20, 0xFF);
    // Adler-32 starts from a = 1 and b = 0. Reducing both sums after each byte keeps them below
    // 65521, so this plain reference cannot overflow and b fits the upper 16 bits of the result.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : ones) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(gaugebench::zlib_adler32(ones.data(), ones.size()), (b << 16) | a);
}

TEST(PngWriter, RejectsEmptyImages)
{
    Image empty;
    EXPECT_THROW(gaugebench::encode_png(empty), BenchError);
    EXPECT_THROW(gaugebench::encode_png_stored(empty), BenchError);
    // A 2x2 picture needs 2 * 2 * 4 = 16 bytes of RGBA and this one has 4: an encoder that trusted
    // width and height would read past the vector's end.
    Image short_pixels{2, 2, std::vector<uint8_t>(4)};
    EXPECT_THROW(gaugebench::encode_png(short_pixels), BenchError);
}

#if !defined(_WIN32)

Image pattern(int w, int h)
{
    Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    // Neighbouring bytes differ, alpha included: the first pixel is 0, 221, 187, 153. Swapped
    // channels or a shifted row therefore change the picture, which one flat colour would hide.
    for (size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = static_cast<uint8_t>((i * 7919) >> 3);
    return image;
}

// Decodes through libpng's simplified API in its two steps: the first reads the header for the
// size, the second fills the pixels. Either failing throws, which fails the calling test.
Image decode(const std::vector<uint8_t>& bytes)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        throw BenchError(std::string("libpng: ") + png.message);
    // The format must be set between the two steps: PNG_IMAGE_SIZE takes the bytes per pixel from
    // it, and the second step converts to it.
    png.format = PNG_FORMAT_RGBA;
    Image image{static_cast<int>(png.width), static_cast<int>(png.height), std::vector<uint8_t>(PNG_IMAGE_SIZE(png))};
    // A row stride of 0 means rows packed without padding, the layout Image uses, so the buffers
    // compare directly.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr))
        throw BenchError(std::string("libpng: ") + png.message);
    return image;
}

TEST(PngWriter, BothEncodersRoundTripThroughLibpng)
{
    struct Case {
        const char* encoder;
        std::vector<uint8_t> (*encode)(const Image&);
    };
    // Both encoders share one signature, so a plain function pointer serves. For 300x250 a scan
    // line is 1 filter byte + 1200 of pixels; 250 of them make 300250 bytes, and the first 65535
    // end inside the 55th row.
    const Case encoders[] = {{"libpng", gaugebench::encode_png}, {"stored", gaugebench::encode_png_stored}};
    // 1x1; one row; 300x250 holds 300 KB of scan lines: several stored
    // blocks of at most 65535 bytes, one ending mid-row.
    const std::pair<int, int> sizes[] = {{1, 1}, {700, 1}, {300, 250}};
    for (const Case& c : encoders) {
        for (auto [w, h] : sizes) {
            const Image image = pattern(w, h);
            const Image back = decode(c.encode(image));
            EXPECT_EQ(back.width, w) << c.encoder;
            EXPECT_EQ(back.height, h) << c.encoder;
            EXPECT_TRUE(back.rgba == image.rgba) << c.encoder << " " << w << "x" << h;
        }
    }
}

TEST(PngWriter, WritesFilesAndNamesTheFileItCannotWrite)
{
    const gaugetest::ScratchFolder scratch("gaugebench_png_test");
    const std::filesystem::path& dir = scratch.path();
    const std::string path = (dir / "picture.png").string();
    const Image image = pattern(5, 3);
    gaugebench::write_png(path, image);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(1 << 16);
    // Cuts the buffer to the bytes really read, so that decode gets the file alone and no zeros
    // after it.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    EXPECT_TRUE(decode(bytes).rgba == image.rgba);

    const std::string nowhere = (dir / "no_such_folder" / "picture.png").string();
    try {
        gaugebench::write_png(nowhere, image);
        // Reached only when write_png returned; without it a silent success would pass the test.
        ADD_FAILURE() << "no error";
    } catch (const BenchError& e) {
        EXPECT_NE(std::string(e.what()).find(nowhere), std::string::npos) << e.what();
    }
}

#endif

}  // namespace
