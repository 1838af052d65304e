// PNG output: both encoders (libpng natively, the Windows build's zlib
// encoder, built here against the native zlib) must give files that libpng
// reads back pixel for pixel.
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

TEST(PngWriter, RejectsEmptyImages)
{
    Image empty;
    EXPECT_THROW(gaugebench::encode_png(empty), BenchError);
    EXPECT_THROW(gaugebench::encode_png_zlib(empty), BenchError);
    // A 2x2 picture needs 16 bytes and this one has 4: the encoder must refuse it and not read
    // past the end.
    Image short_pixels{2, 2, std::vector<uint8_t>(4)};
    EXPECT_THROW(gaugebench::encode_png(short_pixels), BenchError);
}

#if !defined(_WIN32)

// Bytes that look like noise but are the same in every run: byte 1 is 7919 >> 3 = 989, cut to 221.
// Alpha varies too, so colours under partly transparent pixels must also survive.
Image pattern(int w, int h)
{
    Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = static_cast<uint8_t>((i * 7919) >> 3);
    return image;
}

// Smooth gradients with a few hard edges, as panel pictures are: where the
// row filters (left, up, average, Paeth) pay.
Image gradients(int w, int h)
{
    Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * w + x) * 4];
            // The cast wraps at 256, so in a picture 300 wide red falls from 255 to 0 at x = 256,
            // one of the hard edges.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y * 3);
            p[2] = static_cast<uint8_t>((x + y) / 2);
            // Alpha makes a chequerboard of 40-pixel squares: opaque at (39,0), transparent at
            // (40,0).
            p[3] = (x / 40 + y / 40) % 2 == 0 ? 255 : 0;
        }
    return image;
}

// Reads a PNG with libpng's simplified API, whichever encoder wrote it. A failure at either step
// throws with libpng's own message.
Image decode(const std::vector<uint8_t>& bytes)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        throw BenchError(std::string("libpng: ") + png.message);
    // Set between the two read calls: PNG_IMAGE_SIZE depends on the format, and the second call
    // converts the pixels to it.
    png.format = PNG_FORMAT_RGBA;
    Image image{static_cast<int>(png.width), static_cast<int>(png.height), std::vector<uint8_t>(PNG_IMAGE_SIZE(png))};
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
    const Case encoders[] = {{"libpng", gaugebench::encode_png}, {"zlib", gaugebench::encode_png_zlib}};
    // 1x1; one row (no row above to filter against); noise; smooth gradients.
    const Image images[] = {pattern(1, 1), pattern(700, 1), pattern(300, 250), gradients(300, 250)};
    for (const Case& c : encoders) {
        for (const Image& image : images) {
            // Each encoder's output is read by the same decoder, so an error shared by an encoder
            // and its own reader cannot hide.
            const Image back = decode(c.encode(image));
            EXPECT_EQ(back.width, image.width) << c.encoder;
            EXPECT_EQ(back.height, image.height) << c.encoder;
            EXPECT_TRUE(back.rgba == image.rgba) << c.encoder << " " << image.width << "x" << image.height;
        }
    }
    // Compressed, and about as well as libpng does.
    const Image smooth = gradients(300, 250);
    const size_t ours = gaugebench::encode_png_zlib(smooth).size(), libpng = gaugebench::encode_png(smooth).size();
    // The picture is 300 x 250 x 4 = 300000 bytes, so the file must stay under 15000.
    EXPECT_LT(ours, smooth.rgba.size() / 20);
    // Less than one and a half times libpng's size: against 10000 bytes, at most 14999.
    EXPECT_LT(ours, libpng * 3 / 2) << "libpng: " << libpng;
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
    // The 64 KiB buffer has ample room for 15 pixels; it is then cut to the count that fread
    // returned.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    EXPECT_TRUE(decode(bytes).rgba == image.rgba);

    // The folder in this path is not created, so the file cannot be opened, and the error must
    // carry the full path.
    const std::string nowhere = (dir / "no_such_folder" / "picture.png").string();
    try {
        gaugebench::write_png(nowhere, image);
        ADD_FAILURE() << "no error";
    } catch (const BenchError& e) {
        EXPECT_NE(std::string(e.what()).find(nowhere), std::string::npos) << e.what();
    }
}

#endif

}  // namespace
