// Where the editor puts gauges, without a window: the size a gauge comes in
// at, where it lands under the pointer, snapping, and overlaps.
#include "bench/world/panel_layout.h"
#include "tests/support/test_support.h"

#include <ostream>

namespace gaugebench {
// Boxes, sizes and guides as numbers in failure messages.
void PrintTo(const DesignBox& b, std::ostream* out) { *out << b.x << "," << b.y << " " << b.width << "x" << b.height; }
void PrintTo(const DesignSize& s, std::ostream* out) { *out << s.width << "x" << s.height; }
void PrintTo(const SnapGuide& g, std::ostream* out)
{
    *out << (g.vertical ? "x=" : "y=") << g.at << " from " << g.from << " to " << g.to;
}
}  // namespace gaugebench

namespace {

using gaugebench::DesignBox;
using gaugebench::DesignSize;
using gaugebench::SnapGuide;

TEST(PanelLayout, ANewGaugeTakesItsHeadersSizeInTheWindowsUnits)
{
    struct Case {
        const char* what;
        uint32_t header_width, header_height;
        int bitmap_width, bitmap_height;
        DesignSize size;
    };
    const Case cases[] = {
        {"header width, height at the bitmap's aspect", 100, 0, 300, 150, {100, 50}},
        {"header width and height, whatever the bitmap", 100, 40, 300, 150, {100, 40}},
        {"no header size: the bitmap's", 0, 0, 300, 150, {300, 150}},
        {"no bitmap: square at the header's width", 80, 0, 0, 0, {80, 80}},
        {"neither: a placeholder's size", 0, 0, 0, 0, {gaugebench::kPlaceholderSize, gaugebench::kPlaceholderSize}},
        {"aspect rounds, never to nothing", 3, 0, 1000, 1, {3, 1}},
        {"a header beyond what a line may give is cut to it", 4000000000u, 0, 10, 10, {16384, 16384}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gaugebench::new_gauge_size(c.header_width, c.header_height, c.bitmap_width, c.bitmap_height), c.size)
            << c.what;
}

TEST(PanelLayout, AGaugeOfAModuleComesInAtItsHeadersSizeNotItsBitmaps)
{
    gaugebench::Bench bench;
    const gaugebench::Module& module = bench.load_module(gaugetest::module_path("panel_gauges"));
    const GAUGEHDR* header = module.find_gauge("COM_1");
    ASSERT_NE(header, nullptr);
    const gaugebench::Bitmap& bitmap = module.bitmap(gauge_background(const_cast<GAUGEHDR*>(header))->resource_id);
    ASSERT_NE(static_cast<int>(header->size_x_mm), bitmap.width) << "the fixture must tell the two apart";
    const DesignSize size = gaugebench::new_gauge_size(module, "COM_1");
    EXPECT_EQ(size.width, static_cast<int>(header->size_x_mm));
    EXPECT_NEAR(static_cast<double>(size.height) / size.width, static_cast<double>(bitmap.height) / bitmap.width, 0.02);
    EXPECT_THROW(gaugebench::new_gauge_size(module, "NoSuchGauge"), gaugebench::BenchError);
}

TEST(PanelLayout, ANewGaugeLandsCentredUnderThePointerInsideItsWindow)
{
    const DesignSize window{400, 300};
    struct Case {
        const char* what;
        gaugebench::DesignPoint at;
        DesignSize size;
        DesignBox box;
        bool fits;
    };
    const Case cases[] = {
        {"centred", {200, 150}, {100, 50}, {150, 125, 100, 50}, true},
        {"an odd size centres to the nearest unit", {200, 150}, {101, 51}, {150, 125, 101, 51}, true},
        {"past the right and bottom edges: moved in", {390, 295}, {100, 50}, {300, 250, 100, 50}, true},
        {"past the left and top edges: moved in", {-30, 10}, {100, 50}, {0, 0, 100, 50}, true},
        {"as large as the window", {10, 10}, {400, 300}, {0, 0, 400, 300}, true},
        {"wider than the window: at its left edge, warned", {200, 150}, {500, 50}, {0, 125, 500, 50}, false},
        {"taller than the window", {390, 150}, {50, 301}, {350, 0, 50, 301}, false},
    };
    for (const Case& c : cases) {
        const gaugebench::Landing landing = gaugebench::landing_box(c.at, c.size, window);
        EXPECT_EQ(landing.box, c.box) << c.what;
        EXPECT_EQ(landing.fits, c.fits) << c.what;
        EXPECT_EQ(gaugebench::inside(landing.box, window), c.fits) << c.what;
    }
}

TEST(PanelLayout, AMovingBoxSnapsToTheNearestEdgeOrCentreWithinTheTolerance)
{
    const DesignBox target{100, 100, 50, 40};  // edges x 100, 150, centre 125; y 100, 140, centre 120
    struct Case {
        const char* what;
        DesignBox moving;
        DesignBox snapped;
    };
    const Case cases[] = {
        {"left edge to the right edge", {153, 300, 20, 20}, {150, 300, 20, 20}},
        {"right edge to the left edge", {78, 300, 20, 20}, {80, 300, 20, 20}},
        {"centre to centre, each way", {113, 106, 20, 20}, {115, 110, 20, 20}},
        {"left edge to left edge, top to bottom", {96, 144, 20, 20}, {100, 140, 20, 20}},
        {"beyond the tolerance: stays", {156, 300, 20, 20}, {156, 300, 20, 20}},
        {"on a line already (its centre on the right edge): stays, though its left edge is a unit off the centre",
         {124, 300, 52, 20}, {124, 300, 52, 20}},
        {"a centre half a unit off a line: as near as whole units go, so it stays", {146, 300, 9, 9}, {146, 300, 9, 9}},
        {"a centre one and a half units off: one unit", {147, 300, 9, 9}, {146, 300, 9, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gaugebench::snapped(c.moving, {target}, 5).box, c.snapped) << c.what;

    // Of two targets, the nearer line wins; nothing to snap to, nothing moves.
    EXPECT_EQ(gaugebench::snapped({47, 0, 10, 10}, {{0, 0, 45, 10}, {0, 0, 58, 10}}, 5).box.x, 48);
    EXPECT_EQ(gaugebench::snapped({47, 0, 10, 10}, {}, 5).box, (DesignBox{47, 0, 10, 10}));
}

TEST(PanelLayout, SnapGuidesAreTheLinesSharedSpanningBothBoxes)
{
    // Right beside the target and a little lower: its left edge snaps to the
    // target's right edge, its top to the target's top.
    const gaugebench::Snapped s = gaugebench::snapped({152, 101, 20, 30}, {{100, 100, 50, 40}}, 5);
    EXPECT_EQ(s.box, (DesignBox{150, 100, 20, 30}));
    const std::vector<SnapGuide> expected{
        {true, 150, 100, 140},   // x = 150 from the target's top to its bottom (the lower of the two)
        {false, 100, 100, 170},  // y = 100 from the target's left to the moved box's right
    };
    EXPECT_EQ(s.guides, expected);
    // A box left where it was shares no line: no guides.
    EXPECT_TRUE(gaugebench::snapped({300, 300, 20, 30}, {{100, 100, 50, 40}}, 5).guides.empty());
}

TEST(PanelLayout, OverlapsAreBoxesSharingInsideNotJustAnEdge)
{
    const std::vector<DesignBox> boxes{
        {0, 0, 100, 100},    // 0
        {100, 0, 50, 50},    // 1: touches 0's right edge
        {99, 99, 10, 10},    // 2: overlaps 0 by a unit, and 1? no: starts at y 99 > 1's bottom 50
        {10, 10, 20, 20},    // 3: inside 0
        {120, 20, 10, 100},  // 4: crosses 1
    };
    const std::vector<std::pair<size_t, size_t>> expected{{0, 2}, {0, 3}, {1, 4}};
    EXPECT_EQ(gaugebench::overlapping_pairs(boxes), expected);
    EXPECT_TRUE(gaugebench::overlapping_pairs({{0, 0, 10, 10}}).empty());
}

}  // namespace
