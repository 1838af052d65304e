// The window under a virtual display: a click on a breaker moves its lever
// in what the window shows.
#include "tests/support/test_support.h"

#if !defined(_WIN32)
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Picture read_png(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture p;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return p;
    image.format = PNG_FORMAT_RGBA;
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr))
        return {};
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    return p;
}

TEST(Window, ClickOnABreakerMovesTheLeverOnScreen)
{
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dist = fs::path(gaugetest::module_path("panel_gauges")).parent_path();
    const gaugetest::ScratchFolder scratch("window_test");
    const fs::path& folder = scratch.path();
    std::ofstream((folder / "panel.cfg").string()) << "[Window00]\nsize_mm=200,100\n"
                                                      "gauge00=panel_gauges!AZS_GIK, 100, 20, 32\n";
    std::ofstream((folder / "s.toml").string()) << "[flight]\nsteps = [ { hold = 60 } ]\n";
    // The breaker is 16x34: at width 32 it covers (100, 20)-(132, 88); its middle is (116, 54).
    const std::string before = (folder / "before.png").string(), after = (folder / "after.png").string();
    // Under AddressSanitizer the window program is still checked for memory
    // errors, but not for leaks: X11, D-Bus and fontconfig keep state for the
    // life of a process that no one frees, and their stacks cannot be told
    // apart from ours. The bench's own code is leak-checked in this program.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" xvfb-run -a " + (dist / "gaugebench").string() + " window --modules " +
                                dist.string() + " --panel " + (folder / "panel.cfg").string() + " --scenario " +
                                (folder / "s.toml").string() + " --click 116,54@4 --screenshot " + before +
                                "@2 --screenshot " + after + "@10 --frames 11 > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Picture a = read_png(before), b = read_png(after);
    ASSERT_GT(a.width, 0);
    ASSERT_EQ(a.width, b.width);
    int changed_inside = 0, changed_outside = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < 200; ++x) {
            const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
            const bool differs = a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
            const bool inside = x >= 100 && x < 132 && y >= 20 && y < 88;
            (inside ? changed_inside : changed_outside) += differs ? 1 : 0;
        }
    EXPECT_GT(changed_inside, 50) << "the lever did not move";
    EXPECT_EQ(changed_outside, 0) << "the panel outside the breaker changed";
}

}  // namespace
#endif
