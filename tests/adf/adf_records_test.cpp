// The ADF's records read back through the bench: headers, element chains
// and mouse rectangles of ADF, AdfExtKey and AZS_ARK.
#include "tests/support/record_checks.h"
#include "tests/support/test_support.h"

#include <vector>

namespace {

using gaugetest::ElementRow;
using gaugetest::RectRow;

constexpr uint32_t S = ELEMENT_TYPE_STATIC_IMAGE, N = ELEMENT_TYPE_NEEDLE, I = ELEMENT_TYPE_ICON;
// REPEAT is SINGLE with one more bit set, so a repeating rectangle also acts on the first press.
constexpr uint32_t SINGLE = 0x20000000, REPEAT = 0x20200000;
constexpr int32_t UP = CURSOR_UPARROW, DOWN = CURSOR_DOWNARROW, HAND = CURSOR_HAND;

// A row's place is its depth in the chain. AdfPanel reads elements by these depths (6 tuning
// needle, 14 loop switch, 16 audio switch, 18 and 19 lamps), and so do the callback checks below,
// so a row added in the middle shifts them all. Channel 2 repeats channel 1's bitmaps 185 pixels
// to the right, for example 139 and 324.
const std::vector<ElementRow> adf_chain = {
    {S, 13568, {0, 0}, {0, 0}, 0x3},
    {I, 13573, {95, 14}, {0, 0}, 0x4003, 0, false, 1},
    {N, 13589, {139, 189}, {56, 56}, 0x4083, 0, true},
    {N, 13605, {139, 189}, {41, 41}, 0x4083, 0, true},
    {N, 13589, {324, 189}, {56, 56}, 0x4083, 0, true, 0, 0, {}, {}, {{21, 1}, {5, 1}}},
    {N, 13605, {324, 189}, {41, 41}, 0x4083, 0, true},
    {N, 13621, {130, 55}, {0, 5}, 0x4083, 0, true, 0, 10, {}, {}, {{20, 1}, {13, 1}}},
    {I, 13637, {0, 0}, {0, 0}, 0x3, 0, false, 1},
    {I, 13653, {0, 0}, {0, 0}, 0x4003, 0, false, 1},
    {N, 13680, {46, 189}, {16, 2}, 0x4083, 0, true},
    {N, 13680, {231, 189}, {16, 2}, 0x4083, 0, true},
    {N, 13696, {139, 189}, {39, 39}, 0x83, 0, true},
    {N, 13696, {324, 189}, {39, 39}, 0x83, 0, true},
    {N, 13712, {231, 64}, {23, 23}, 0x83, 0, true},
    {I, 9882, {282, 21}, {0, 0}, 0x3, 0, true, 3},
    {I, 9893, {282, 21}, {0, 0}, 0x4003, 0, true, 3},
    {I, 8464, {16, 82}, {0, 0}, 0x3, 0, true, 3},
    {I, 8496, {16, 82}, {0, 0}, 0x4003, 0, true, 3},
    {I, 13669, {45, 131}, {0, 0}, 0x7, 0, true, 1},
    {I, 13669, {230, 131}, {0, 0}, 0x7, 0, true, 1},
};

// Each row starts with left, top, width and height. Channel 2's five rectangles are channel 1's
// moved right by 185, as in the chain. Only the loop switch's two halves repeat while held; they
// meet at x = 299, so AdfPanel's presses at 280 and 305 fall on opposite sides.
const std::vector<RectRow> adf_rectangles = {
    {{125, 145, 30, 40}, UP, SINGLE},   {{125, 195, 30, 40}, DOWN, SINGLE},
    {{165, 170, 30, 40}, UP, SINGLE},   {{48, 170, 30, 90}, UP, SINGLE},
    {{15, 170, 30, 90}, DOWN, SINGLE},  {{310, 145, 30, 40}, UP, SINGLE},
    {{310, 195, 30, 40}, DOWN, SINGLE}, {{350, 170, 30, 40}, UP, SINGLE},
    {{233, 170, 30, 90}, UP, SINGLE},   {{200, 170, 30, 90}, DOWN, SINGLE},
    {{233, 44, 30, 40}, UP, SINGLE},    {{203, 44, 30, 40}, DOWN, SINGLE},
    {{274, 20, 25, 18}, DOWN, REPEAT},  {{299, 20, 25, 18}, UP, REPEAT},
    {{16, 82, 16, 34}, HAND, SINGLE},
};

TEST(AdfRecords, HeadersChainsAndRectanglesAreAsTabled)
{
    gaugetest::ModuleBench mb("panel_gauges");
    // The three gauges are checked against the gauge callback of Sogl_GIK, taken from the same
    // loaded module, because a function address means nothing across modules.
    const GAUGE_CALLBACK empty = mb.module.find_gauge("Sogl_GIK")->gauge_callback;

    auto& adf = mb.add("ADF");
    gaugetest::expect_header(adf, {"ADF", 300, true}, empty);
    gaugetest::expect_chain(adf, adf_chain);
    gaugetest::expect_rectangles(adf, adf_rectangles);

    auto& key = mb.add("AdfExtKey");
    gaugetest::expect_header(key, {"AdfExtKey", 16, false}, empty);
    // The last two rows use the same bitmaps, 9882 and 9893, as the ADF's loop switch, with three
    // images each, so a change to that artwork shows on both gauges.
    gaugetest::expect_chain(key, {
                                     {S, 9872, {0, 0}, {0, 0}, 0x3},
                                     {I, 9877, {0, 0}, {0, 0}, 0x4003, 0, false, 1},
                                     {I, 9882, {17, 7}, {0, 0}, 0x3, 0, true, 3},
                                     {I, 9893, {17, 7}, {0, 0}, 0x4003, 0, true, 3},
                                 });
    gaugetest::expect_rectangles(key, {{{0, 0, 68, 30}, HAND, SINGLE}});

    auto& breaker = mb.add("AZS_ARK");
    gaugetest::expect_header(breaker, {"AZS_ARK", 16, false}, empty);
    // The switch images are those of the ADF's telephone/telegraph switch, drawn here at the
    // origin. The mouse rectangle has the same 16 by 34 size on both gauges.
    gaugetest::expect_chain(breaker, {
                                         {S, 8213, {0, 0}, {0, 0}, 0x3},
                                         {I, 8464, {0, 0}, {0, 0}, 0x3, 0, true, 3},
                                         {I, 8496, {0, 0}, {0, 0}, 0x4003, 0, true, 3},
                                     });
    gaugetest::expect_rectangles(breaker, {{{0, 0, 16, 34}, HAND, SINGLE}});
}

TEST(AdfRecords, DialsKnobsAndLuminousCopiesShareTheirCallbacks)
{
    gaugetest::ModuleBench mb("panel_gauges");
    auto& adf = mb.add("ADF");
    // The depth is used as a plain index into the element list, so it must stay within the rows of
    // adf_chain.
    auto cb = [&](uint32_t depth) { return gaugetest::element_callback(adf.elements()[depth].element); };
    EXPECT_EQ(cb(3), cb(11));   // channel 1 tens dial and knob
    EXPECT_EQ(cb(5), cb(12));   // channel 2 tens dial and knob
    EXPECT_EQ(cb(14), cb(15));  // loop switch and its luminous copy
    EXPECT_EQ(cb(16), cb(17));  // telephone/telegraph switch and its copy
    // Both elements draw bitmap 13589, so only the callback tells channel 1's dial from channel
    // 2's.
    EXPECT_NE(cb(2), cb(4));
    // The two lamps also share one bitmap, 13669, and need separate callbacks to light
    // independently.
    EXPECT_NE(cb(18), cb(19));
}

}  // namespace
