// gaugebench rects (where to click on a gauge) and sheet (every gauge on one
// PNG), run as a panel builder runs them.
#include "tests/support/test_support.h"

#if !defined(_WIN32)
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

class GaugeCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        dist = fs::path(gaugetest::module_path("panel_gauges")).parent_path();
        scratch = std::make_unique<gaugetest::ScratchFolder>("gauge_commands");
    }
    // Exit status, standard output and standard error of one gaugebench command.
    int run(const std::string& arguments, std::string& out, std::string& err) const
    {
        const gaugetest::CommandResult r = gaugetest::run_gaugebench(arguments, scratch->path());
        out = r.out;
        err = r.err;
        return r.exit_code;
    }
    fs::path dist;
    std::unique_ptr<gaugetest::ScratchFolder> scratch;
};

TEST_F(GaugeCommands, RectsListsBoundsCursorButtonsAndHandler)
{
    std::string out, err;
    // Module names as the simulator takes them: any case, with or without the extension.
    for (const char* module : {"panel_gauges", "Panel_Gauges.so"}) {
        ASSERT_EQ(run(std::string("rects ") + module + " GIK_2K2 --modules " + dist.string(), out, err), 0) << err;
        EXPECT_NE(out.find("panel_gauges!GIK_2K2: background 150x150 pixels, 3 mouse rectangles"), std::string::npos)
            << out;
        // The dial's centre toggles window 62; the knob repeats while held.
        EXPECT_NE(out.find("   1    40    40    70    70  hand        left          gik_window_click\n"), std::string::npos)
            << out;
        EXPECT_NE(out.find("down arrow  left repeat   gik_course_down_click\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("outside"), std::string::npos) << out;
    }
}

// A module without its symbol table: handlers by their place, or by the key
// event the rectangle names.
TEST_F(GaugeCommands, RectsWithAndWithoutSymbols)
{
    struct Case {
        std::string fixture;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"probe_module",
         {"   1     0     0    10    10  hand        left          click\n",
          "   2    -5    10    10    10  up arrow    left repeat   repeat_click\n",
          "   3    20     0    10    10  hand        left          click                         "
          "event 65883 (pressure setting up)\n"}},
        {"probe_module_stripped",
         {"   1     0     0    10    10  hand        left          probe_module_stripped.so+0x",
          "   2    -5    10    10    10  up arrow    left repeat   probe_module_stripped.so+0x",
          "   3    20     0    10    10  hand        left          event 65883 (pressure setting up)\n"}},
    };
    for (const Case& c : cases) {
        std::string out, err;
        ASSERT_EQ(run("rects " + gaugetest::fixture_path(c.fixture) + " Probe", out, err), 0) << err;
        for (const std::string& line : c.lines)
            EXPECT_NE(out.find(line), std::string::npos) << c.fixture << ": " << line << "\n" << out;
        // The probe has no background bitmap: nothing to reach past.
        EXPECT_EQ(out.find("outside"), std::string::npos) << out;
    }
}

TEST_F(GaugeCommands, RectsSaysWhichReachOutsideTheBackground)
{
    std::string out, err;
    ASSERT_EQ(run("rects panel_gauges GPK --modules " + dist.string(), out, err), 0) << err;
    // The setting knob's arrows and the caging button stand past the bottom edge, one arrow past the left too.
    EXPECT_NE(out.find("   3   -11    94    17    30  down arrow  left repeat   gpk_set_down_click            "
                       "(outside the 105x123 background: 11 left, 1 below)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("   2    20    30    65    28  hand        left          gpk_tape_click\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("3 of them reach outside the background, where the gauge is not drawn\n"), std::string::npos)
        << out;
}

TEST_F(GaugeCommands, RectsMistakes)
{
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"rects panel_gauges GIK_2k3", 1, "has no gauge 'GIK_2k3' (did you mean 'GIK_2K2'?)"},
        {"rects panel_gauge GIK_2K2", 1, "did you mean 'panel_gauges'?"},
        {"rects panel_gauges", 2, "usage: gaugebench rects MODULE GAUGE"},
        {"rects panel_gauges GIK_2K2 --scale 2", 1, "unknown option '--scale'"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(run(c.arguments + " --modules " + dist.string(), out, err), c.status) << c.arguments;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.arguments << ": " << err;
    }
}

TEST_F(GaugeCommands, SheetDrawsEveryGaugeDayAndNight)
{
    const fs::path day = scratch->path() / "day.png", night = scratch->path() / "night.png";
    std::string out, err;
    ASSERT_EQ(run("sheet -o " + day.string() + " --modules " + dist.string(), out, err), 0) << err;
    EXPECT_NE(out.find("drew 25 gauges"), std::string::npos) << out;  // the 24 and the link's lamp
    ASSERT_EQ(run("sheet --night --scale 0.5 -o " + night.string() + " --modules " + dist.string(), out, err), 0) << err;

    png_image a{}, b{};
    a.version = b.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&a, day.string().c_str()));
    ASSERT_TRUE(png_image_begin_read_from_file(&b, night.string().c_str()));
    png_image_free(&a);
    png_image_free(&b);
    // Every gauge at its size, in rows no wider than a printed page's worth.
    EXPECT_GE(a.width, 1000u);
    EXPECT_LE(a.width, 1700u);
    EXPECT_GT(a.height, 1000u);
    EXPECT_LT(b.height, a.height) << "half the scale, a smaller sheet";

    const gaugetest::ScratchFolder empty("no_modules");
    EXPECT_EQ(run("sheet -o " + day.string() + " --modules " + empty.path().string(), out, err), 1);
    EXPECT_NE(err.find("no gauge modules (.so) in"), std::string::npos) << err;
    EXPECT_EQ(run("sheet", out, err), 2);
}

}  // namespace
#endif
