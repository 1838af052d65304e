// Panels built from panel.cfg on the bench's modules.
#include "bench/world/panel.h"
#include "frame/key_events.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace {

using gaugebench::BenchError;

// Builds panels from small panel.cfg texts and checks their sizes, placement, hit testing,
// warnings and window visibility. The fixture's SetUp makes a scratch folder and finds the folder
// of the built modules; config() writes the text to disk and parses it, and each test hands the
// result to a Panel on its own Bench. load_error() takes the same path for texts that must be
// refused and returns the message. The line numbers in the expected messages count the lines of
// the string literals, so adding a line to a text shifts them. The Bench is declared before the
// Panel, so the Panel is destroyed first.
class PanelLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch = std::make_unique<gaugetest::ScratchFolder>("panel_load");
        folder = scratch->path();
        // Panel wants the folder, not a module, so the file name is cut from the path of
        // panel_gauges. A gauge line can then name its module without a path.
        modules = std::filesystem::path(gaugetest::module_path("panel_gauges")).parent_path().string();
    }
    // A second call in the same test overwrites panel.cfg, so an earlier config no longer matches
    // the file on disk.
    gaugebench::PanelConfig config(const std::string& text)
    {
        const std::string path = (folder / "panel.cfg").string();
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the next line reads the file back.
        std::ofstream(path) << text;
        return gaugebench::read_panel_config(path);
    }
    // Reading the file and building the panel both happen inside the try, so a BenchError from
    // either becomes the result. If nothing is thrown, "(no error)" comes back, which holds none
    // of the fragments the tests search for, and so the check fails and prints it.
    std::string load_error(const std::string& text)
    {
        try {
            gaugebench::Bench bench;
            gaugebench::Panel panel(bench, config(text), modules);
        } catch (const BenchError& e) {
            return e.what();
        }
        return "(no error)";
    }
    // A pointer, because the folder is made in SetUp and not when the fixture is constructed. It
    // stays owned until the fixture of this one test is destroyed.
    std::unique_ptr<gaugetest::ScratchFolder> scratch;
    std::filesystem::path folder;
    std::string modules;
};

TEST_F(PanelLoad, SizesFollowTheGaugeBackgroundAndItsAspect)
{
    gaugebench::Bench bench;
    gaugebench::Panel panel(bench,
                            config("[Window00]\nsize_mm=800,600\nwindow_size_ratio=0.5\n"
                                   "gauge00=panel_gauges!GIK_Ext, 0, 0\n"
                                   "gauge01=panel_gauges!GIK_Ext, 0, 0, 100\n"
                                   "gauge02=panel_gauges!GIK_Ext, 0, 0, 100, 100\n"
                                   "gauge03=panel_gauges!No_Such_Gauge, 0, 0\n"),
                            modules);
    const auto& w = panel.windows()[0];
    // The size_mm values times window_size_ratio: 800 * 0.5 = 400, and 600 * 0.5 = 300 below.
    EXPECT_EQ(w.width_px, 400);
    EXPECT_EQ(w.height_px, 300);
    ASSERT_EQ(w.gauges.size(), 4u);
    // The background's own pixel size is asked of the gauge, so the expectations follow the art
    // when it changes.
    const int bw = w.gauges[0].gauge->width_px(), bh = w.gauges[0].gauge->height_px();
    // The width is the divisor in the aspect check below, so a zero has to end the test here.
    ASSERT_GT(bw, 0);
    EXPECT_EQ(w.gauges[0].width, bw);
    EXPECT_EQ(w.gauges[0].height, bh);
    EXPECT_EQ(w.gauges[1].width, 100);
    // With a width alone the height follows the aspect. A background of 300 x 150 would give
    // lround(100.0 * 150 / 300) = 50; the 100.0 keeps the division from being cut to a whole
    // number.
    EXPECT_EQ(w.gauges[1].height, static_cast<int>(std::lround(100.0 * bh / bw)));
    // Both sizes are given here, so the aspect is not kept.
    EXPECT_EQ(w.gauges[2].height, 100);
    EXPECT_EQ(w.gauges[3].width, gaugebench::kPlaceholderSize);
}

// A gauge its module does not have is drawn as a placeholder, and the
// warning says what was meant: the name in its own module, or the module
// that has the gauge (that module looked into and let go again).
TEST_F(PanelLoad, AGaugeItsModuleLacksIsAPlaceholderNamingWhatWasMeant)
{
    gaugebench::Bench bench;
    gaugebench::Panel panel(bench,
                            config("[Window00]\nsize_mm=800,600\n"
                                   "gauge00=panel_gauges!gik_2k2, 10, 20\n"
                                   "gauge01=panel_gauges!Altimeter, 200, 20, 160\n"
                                   "gauge02=panel_gauges!Nothing_Like_It, 400, 20\n"),
                            modules);
    const auto& gauges = panel.windows()[0].gauges;
    ASSERT_EQ(gauges.size(), 3u);
    for (const auto& g : gauges) {
        // A gauge whose module cannot be found is a placeholder too; module_loaded tells that case
        // from this one, where only the gauge is missing.
        EXPECT_TRUE(g.placeholder() && g.module_loaded) << g.name;
    }
    // The width on the line holds for a placeholder as well; the default size is for lines that
    // give none.
    EXPECT_EQ(gauges[1].width, 160);
    const std::string path = (folder / "panel.cfg").string();
    EXPECT_EQ(panel.warnings(), (std::vector<std::string>{
                                    path + ":3: warning: module panel_gauges has no gauge 'gik_2k2' (did you mean "
                                           "'GIK_2K2'?): drawn as a placeholder",
                                    path + ":4: warning: module panel_gauges has no gauge 'Altimeter' "
                                           "(pressure_gauges!Altimeter has it): drawn as a placeholder",
                                    path + ":5: warning: module panel_gauges has no gauge 'Nothing_Like_It': drawn as "
                                           "a placeholder",
                                }));
    EXPECT_EQ(bench.loaded_module(gaugetest::module_path("pressure_gauges")), nullptr);
    // Placeholders put no gauge on the bench, so three gauge lines leave its list empty.
    EXPECT_EQ(bench.gauges().size(), 0u);
}

TEST_F(PanelLoad, GeometryPlacesWindowsAndGaugesAndFindsTheTopmostUnderAPoint)
{
    // The main window at half scale (400 x 200 size_mm: 200 x 100 pixels);
    // a popup 100 x 50 in the middle of the screen, over the main window's gauge.
    gaugebench::Bench bench;
    gaugebench::Panel panel(bench,
                            config("[Window00]\nsize_mm=400,200\nwindow_size_ratio=0.5\n"
                                   "gauge00=panel_gauges!GIK_Ext, 100, 50, 200, 100\n"
                                   "[Window01]\nsize_mm=100,50\nposition=4\nident=62\n"
                                   "gauge00=panel_gauges!GIK_Ext, 10, 5, 20, 10\n"),
                            modules);
    using gaugebench::PanelBox;
    auto same = [](const PanelBox& a, const PanelBox& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    EXPECT_EQ(panel.screen_size().width, 200);
    EXPECT_EQ(panel.screen_size().height, 100);
    // position=4 centres the popup: (200 - 100) / 2 = 50 and (100 - 50) / 2 = 25.
    EXPECT_TRUE(same(panel.window_box(1), PanelBox{50, 25, 100, 50}));
    // Half of 100, 50, 200, 100. The box is the same as the popup's, so the popup covers this
    // gauge completely when shown.
    EXPECT_TRUE(same(panel.gauge_box(0, 0), PanelBox{50, 25, 100, 50}));
    // The popup's corner plus the gauge's place in it: 50 + 10 and 25 + 5. The ratio of 0.5
    // belongs to Window00 and does not shrink this gauge.
    EXPECT_TRUE(same(panel.gauge_box(1, 0), PanelBox{60, 30, 20, 10}));
    // The way back from screen to design units divides by the scale: 60 / 0.5 = 120 and 30 / 0.5 =
    // 60.
    const gaugebench::DesignPoint design = panel.to_design(0, 60, 30);
    EXPECT_DOUBLE_EQ(design.x, 120);
    EXPECT_DOUBLE_EQ(design.y, 60);

    const gaugebench::Gauge* main_gauge = panel.windows()[0].gauges[0].gauge;
    const int bw = main_gauge->width_px(), bh = main_gauge->height_px();
    ASSERT_GT(bw, 0);
    struct Case {
        double x, y;
        bool popup_shown;
        std::vector<size_t> windows;  // of the gauges there, topmost first
        std::optional<size_t> window;
    };
    // At (52, 27) the popup's gauge, which starts at (60, 30), is missed, yet the main gauge
    // beneath is still reported while window_at names the popup. The right and bottom edges lie
    // outside a box: 50 + 100 = 150 is no longer in it, but 149.9 is.
    const Case cases[] = {
        {70, 35, true, {1, 0}, 1},    // both gauges: the popup's on top
        {52, 27, true, {0}, 1},       // the popup, outside its gauge
        {70, 35, false, {0}, 0},      // the popup hidden
        {10, 10, true, {}, 0},        // the main window only
        {149.9, 74.9, true, {0}, 1},  // the last pixel of the main window's gauge
        {150, 75, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.popup_shown ? "" : " popup hidden"));
        // Set for each case, since the bench keeps the state the case before left.
        bench.set_window_shown(62, c.popup_shown);
        std::vector<size_t> windows;
        for (const gaugebench::GaugeHit& hit : panel.gauges_at(c.x, c.y)) {
            windows.push_back(hit.window);
            // The window and index of a hit must lead back to the same gauge object, as callers
            // use them to find its entry.
            EXPECT_EQ(hit.gauge, panel.windows()[hit.window].gauges[hit.index].gauge);
        }
        EXPECT_EQ(windows, c.windows);
        EXPECT_EQ(panel.window_at(c.x, c.y), c.window);
    }
    // The popup must be shown for the next check to mean something: hidden, it would leave window
    // 0 as the answer even without the third argument.
    bench.set_window_shown(62, true);
    EXPECT_EQ(panel.window_at(70, 35, 0), std::optional<size_t>(0)) << "in the window worked in only";
    // The point in the gauge's background pixels: its box spans the whole background.
    const std::vector<gaugebench::GaugeHit> corner = panel.gauges_at(149.9, 74.9);
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_TRUE(corner[0].drawn);
    // 149.9 is 99.9 of the box's 100 pixels along. On a background 300 wide that is 299.7, so
    // pixel 299, the last one.
    EXPECT_EQ(corner[0].x, bw - 1);
    EXPECT_EQ(corner[0].y, bh - 1);
}

TEST_F(PanelLoad, MissingBitmapIsNamed)
{
    std::string e = load_error("[Window00]\nfile=missing.bmp\n");
    EXPECT_NE(e.find("panel.cfg:2: "), std::string::npos) << e;
    EXPECT_NE(e.find("missing.bmp: cannot open the background bitmap"), std::string::npos) << e;
    // The text starts with BM, the mark of a BMP file, so the file has to be refused for what
    // follows: its 43 bytes are fewer than the 54 of the usual two headers.
    std::ofstream((folder / "bad.bmp").string()) << "BMnot really a bitmap at all, far too short";
    e = load_error("[Window00]\nfile=bad.bmp\n");
    EXPECT_NE(e.find("panel.cfg:2:"), std::string::npos) << e;
}

// A hidden popup's missing bitmap does not stop the panel, as it does not
// stop the simulator: warned of, and the window kept at its size (400x300
// where nothing gives one) to be drawn as a placeholder.
TEST_F(PanelLoad, AHiddenWindowsMissingBitmapIsWarnedOfAndTheWindowKept)
{
    gaugebench::Bench bench;
    gaugebench::Panel panel(bench,
                            config("[Window00]\nsize_mm=100,100\n"
                                   "[Window01]\nfile=gone.bmp\nsize_mm=200,120\nvisible=0\n"
                                   "[Window02]\nfile=gone_too.bmp\nvisible=0\n"),
                            modules);
    ASSERT_EQ(panel.windows().size(), 3u);
    // The name is kept as the file= line has it.
    EXPECT_EQ(panel.windows()[1].missing_background, "gone.bmp");
    EXPECT_EQ(panel.windows()[1].design_width, 200);
    EXPECT_EQ(panel.windows()[1].design_height, 120);
    EXPECT_EQ(panel.windows()[2].design_width, 400);
    EXPECT_EQ(panel.windows()[2].design_height, 300);
    ASSERT_EQ(panel.warnings().size(), 2u);
    EXPECT_NE(panel.warnings()[0].find("panel.cfg:4: warning: "), std::string::npos) << panel.warnings()[0];
    EXPECT_NE(panel.warnings()[0].find("gone.bmp: cannot open the background bitmap"), std::string::npos);
    EXPECT_NE(panel.warnings()[0].find("hidden window 01 (Window1) is drawn as a placeholder"), std::string::npos);
    // Only the window without size_mm= gets this addition; Window01 has its 200 x 120.
    EXPECT_NE(panel.warnings()[1].find("(at 400x300: no size_mm= to take its size from)"), std::string::npos)
        << panel.warnings()[1];
}

// A placeholder is held to what its line says: a size it does not give is
// no reason to warn of it reaching outside its window.
TEST_F(PanelLoad, APlaceholderIsWarnedOfOutsideItsWindowOnlyByWhatItsLineSays)
{
    gaugebench::Bench bench;
    gaugebench::Panel panel(bench,
                            config("[Window00]\nsize_mm=150,150\n"
                                   "gauge00=gone!A, 100, 100\n"
                                   "gauge01=gone!B, 100, 100, 80\n"
                                   "gauge02=gone!C, 200, 10\n"),
                            modules);
    const std::string path = (folder / "panel.cfg").string();
    ASSERT_EQ(panel.warnings().size(), 3u) << testing::PrintToString(panel.warnings());
    // The line gives a width of 80 only, and the height is taken as 80 too: 100 + 80 = 180 passes
    // the edge at 150.
    EXPECT_EQ(panel.warnings()[1], path + ":4: warning: gauge gone!B at (100, 100), 80x80, reaches outside window 00 "
                                          "(0, 0 to 150, 150)");
    // x = 200 is already past the right edge at 150, so the place alone is enough for this warning
    // and no size is named.
    EXPECT_EQ(panel.warnings()[2], path + ":5: warning: gauge gone!C at (200, 10) lies outside window 00 (0, 0 to 150, 150)");
}

TEST_F(PanelLoad, HiddenWindowsStopTheirGaugesUntilToggled)
{
    gaugebench::Bench bench;
    gaugebench::Panel panel(bench,
                            config("[Window00]\nsize_mm=10,10\ngauge00=panel_gauges!GIK_2K2, 0, 0\n"
                                   "[Window01]\nsize_mm=10,10\nvisible=0\nident=62\n"
                                   "gauge00=panel_gauges!GIK_Ext, 0, 0\n"),
                            modules);
    // The config says ident=62 in figures, so this also ties the constant to that number.
    EXPECT_FALSE(bench.window_shown(panel_window::kCompassPopup));
    gaugebench::Gauge& gik = *panel.windows()[0].gauges[0].gauge;
    gaugebench::Gauge& tape = *panel.windows()[1].gauges[0].gauge;
    bench.run_frames(2);
    // Element 1 gets a value only once the gauge has been given a frame, which makes it the sign
    // of running here and below.
    EXPECT_FALSE(tape.element(1).has_value) << "a gauge in a hidden window got a frame";
    // The press goes straight to the gauge in the gauge's own pixels, so the window's size of 10 x
    // 10 does not matter.
    ASSERT_TRUE(bench.press(gik, 75, 75));  // the middle of the dial toggles window 62
    EXPECT_TRUE(bench.window_shown(panel_window::kCompassPopup));
    // The toggle opens the window; it takes a further frame for the gauge in it to be updated.
    bench.run_frame();
    EXPECT_TRUE(tape.element(1).has_value);
}

}  // namespace
