// Videos of the bench, read back with FFmpeg's own decoders: the frames in
// their order and colours, the size (H.264 padded to even sizes, the GIF at
// half size) and the frame rate; and files that appear whole or not at all.
#include "tests/support/test_support.h"

#if !defined(_WIN32)

#include "bench/draw/video.h"
#include "tests/bench/draw/video_probe.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using gaugebench::BenchError;
using gaugebench::Image;
using gaugebench::VideoWriter;

constexpr int kWidth = 35, kHeight = 21;  // odd, as a panel may be
constexpr int kBands = 4;
constexpr uint8_t kColours[kBands][3] = {{220, 30, 30}, {30, 200, 60}, {40, 60, 220}, {240, 240, 240}};

// Frame `index`: four vertical bands whose colours turn by one band each
// frame, so a frame out of order, lost or with its channels swapped shows.
Image banded_frame(int index)
{
    Image image{kWidth, kHeight, std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4)};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* c = kColours[(x * kBands / kWidth + index) % kBands];
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    return image;
}

// Checks the middle of each band of a decoded frame against the frame it came from.
void expect_bands(const Image& decoded, int source_index, int tolerance, const std::string& what)
{
    for (int band = 0; band < kBands; ++band) {
        const int x = (2 * band + 1) * decoded.width / (2 * kBands);
        const Image::Pixel p = decoded.at(x, decoded.height / 2);
        const uint8_t* want = kColours[(band + source_index) % kBands];
        EXPECT_NEAR(p.r, want[0], tolerance) << what << " band " << band;
        EXPECT_NEAR(p.g, want[1], tolerance) << what << " band " << band;
        EXPECT_NEAR(p.b, want[2], tolerance) << what << " band " << band;
    }
}

TEST(Video, WritesFramesThatFfmpegReadsBackInOrder)
{
    const gaugetest::ScratchFolder scratch("gaugebench_video_test");
    struct Case {
        const char* name;
        const char* codec;
        int width, height;
        int source_step;  // source frames per video frame
        double frames_per_second;
        int tolerance;  // per channel: 4:2:0 and lossy coding; the GIF's dithering
    };
    const Case cases[] = {
        {"flight.mp4", "h264", 36, 22, 1, 18, 24},
        {"flight.gif", "gif", 18, 11, 2, 9, 40},
    };
    constexpr int kFrames = 11;
    for (const Case& c : cases) {
        const std::string path = (scratch.path() / c.name).string();
        {
            VideoWriter video(path, kWidth, kHeight);
            for (int i = 0; i < kFrames; ++i)
                video.add_frame(banded_frame(i));
            EXPECT_FALSE(fs::exists(path)) << "the file appears only when finished";
            video.finish();
            EXPECT_EQ(video.frames(), kFrames);
        }
        EXPECT_FALSE(fs::exists(path + ".part"));
        const gaugetest::DecodedVideo back = gaugetest::decode_video(path);
        EXPECT_EQ(back.codec, c.codec);
        EXPECT_EQ(back.width, c.width) << c.name;
        EXPECT_EQ(back.height, c.height) << c.name;
        ASSERT_EQ(back.frames.size(), static_cast<size_t>((kFrames + c.source_step - 1) / c.source_step)) << c.name;
        EXPECT_NEAR(back.frames_per_second(), c.frames_per_second, 0.25) << c.name;
        for (size_t k = 0; k < back.frames.size(); ++k)
            expect_bands(back.frames[k], static_cast<int>(k) * c.source_step, c.tolerance,
                         std::string(c.name) + " frame " + std::to_string(k));
    }
}

// A square moving over a still picture: only the parts of a frame that
// changed are converted again, so a square left behind or one missing shows.
TEST(Video, AMovingSquareLeavesNoTrail)
{
    const gaugetest::ScratchFolder scratch("gaugebench_video_square");
    const std::string path = (scratch.path() / "square.mp4").string();
    constexpr int kW = 320, kH = 96, kSide = 12, kFrames = 8;
    auto square_at = [](int frame) { return std::pair<int, int>{20 + frame * 37, 10 + frame * 9}; };
    std::vector<uint32_t> words(static_cast<size_t>(kW) * kH);
    {
        VideoWriter video(path, kW, kH);
        for (int i = 0; i < kFrames; ++i) {
            std::fill(words.begin(), words.end(), 0xFF204080u);  // opaque, premultiplied ARGB
            const auto [sx, sy] = square_at(i);
            for (int y = sy; y < sy + kSide; ++y)
                for (int x = sx; x < sx + kSide; ++x)
                    words[static_cast<size_t>(y) * kW + x] = 0xFFF0F0F0u;
            video.add_frame(words.data(), kW, kH);
        }
        video.finish();
    }
    const gaugetest::DecodedVideo back = gaugetest::decode_video(path);
    ASSERT_EQ(back.frames.size(), static_cast<size_t>(kFrames));
    for (int i = 1; i < kFrames; ++i) {
        const auto [x, y] = square_at(i);
        const auto [old_x, old_y] = square_at(i - 1);
        const Image::Pixel now = back.frames[i].at(x + kSide / 2, y + kSide / 2);
        const Image::Pixel left = back.frames[i].at(old_x + kSide / 2, old_y + kSide / 2);
        EXPECT_NEAR(now.g, 0xF0, 24) << "frame " << i << ": the square is missing";
        EXPECT_NEAR(left.r, 0x20, 24) << "frame " << i << ": the square left a trail";
        EXPECT_NEAR(left.g, 0x40, 24) << "frame " << i;
        EXPECT_NEAR(left.b, 0x80, 24) << "frame " << i;
    }
}

TEST(Video, NamesTheFileItCannotWrite)
{
    const gaugetest::ScratchFolder scratch("gaugebench_video_errors");
    const std::string missing_folder = (scratch.path() / "no_such_folder" / "f.mp4").string();
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {(scratch.path() / "flight.avi").string(), "not '.avi'"},
        {(scratch.path() / "flight").string(), "without an extension"},
        {(scratch.path() / "flight.mp4.d" / "x").string(), "without an extension"},
        {missing_folder, "cannot open for writing"},
    };
    for (const auto& c : cases) {
        try {
            VideoWriter video(c.path, kWidth, kHeight);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const BenchError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(c.path + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
    EXPECT_EQ(gaugebench::video_format((scratch.path() / "UPPER.GIF").string()), gaugebench::VideoFormat::Gif);
}

// A device that fills up mid-video: the error says why, and neither the
// video nor its .part is left.
TEST(Video, AFullDeviceEndsTheVideoSayingWhyAndLeavesNoFile)
{
    const gaugetest::ScratchFolder scratch("gaugebench_video_full");
    fs::create_directory(scratch.path() / "small");
    gaugetest::SmallMount small(scratch.path() / "small", 16384);
    if (!small.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const std::string path = (scratch.path() / "small" / "flight.mp4").string();
    constexpr int kNoiseWidth = 160, kNoiseHeight = 120;
    std::string error = "no error";
    try {
        VideoWriter video(path, kNoiseWidth, kNoiseHeight);
        uint32_t seed = 1;
        for (int frame = 0; frame < 200; ++frame) {
            Image noise{kNoiseWidth, kNoiseHeight, std::vector<uint8_t>(static_cast<size_t>(kNoiseWidth) * kNoiseHeight * 4)};
            for (uint8_t& byte : noise.rgba)
                byte = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
            video.add_frame(std::move(noise));
        }
        video.finish();
    } catch (const BenchError& e) {
        error = e.what();
    }
    EXPECT_EQ(error.rfind(path + ": cannot write", 0), 0u) << error;
    EXPECT_NE(error.find(std::string("(") + std::strerror(ENOSPC) + "); nothing was written under that name"),
              std::string::npos)
        << error;
    EXPECT_TRUE(fs::is_empty(scratch.path() / "small"));
}

TEST(Video, LeavesNoFileWhenNotFinishedOrGivenAWrongFrame)
{
    const gaugetest::ScratchFolder scratch("gaugebench_video_abandoned");
    const std::string path = (scratch.path() / "flight.mp4").string();
    {
        VideoWriter video(path, kWidth, kHeight);
        video.add_frame(banded_frame(0));
        EXPECT_TRUE(fs::exists(path + ".part"));
        const Image wrong{kWidth + 1, kHeight, std::vector<uint8_t>(static_cast<size_t>(kWidth + 1) * kHeight * 4)};
        EXPECT_THROW(video.add_frame(wrong), BenchError);
    }  // a run that stopped with an error
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path + ".part"));
}

}  // namespace

#endif
