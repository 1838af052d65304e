// The panel renderer on the demo panel in flight: what the caches give
// matches a picture drawn from nothing, the rectangles it reports hold
// every pixel that changed, and night lights every shown window. And the
// two compositors (pixman natively, the plain one on Windows) agree.
#include "bench/draw/panel_picture.h"
#include "bench/draw/panel_renderer.h"
#include "bench/draw/surface.h"
#include "tests/bench/draw/demo_flight.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {

using gaugebench::PanelRenderer;
using gaugebench::PixelRect;
using gaugebench::RenderOptions;
using gaugetest::DemoFlight;

// The pixels are copied out, so a picture kept by a test stays as it was when the same renderer
// draws again. The cast makes the product a size_t before it is multiplied.
std::vector<uint32_t> pixels_of(const PanelRenderer& r)
{
    return std::vector<uint32_t>(r.argb(), r.argb() + static_cast<size_t>(r.width()) * r.height());
}

// The right and bottom edges are outside: a rectangle at 0 of width 2 holds x 0 and 1, not 2. An
// empty list holds no pixel, so any change reported with no rectangles fails.
bool inside_any(const std::vector<PixelRect>& rects, int x, int y)
{
    for (const PixelRect& r : rects)
        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height)
            return true;
    return false;
}

TEST(PanelRenderer, CachedUpdatesGiveTheSamePixelsAsAColdPicture)
{
    // Frames with one gauge moving, then many, a popup shown over the main
    // panel and hidden again, and night: after each, the cached picture
    // against a fresh renderer's.
    DemoFlight flight;
    // This one lives through all the steps and carries its caches from each to the next, while
    // `cold` below is made anew in every step.
    PanelRenderer cached;
    struct Step {
        int frames;
        bool popup;
        bool night;
    };
    // The frames add up: the pictures are compared after 1, 4, 44, 49, 56, 58, 67 and 71 frames.
    // The last step returns from night to day, so night pixels left in a cache would show.
    const Step steps[] = {{1, false, false}, {3, false, false}, {40, false, false}, {5, true, false},
                          {7, true, false},  {2, false, false}, {9, false, true},   {4, false, false}};
    for (const Step& step : steps) {
        flight.fly(step.frames);
        flight.show_adf_popup(step.popup);
        flight.update(cached, step.night);
        PanelRenderer cold;
        flight.update(cold, step.night);
        ASSERT_EQ(cached.width(), cold.width());
        ASSERT_EQ(cached.height(), cold.height());
        // Compared as one bool, so that a failure tells the step and not a list of pixel values.
        EXPECT_TRUE(pixels_of(cached) == pixels_of(cold))
            << "after " << flight.setup.sim->frames() << " frames, popup " << step.popup << ", night " << step.night;
    }
    // invalidate() draws everything again, to the same pixels.
    const std::vector<uint32_t> before = pixels_of(cached);
    // The last step was by day with the popup hidden, and the update below is by day too with no
    // frame flown, so only the forced redraw could make a difference.
    cached.invalidate();
    const std::vector<PixelRect> all = flight.update(cached);
    EXPECT_EQ(all, (std::vector<PixelRect>{{0, 0, cached.width(), cached.height()}}));
    EXPECT_TRUE(pixels_of(cached) == before);
}

TEST(PanelRenderer, ReportsEveryChangedPixelAndOnlyWhatChanged)
{
    DemoFlight flight;
    PanelRenderer renderer;
    // update() returns a reference; the copy keeps this list whatever the next call on the
    // renderer does with its own.
    const std::vector<PixelRect> first = flight.update(renderer);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], (PixelRect{0, 0, renderer.width(), renderer.height()}));
    EXPECT_TRUE(flight.update(renderer).empty()) << "nothing moved between the calls";

    // One renderer serves all the frames here, made cold by invalidate() before each update
    // instead of being built again.
    PanelRenderer cold;
    size_t partial_frames = 0;
    for (int frame = 0; frame < 40; ++frame) {
        // Taken before the flight moves on and the renderer updates, or there would be no earlier
        // picture to compare with.
        const std::vector<uint32_t> before = pixels_of(renderer);
        flight.fly(1);
        const std::vector<PixelRect> dirty = flight.update(renderer);
        // What the screen should now show, every gauge drawn again.
        cold.invalidate();
        flight.update(cold);
        const std::vector<uint32_t> after = pixels_of(cold);
        // Once the two pictures are known to be equal, `after` can stand for the renderer's own
        // picture in the pixel check below.
        ASSERT_TRUE(pixels_of(renderer) == after) << "frame " << frame;
        long covered = 0;
        for (const PixelRect& r : dirty)
            covered += static_cast<long>(r.width) * r.height;
        // A frame counts as partial when its rectangles add up to less than half the panel. The
        // sum is the true area only because the rectangles do not overlap, which is checked at the
        // end of the loop.
        if (covered < static_cast<long>(renderer.width()) * renderer.height() / 2)
            ++partial_frames;
        for (int y = 0; y < renderer.height(); ++y)
            for (int x = 0; x < renderer.width(); ++x) {
                const size_t i = static_cast<size_t>(y) * renderer.width() + x;
                // Only one direction is checked pixel by pixel: an unchanged pixel may lie inside
                // a rectangle. The count of partial frames is what keeps the rectangles from
                // simply covering everything.
                if (before[i] != after[i]) {
                    ASSERT_TRUE(inside_any(dirty, x, y)) << "pixel " << x << "," << y << " changed outside, frame " << frame;
                }
            }
        for (size_t i = 0; i < dirty.size(); ++i)
            for (size_t j = i + 1; j < dirty.size(); ++j)
                EXPECT_TRUE(gaugebench::intersect(dirty[i], dirty[j]).empty()) << "rectangles overlap";
    }
    // At least 36 of the 40 frames must be partial, which leaves room for four larger redraws.
    EXPECT_GT(partial_frames, 35u) << "a flight frame redraws the panel only where gauges moved";

    // Showing or hiding a window, and a change of options, redraw everything.
    const PixelRect whole{0, 0, renderer.width(), renderer.height()};
    // The popup's state is read, not assumed, so that the first call below is a real change and
    // the second puts it back. No frame is flown in between, so moving gauges play no part.
    const bool popup_shown = flight.setup.bench.window_shown(panel_window::kCompassPopup);
    flight.show_adf_popup(!popup_shown);
    EXPECT_EQ(flight.update(renderer), std::vector<PixelRect>{whole});
    flight.show_adf_popup(popup_shown);
    EXPECT_EQ(flight.update(renderer), std::vector<PixelRect>{whole});
    EXPECT_EQ(flight.update(renderer, true), std::vector<PixelRect>{whole});
}

TEST(PanelRenderer, NightLightsEveryShownWindowPopupsToo)
{
    DemoFlight flight;
    flight.show_adf_popup(true);
    const gaugebench::PanelWindow* popup = flight.setup.panel->window_by_ident(panel_window::kCompassPopup);
    ASSERT_NE(popup, nullptr);
    const auto [x, y, w, h] = gaugebench::Panel::place(*popup, flight.setup.panel->screen_size());
    RenderOptions day, night;
    night.night = true;
    // Both pictures are drawn from the same bench state with no frame between them, so they differ
    // by the night option alone.
    const gaugebench::Image lit = gaugebench::render_panel(*flight.setup.panel, flight.setup.bench, day);
    const gaugebench::Image dark = gaugebench::render_panel(*flight.setup.panel, flight.setup.bench, night);
    // The popup's corner (its bare background) and the main panel's corner.
    for (auto [px, py] : {std::pair{x + 2, y + 2}, std::pair{2, 2}}) {
        const auto d = lit.at(px, py), n = dark.at(px, py);
        // The three channels together must fall below half: a day pixel of 100, 100, 100 needs a
        // night sum under 150. A pixel that is black by day could never pass, so the points must
        // lie on a visible background.
        EXPECT_LT(n.r + n.g + n.b, (d.r + d.g + d.b) / 2) << "at " << px << "," << py;
    }
}

TEST(PanelRenderer, ThePlainCompositorDrawsTheDemoAsPixmanDoes)
{
    // The Windows build draws with the plain compositor; here both draw the
    // demo in flight with the popup shown, by day and at night.
    DemoFlight flight;
    flight.fly(90);
    flight.show_adf_popup(true);
    for (bool night : {false, true}) {
        // Both renderers are made anew for day and for night, so neither brings cached layers from
        // the other round.
        PanelRenderer pixman, plain(gaugebench::make_plain_compositor());
        flight.update(pixman, night);
        flight.update(plain, night);
        const std::vector<uint32_t> a = pixels_of(pixman), b = pixels_of(plain);
        ASSERT_EQ(a.size(), b.size());
        double total = 0;
        size_t apart = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            int worst = 0;
            // Shifts 0, 8 and 16 take the three colour channels; the top byte, alpha, is left out
            // here.
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF));
                total += d;
                worst = std::max(worst, d);
            }
            // A pixel counts once however many of its channels differ, and only from a difference
            // of 4 upwards.
            apart += worst > 3;
        }
        // Measured: a mean of 0.01 and one pixel (a nearest pick on a pixel's
        // edge, where pixman's 16.16 numbers round the other way).
        EXPECT_LT(total / (3.0 * static_cast<double>(a.size())), 0.05) << "night " << night;
        EXPECT_LE(apart, 20u) << "night " << night;
    }
}

// A bitmap-like picture with colours, soft edges and transparent holes.
gaugebench::Surface test_pattern(int w, int h)
{
    gaugebench::Surface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool hole = (x * 7 + y * 3) % 11 == 0;
            const uint32_t a = hole ? 0 : (x + y) % 5 == 0 ? 128 : 255;
            // Colours are premultiplied, so no channel exceeds its alpha: 200 at alpha 128 becomes
            // 100, and in a hole all become 0. Pixel (2,3) has alpha 128 and colours 37, 79 and
            // 14.
            auto c = [&](uint32_t v) { return v * a / 255; };
            s.data()[static_cast<size_t>(y) * w + x] =
                (a << 24) | (c((x * 37) & 0xFF) << 16) | (c((y * 53) & 0xFF) << 8) | c(((x ^ y) * 29) & 0xFF);
        }
    return s;
}

TEST(Compositor, PixmanAndThePlainCompositorAgree)
{
    const gaugebench::Surface source = test_pattern(23, 17);
    // The mask is open inside a circle about (10,10): (17,10) gives 49 and is open, (18,10) gives
    // 64 and is closed.
    gaugebench::Surface mask(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            mask.data()[y * 20 + x] = (x - 10) * (x - 10) + (y - 10) * (y - 10) < 64 ? 0xFFFFFFFFu : 0;
    using gaugebench::Affine;
    using gaugebench::Filter;
    struct Case {
        const char* what;
        Affine to_source;
        Filter filter;
        bool masked;
        int tolerance;  // per channel: pixman's bilinear weights have 7 bits
    };
    const double c = std::cos(0.5), s = std::sin(0.5);
    // Nearest picks one source pixel and mixes nothing, so those cases allow no difference. In the
    // case on pixel edges the centre 0.5 maps to 1.0, just between two source pixels, where both
    // must choose the same one.
    const Case cases[] = {
        {"shift", Affine::translation(-5, -3), Filter::Nearest, false, 0},
        {"scale down, nearest", {1.7, 0, -2, 0, 1.3, -1}, Filter::Nearest, false, 0},
        {"scale on pixel edges", {2, 0, 0, 0, 2, 0}, Filter::Nearest, false, 0},
        {"scale up, bilinear", {0.4, 0, 1, 0, 0.45, 2}, Filter::Bilinear, false, 3},
        {"turn, bilinear", {c, s, -4, -s, c, 6}, Filter::Bilinear, false, 3},
        {"turn, masked", {c, -s, 5, s, c, -5}, Filter::Bilinear, true, 3},
    };
    const std::unique_ptr<gaugebench::Compositor> pixman = gaugebench::make_compositor();
    const std::unique_ptr<gaugebench::Compositor> plain = gaugebench::make_plain_compositor();
    for (const Case& k : cases) {
        gaugebench::Surface a(30, 30), b(30, 30);
        for (gaugebench::Surface* t : {&a, &b}) {
            // The target's address decides who draws: `a` goes to pixman, `b` to the plain
            // compositor.
            gaugebench::Compositor& compositor = t == &a ? *pixman : *plain;
            compositor.fill(*t, {0, 0, 30, 30}, 0xFF203040u);
            // The middle third is filled with transparent zero, so that the blend meets both
            // opaque and empty target pixels.
            compositor.fill(*t, {10, 0, 10, 30}, 0);
            gaugebench::Layer layer;
            layer.source = &source;
            layer.to_source = k.to_source;
            layer.filter = k.filter;
            if (k.masked) {
                layer.mask = &mask;
                layer.to_mask = Affine::translation(-3, -4);
            }
            // The rectangle leaves a border on every side of the 30x30 target. The comparison
            // below takes in the border, so drawing outside the rectangle by one compositor would
            // show.
            compositor.composite(*t, layer, {1, 2, 27, 26}, gaugebench::Blend::Over);
        }
        // All 900 pixels are compared in all four bytes, alpha included, and the single worst
        // difference counts.
        int worst = 0;
        for (int i = 0; i < 900; ++i)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((a.data()[i] >> shift) & 0xFF) - int((b.data()[i] >> shift) & 0xFF)));
        EXPECT_LE(worst, k.tolerance) << k.what;
    }
}

}  // namespace
