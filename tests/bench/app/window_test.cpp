// The window under a virtual display: a click on a breaker moves its lever
// in what the window shows; the window writes what run writes, a click's
// window toggle among it; PgUp/PgDn keep a variable inside its range; a
// click with the rectangles shown prints a scenario step that hits them;
// what the window shows of the panel is what its pictures show; a scripted
// drag in edit mode and Ctrl+S move one gauge's line; a scripted window
// that closes on unsaved edits says so and fails; without a display the
// window fails at once.
#include "tests/support/test_support.h"

#if !defined(_WIN32)
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" " GAUGES_WITH_DISPLAY " " + (dist / "gaugebench").string() + " window --modules " +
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

std::string file_text(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A panel with the compass dial (its middle toggles window 62) and a
// breaker, a scenario that holds, and the program run on them.
class WindowRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed";
        std::ofstream(folder / "panel.cfg") << "[Window00]\nsize_mm=200,150\n"
                                               "gauge00=panel_gauges!GIK_2K2, 0, 0, 150\n"
                                               "gauge01=panel_gauges!AZS_GIK, 160, 20, 32\n";
        scenario("[output]\npictures = [1]\n[flight]\nsteps = [ { picture = \"marked\" }, { hold = 60 } ]\n");
    }
    void scenario(const std::string& text) { std::ofstream(folder / "s.toml") << text; }
    // Runs `gaugebench COMMAND` on the panel and scenario; its stdout and stderr.
    std::string run(const std::string& command, const std::string& options, bool display = true, int exit_code = 0)
    {
        const fs::path out = folder / "stdout.txt";
        const std::string line = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" " +
                                 std::string(display ? GAUGES_WITH_DISPLAY " " : "") + (dist / "gaugebench").string() + " " +
                                 command + " --quiet --modules " + dist.string() + " --panel " +
                                 (folder / "panel.cfg").string() + " --scenario " + (folder / "s.toml").string() +
                                 " " + options + " > " + out.string() + " 2>&1";
        const int status = std::system(line.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == exit_code) << line << "\n" << file_text(out);
        return file_text(out);
    }

    const fs::path dist = fs::path(gaugetest::module_path("panel_gauges")).parent_path();
    const gaugetest::ScratchFolder scratch{"window_run"};
    const fs::path& folder = scratch.path();
};

TEST_F(WindowRun, WritesWhatRunWritesWithAClicksWindowToggle)
{
    const fs::path out = folder / "out";
    run("window", "--out " + out.string() + " --every 2 --click 75,75@5 --frames 60");
    for (const char* picture : {"panel_start", "marked", "panel_00001.0s", "panel_00002.0s", "panel_end"})
        EXPECT_TRUE(fs::exists(out / (std::string(picture) + ".png"))) << picture;
    const std::string trace = file_text(out / "trace.csv");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 61) << "a header and a row a frame";
    const std::string summary = file_text(out / "summary.txt");
    EXPECT_NE(summary.find("(60 frames)"), std::string::npos) << summary;
    // Pressed between frames: counted in the next frame's row and the summary.
    EXPECT_NE(summary.find("window 62 toggled (no window has ident=62: nothing shown) at 00000.3s"), std::string::npos)
        << summary;
    EXPECT_NE(trace.find("62=shown"), std::string::npos) << "the toggle in the trace's windows column";
}

TEST_F(WindowRun, ShowsThePanelAsItsPicturesDoFrameByFrame)
{
    // The window draws through the renderer its pictures use: at frame 9
    // (0.5 s) the screenshot's panel is the picture's, the lever the click
    // at frame 4 moved and the turning card among it, though --fast drew
    // the window only now and then in between.
    const fs::path out = folder / "out", shot = folder / "shot.png";
    run("window", "--fast --scale 1 --out " + out.string() + " --pictures 0.5 --click 176,54@4 --screenshot " +
                      shot.string() + "@9 --frames 12");
    const Picture picture = read_png(out / "panel_00000.5s.png"), window = read_png(shot);
    ASSERT_EQ(picture.width, 200);
    ASSERT_GE(window.width, picture.width);
    ASSERT_GE(window.height, picture.height);
    int differing = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const size_t p = (static_cast<size_t>(y) * picture.width + x) * 4, w = (static_cast<size_t>(y) * window.width + x) * 4;
            differing += std::equal(&picture.rgba[p], &picture.rgba[p + 3], &window.rgba[w]) ? 0 : 1;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(WindowRun, PageUpAndDownStayInTheVariablesRangeAndCountEveryPress)
{
    // The pressure setting picked (28 to 31.5 inHg, 0.01 a step); Shift+PgUp
    // 30 times within one frame asks for 29.92 + 3.
    const fs::path out = folder / "out";
    run("window", "--out " + out.string() + " --pick pressure_setting@2 --key Shift+PageUp@3*30 --key PageDown@4*3 --frames 6");
    const std::string summary = file_text(out / "summary.txt");
    EXPECT_NE(summary.find("pinned by hand:\n  pressure_setting = 31.47\n"), std::string::npos) << summary;
}

TEST_F(WindowRun, OverlayClickPrintsAStepThatHitsTheSameRectangle)
{
    const fs::path out = folder / "out";
    const std::string printed = run("window", "--out " + out.string() + " --key O@1 --click 75,75@3 --frames 6");
    const std::string step = "{ click = \"GIK_2K2\", x = 75, y = 75 },";
    ASSERT_NE(printed.find(step), std::string::npos) << printed;
    EXPECT_NE(file_text(out / "summary.txt").find("window toggles: none"), std::string::npos)
        << "a click with the rectangles shown only prints";

    scenario("[flight]\nsteps = [ " + step + " { hold = 2 } ]\n");
    const std::string summary = run("run", "--fast --out " + (folder / "replayed").string(), false);
    EXPECT_NE(summary.find("window 62 toggled"), std::string::npos) << summary;
}

// Rows of the picture, inside columns [x0, x1), that hold a pixel of `colour`,
// as runs of consecutive rows: a line of text is one run, as tall as its glyphs.
std::vector<int> runs_of_rows_with(const Picture& p, int x0, int x1, std::array<uint8_t, 3> colour)
{
    std::vector<int> runs;
    int run = 0;
    for (int y = 0; y < p.height; ++y) {
        bool found = false;
        for (int x = std::max(0, x0); x < std::min(x1, p.width) && !found; ++x) {
            const size_t i = (static_cast<size_t>(y) * p.width + x) * 4;
            found = p.rgba[i] == colour[0] && p.rgba[i + 1] == colour[1] && p.rgba[i + 2] == colour[2];
        }
        if (found) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    return runs;
}

// The overlay's labels are set in the font's own size on screen at any
// scale: the compass gauge GPK's rectangles that reach past its background
// are labelled in red, the small breaker beside it in white (in the panel's
// view: the side panel's text, right of it, is white too).
TEST_F(WindowRun, OverlayLabelsKeepTheirSizeAtEveryScale)
{
    std::ofstream(folder / "panel.cfg") << "[Window00]\nsize_mm=800,300\n"
                                           "gauge00=panel_gauges!GPK, 20, 20, 105\n"
                                           "gauge01=panel_gauges!AZS_GIK, 400, 20, 32\n";
    scenario("[flight]\nsteps = [ { hold = 60 } ]\n");
    constexpr std::array<uint8_t, 3> kOutsideText{255, 150, 140}, kText{255, 255, 255};
    std::vector<int> line_heights;
    for (const double scale : {0.5, 2.0}) {
        const fs::path shot = folder / ("overlay_" + std::to_string(scale) + ".png");
        run("window", "--scale " + std::to_string(scale) + " --key O@1 --screenshot " + shot.string() + "@3 --frames 4");
        const Picture p = read_png(shot.string());
        ASSERT_GT(p.width, 0) << shot;
        const int view_width = static_cast<int>(800 * scale);
        const std::vector<int> outside = runs_of_rows_with(p, 0, view_width, kOutsideText);
        ASSERT_FALSE(outside.empty()) << "no label of a rectangle outside its background at scale " << scale;
        line_heights.push_back(outside.front());
        // The breaker's label: white text right of it (at 400 + 32, scaled), not on the panel without the overlay.
        const int breaker_right = static_cast<int>((400 + 32) * scale);
        const std::vector<int> beside =
            runs_of_rows_with(p, breaker_right, std::min(breaker_right + 200, view_width), kText);
        ASSERT_FALSE(beside.empty()) << "the small breaker has no label beside it at scale " << scale;
        EXPECT_EQ(beside.front(), outside.front()) << "labels in two sizes at scale " << scale;
    }
    // A line of glyphs as tall at a quarter of the scale as at the whole: the
    // font's size in screen pixels, large enough to read.
    EXPECT_EQ(line_heights[0], line_heights[1]);
    EXPECT_GE(line_heights[0], 7);
    EXPECT_LE(line_heights[0], 14);
}

TEST_F(WindowRun, ScriptedDragInEditModeAndCtrlSMoveOneGaugeLine)
{
    // At scale 1 the breaker (160, 20, 32 wide: 32x68) has its middle at
    // (176, 54); dragged by (-10, +20) over 3 frames it would stand at
    // (150, 40), its middle a unit above the compass's (75): it snaps to it.
    const std::string before = file_text(folder / "panel.cfg");
    run("window", "--scale 1 --key E@2 --drag 176,54:166,74@3+3 --key Ctrl+S@8 --frames 10");
    std::string expected = before;
    const std::string line = "gauge01=panel_gauges!AZS_GIK, 160, 20, 32";
    expected.replace(expected.find(line), line.size(), "gauge01=panel_gauges!AZS_GIK, 150, 41, 32");
    EXPECT_EQ(file_text(folder / "panel.cfg"), expected);
    EXPECT_EQ(file_text(folder / "panel.cfg.bak"), before);
}

TEST_F(WindowRun, ASecondSessionKeepsTheShippedFileAndSaysWhichFileHoldsWhat)
{
    const std::string shipped = file_text(folder / "panel.cfg");
    const std::string edit = "--scale 1 --key E@2 --drag 176,54:166,74@3+3 --key Ctrl+S@8 --frames 10";
    run("window", edit);
    const std::string after_first = file_text(folder / "panel.cfg");
    ASSERT_NE(after_first, shipped);
    const std::string printed = run("window", edit);
    EXPECT_NE(printed.find("saved " + (folder / "panel.cfg").string() +
                           "; panel.cfg.bak holds it as it was before this session's edits, "
                           "panel.cfg.original as it was before the bench first saved it"),
              std::string::npos) << printed;
    EXPECT_EQ(file_text(folder / "panel.cfg.bak"), after_first);
    EXPECT_EQ(file_text(folder / "panel.cfg.original"), shipped);
}

TEST_F(WindowRun, SavingAReadOnlyPanelSaysSoAndWritesNoBackup)
{
    const std::string before = file_text(folder / "panel.cfg");
    fs::permissions(folder / "panel.cfg", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::string printed =
        run("window", "--scale 1 --key E@2 --drag 176,54:166,74@3+3 --key Ctrl+S@8 --frames 10", true, 1);
    EXPECT_NE(printed.find("not saved: " + (folder / "panel.cfg").string() +
                           ": nothing was written: the file is read-only"),
              std::string::npos) << printed;
    EXPECT_EQ(printed.find("File exists"), std::string::npos) << printed;
    EXPECT_EQ(file_text(folder / "panel.cfg"), before);
    EXPECT_FALSE(fs::exists(folder / "panel.cfg.bak"));
    EXPECT_FALSE(fs::exists(folder / "panel.cfg.original"));
}

TEST_F(WindowRun, ClosingOnUnsavedEditsSaysWhatWasNotSavedAndFails)
{
    // No one is there to ask in a scripted window: it closes, at --frames or
    // at Esc before them, naming the file and its edits, with exit code 1.
    const std::string before = file_text(folder / "panel.cfg");
    const fs::path out = folder / "out";
    for (const auto& [keys, frames] : {std::pair{"", "(20 frames)"}, std::pair{"--key E@8 --key Escape@9", "(9 frames)"}}) {
        SCOPED_TRACE(keys);
        const std::string printed = run("window", "--scale 1 --out " + out.string() +
                                                      " --key E@2 --drag 176,54:166,74@3+3 " + keys + " --frames 20",
                                        true, 1);
        EXPECT_NE(printed.find("not saved: " + (folder / "panel.cfg").string() + " has 1 unsaved edit;"),
                  std::string::npos) << printed;
        EXPECT_NE(file_text(out / "summary.txt").find(frames), std::string::npos) << file_text(out / "summary.txt");
        EXPECT_EQ(file_text(folder / "panel.cfg"), before);
        EXPECT_FALSE(fs::exists(folder / "panel.cfg.bak"));
    }
}

TEST(WindowWithoutDisplay, FailsAtOnceSayingSo)
{
    // Not SDL's offscreen window, run unseen to the end of its frames.
    const fs::path dist = fs::path(gaugetest::module_path("panel_gauges")).parent_path();
    const gaugetest::ScratchFolder scratch("window_no_display");
    const fs::path out = scratch.path() / "out.txt";
    for (const char* display : {"-u DISPLAY", "DISPLAY=:9876"}) {
        SCOPED_TRACE(display);
        const std::string line = std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" timeout 120 env -u WAYLAND_DISPLAY "
                                             "-u SDL_VIDEODRIVER ") + display + " " + (dist / "gaugebench").string() +
                                 " window --modules " + dist.string() + " --frames 20 > " + out.string() + " 2>&1";
        const int status = std::system(line.c_str());
        const std::string printed = file_text(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << line << "\n" << printed;
        EXPECT_NE(printed.find("gaugebench window: no display: set DISPLAY, or run without a window (--no-window, or the run command)"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("XDG_RUNTIME_DIR"), std::string::npos) << printed;
    }
}

}  // namespace
#endif
