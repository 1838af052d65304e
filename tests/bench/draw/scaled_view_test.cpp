// A view of the demo panel drawn at a screen's size: a gauge at twice its
// size is the gauge as `render --scale` draws it at that size, over its
// window's background, a scaled window is the panel's picture drawn finer, and the
// rectangles it reports hold every pixel that changed.
#include "bench/draw/scaled_view.h"
#include "tests/bench/draw/demo_flight.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using gaugebench::Image;
using gaugebench::PanelRenderer;
using gaugebench::PixelRect;
using gaugebench::ScaledViewRenderer;
using gaugetest::DemoFlight;

struct PlacedGauge {
    const gaugebench::Gauge* gauge = nullptr;
    PixelRect box;
};

PlacedGauge find_gauge(const gaugebench::Panel& panel, const std::string& name)
{
    for (size_t w = 0; w < panel.windows().size(); ++w)
        for (size_t i = 0; i < panel.windows()[w].gauges.size(); ++i)
            if (const gaugebench::Gauge* g = panel.windows()[w].gauges[i].gauge; g != nullptr && g->name() == name) {
                const gaugebench::PanelBox b = panel.gauge_box(w, i);
                return {g, {b.x, b.y, b.width, b.height}};
            }
    return {};
}

int channel_gap(const Image::Pixel& a, const Image::Pixel& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

TEST(ScaledView, AGaugeAtTwiceItsSizeIsRenderScaleOverItsBackground)
{
    DemoFlight flight;
    flight.fly(60);
    for (const char* name : {"GIK_2K2", "AZS_RV"}) {
        const PlacedGauge g = find_gauge(*flight.setup.panel, name);
        ASSERT_NE(g.gauge, nullptr) << name;
        ScaledViewRenderer view(g.box, 2);
        flight.update(view);
        gaugebench::RenderOptions options;
        options.scale = 2.0 * g.box.width / g.gauge->width_px();  // the compass is placed at 1.2 times its size
        const Image want = gaugebench::render_gauge(*g.gauge, options);
        const Image got = view.image();
        ASSERT_EQ(got.width, g.box.width * 2) << name;
        ASSERT_EQ(got.height, g.box.height * 2) << name;
        ASSERT_EQ(want.width, got.width) << name;
        ASSERT_EQ(want.height, got.height) << name;
        // The unscaled panel: where the gauge is transparent, its window's background shows.
        PanelRenderer panel;
        flight.update(panel);
        const Image plain = panel.image();
        options.scale /= 2;
        const Image own_size = gaugebench::render_gauge(*g.gauge, options);
        int opaque = 0, background = 0;
        for (int y = 0; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x) {
                const Image::Pixel w = want.at(x, y);
                if (w.a == 255) {
                    ++opaque;
                    ASSERT_EQ(got.at(x, y), w) << name << " at " << x << "," << y;
                    continue;
                }
                const auto [px, py] = view.panel_point(x, y);
                if (w.a == 0 && own_size.at(px - g.box.x, py - g.box.y).a == 0) {
                    ++background;
                    ASSERT_LE(channel_gap(got.at(x, y), plain.at(px, py)), 0) << name << " at " << x << "," << y;
                }
            }
        EXPECT_GT(opaque, got.width * got.height / 2) << name;
        if (std::string(name) == "GIK_2K2") {
            EXPECT_GT(background, 0) << "the round dial leaves corners of background";
        }
    }
}

TEST(ScaledView, AWindowAtTwiceItsSizeIsThePanelDrawnFiner)
{
    // Every second pixel of window 0 at 2x against the panel's own picture:
    // the bitmaps drawn by nearest pixel agree exactly, the turned needles
    // and cards (drawn at the finer scale) nearly.
    DemoFlight flight;
    flight.fly(40);
    PanelRenderer panel;
    flight.update(panel);
    const Image plain = panel.image();
    const gaugebench::PanelBox b = flight.setup.panel->window_box(0);
    ScaledViewRenderer view({b.x, b.y, b.width, b.height}, 2);
    flight.update(view);
    const Image fine = view.image();
    ASSERT_EQ(fine.width, b.width * 2);
    ASSERT_EQ(fine.height, b.height * 2);
    long apart = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            apart += channel_gap(fine.at(2 * x, 2 * y), plain.at(b.x + x, b.y + y)) > 8;
    EXPECT_LT(static_cast<double>(apart) / (static_cast<double>(b.width) * b.height), 0.03);
}

TEST(ScaledView, ReportsEveryChangedPixelAndCachesDrawAsFromNothing)
{
    DemoFlight flight;
    const PlacedGauge g = find_gauge(*flight.setup.panel, "GIK_2K2");
    ASSERT_NE(g.gauge, nullptr);
    // The compass and its neighbours, at a scale that is not whole.
    const PixelRect region{g.box.x - 40, g.box.y, g.box.width + 80, g.box.height + 60};
    ScaledViewRenderer view(region, 2.5);
    const std::vector<PixelRect> first = flight.update(view);
    EXPECT_EQ(first, (std::vector<PixelRect>{{0, 0, view.width(), view.height()}}));
    EXPECT_TRUE(flight.update(view).empty()) << "nothing moved between the calls";
    int partial = 0;
    for (int frame = 0; frame < 30; ++frame) {
        const Image before = view.image();
        flight.fly(1);
        const std::vector<PixelRect> dirty = flight.update(view);
        ScaledViewRenderer cold(region, 2.5);
        flight.update(cold);
        const Image after = cold.image();
        ASSERT_TRUE(view.image().rgba == after.rgba) << "frame " << frame;
        long covered = 0;
        for (const PixelRect& r : dirty)
            covered += static_cast<long>(r.width) * r.height;
        partial += covered < static_cast<long>(view.width()) * view.height();
        for (int y = 0; y < after.height; ++y)
            for (int x = 0; x < after.width; ++x)
                if (before.at(x, y) != after.at(x, y)) {
                    bool inside = false;
                    for (const PixelRect& r : dirty)
                        inside = inside || (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height);
                    ASSERT_TRUE(inside) << "pixel " << x << "," << y << " changed outside, frame " << frame;
                }
    }
    EXPECT_GT(partial, 0) << "a frame redraws only the gauges that moved";
}

TEST(ScaledView, FitsTheScreenWithinItsLimits)
{
    struct Case {
        int width, height, screen_width, screen_height;
        double scale;
    };
    const Case cases[] = {
        {180, 180, 1536, 2048, 1536.0 / 180},  // a gauge on a high-density tablet, by the narrower side
        {24, 51, 1536, 2048, 16},              // a breaker: at most 16x
        {1280, 800, 1536, 2048, 1.2},
        {1280, 800, 1000, 700, 1},             // a smaller screen: the view's own size
        {1280, 800, 20000, 20000, 2},            // at most 2560 x 1600 pixels
        {0, 180, 1536, 2048, 1},
        {180, 180, 0, 2048, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(gaugebench::fit_view_scale(c.width, c.height, c.screen_width, c.screen_height), c.scale, 1e-3)
            << c.width << "x" << c.height << " on " << c.screen_width << "x" << c.screen_height;
    const double s = gaugebench::fit_view_scale(1283, 797, 40000, 30000);
    EXPECT_LE(std::lround(1283 * s) * std::lround(797 * s), gaugebench::kMaxViewPixels);
}

TEST(ScaledView, APressMapsBackToThePanelPixelUnderIt)
{
    const ScaledViewRenderer view({530, 20, 180, 180}, 2.5);
    EXPECT_EQ(view.panel_point(0, 0), std::make_pair(530, 20));
    EXPECT_EQ(view.panel_point(2, 3), std::make_pair(531, 21));  // pixel 2's centre at 1.0, pixel 3's at 1.4
    EXPECT_EQ(view.panel_point(449, 449), std::make_pair(709, 199));
    EXPECT_EQ(view.panel_point(460, 0), std::make_pair(709, 20)) << "past the edge: the last pixel";
}

}  // namespace
