// The compass system's records read back through the bench: headers,
// element chains and mouse rectangles, and the panel_gauges gauge table.
#include "frame/host_tokens.h"
#include "tests/support/record_checks.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace {

using gaugetest::AxisRow;
using gaugetest::ElementRow;
using gaugetest::HeaderRow;
using gaugetest::RectRow;

// Lists the records expected of six compass gauges and compares them with what the loaded module
// provides. Each GaugeRecords entry joins a header, an element chain and the mouse rectangles, and
// the first test hands these parts to the gaugetest helpers gauge by gauge. The other two tests
// cover what the tables can't express: which callbacks are the same function, and the order and
// common routines of the module's gauge table. No frame is run, so only the records are examined,
// not behaviour.
constexpr uint32_t S = ELEMENT_TYPE_STATIC_IMAGE, N = ELEMENT_TYPE_NEEDLE, I = ELEMENT_TYPE_ICON,
                   M = ELEMENT_TYPE_MOVING_IMAGE, P = ELEMENT_TYPE_SPRITE;
// REPEAT is SINGLE with one more bit set. It goes on the knobs and the fast-alignment button,
// which act again while held.
constexpr uint32_t SINGLE = 0x20000000, REPEAT = 0x20200000;

// The tapes move in x over 0..360; every tape's y axis is 0..1 with a callback.
constexpr AxisRow kGpkTape = {host_token::kSemicompassHeading, 360, true};
// Unlike the GPK tape this one has variable id 0, so its position comes from the callback and not
// from a host heading named in the record.
constexpr AxisRow kExtTape = {0, 360, true};
constexpr AxisRow kTapeY = {0, 1, true};

// Both breakers use this one chain, so an edit here changes what is expected of each. The icons
// need three pictures because the lever takes the values 0 and 2.
const std::vector<ElementRow> breaker_chain = {
    {S, 8213, {0, 0}, {0, 0}, 0x3},
    {I, 8464, {0, 0}, {0, 0}, 0x3, 0, true, 3},
    {I, 8496, {0, 0}, {0, 0}, 0x4003, 0, true, 3},
};

// The name in the header row is also the key by which the gauge is loaded.
struct GaugeRecords {
    HeaderRow header;
    std::vector<ElementRow> chain;
    // An empty list states that the gauge has no mouse rectangles, as for GIK_Ext.
    std::vector<RectRow> children;
};

// Rows of a chain stand in depth order: in GIK_2K2 the sprite is depth 1 and the first needle
// depth 4, the depths the indicator's own tests read as card and arrow. A rectangle may begin left
// of its gauge: GPK's start at x = -11, 6 and 23, each 17 wide, and form one unbroken strip.
const std::vector<GaugeRecords> compass_gauges = {
    {{"GIK_2K2", 125, true},
     {
         {S, 8768, {0, 0}, {0, 0}, 0x3},
         {P, 8773, {0, 0}, {75, 75}, 0x4083, host_token::kCompassHeading, true},
         {I, 8800, {0, 0}, {0, 0}, 0x3, 0, false, 1},
         {I, 8816, {0, 0}, {0, 0}, 0x4003, 0, false, 1},
         {N, 8821, {75, 75}, {55, 9}, 0x4083, host_token::kCompassHeading, true},
         {N, 8848, {75, 75}, {54, 7}, 0x4083, host_token::kAdfBearing, true},
     },
     {
         {{40, 40, 70, 70}, CURSOR_HAND, SINGLE},
         {{0, 120, 16, 30}, CURSOR_DOWNARROW, REPEAT},
         {{16, 120, 16, 30}, CURSOR_UPARROW, REPEAT},
     }},
    {{"Sogl_GIK", 45, false},
     {
         {S, 8896, {0, 0}, {0, 0}, 0x3},
         {I, 8912, {0, 0}, {0, 0}, 0x4003, 0, false, 1},
     },
     {{{17, 14, 73, 73}, CURSOR_HAND, REPEAT}}},
    {{"AZS_GPK", 16, true}, breaker_chain, {{{0, 0, 16, 34}, CURSOR_HAND, SINGLE}}},
    {{"AZS_GIK", 16, false}, breaker_chain, {{{0, 0, 16, 34}, CURSOR_HAND, SINGLE}}},
    {{"GPK", 105, true},
     {
         {S, 10320, {0, 0}, {0, 0}, 0x3},
         {M, 10336, {7, 0}, {0, 0}, 0x4003, 0, false, 0, 0, kGpkTape, kTapeY},
         {M, 10352, {7, 0}, {0, 0}, 0x4003, 0, false, 0, 0, kGpkTape, kTapeY},
         {I, 10368, {45, 68}, {0, 0}, 0x4003, 0, true, 1},
         {I, 10384, {0, 0}, {0, 0}, 0x3, 0, false, 1},
     },
     {
         {{6, 94, 17, 30}, CURSOR_HAND, SINGLE},
         {{20, 30, 65, 28}, CURSOR_HAND, SINGLE},
         {{-11, 94, 17, 30}, CURSOR_DOWNARROW, REPEAT},
         {{23, 94, 17, 30}, CURSOR_UPARROW, REPEAT},
     }},
    {{"GIK_Ext", 200, false},
     {
         {S, 13312, {0, 0}, {0, 0}, 0x3},
         {M, 13317, {0, 0}, {0, 0}, 0x4003, 0, false, 0, 0, kExtTape, kTapeY},
         {M, 13333, {0, 0}, {0, 0}, 0x4003, 0, false, 0, 0, kExtTape, kTapeY},
         {I, 13349, {0, 0}, {0, 0}, 0x3, 0, false, 1},
         {I, 13365, {0, 0}, {0, 0}, 0x4003, 0, false, 1},
     },
     {}},
};

TEST(CompassRecords, HeadersChainsAndRectanglesAreAsTabled)
{
    gaugetest::ModuleBench mb("panel_gauges");
    // Looked up once before the loop, as every header check is given this same callback to compare
    // with.
    const GAUGE_CALLBACK empty = mb.module.find_gauge("Sogl_GIK")->gauge_callback;
    for (const GaugeRecords& g : compass_gauges) {
        auto& gauge = mb.add(g.header.name);
        gaugetest::expect_header(gauge, g.header, empty);
        gaugetest::expect_chain(gauge, g.chain);
        gaugetest::expect_rectangles(gauge, g.children);
    }
    // The card's 256-texel texture covers the 150-pixel dial.
    const auto* card =
        reinterpret_cast<const ELEMENT_SPRITE*>(mb.module.find_gauge("GIK_2K2")->elements_list[0]->next_element[0]);
    // 256 / 150 is about 1.707, stored rounded to 1.71. The f suffix matters, because the double
    // 1.71 is not equal to the float.
    EXPECT_EQ(card->texture_scale_x, 1.71f);
    EXPECT_EQ(card->texture_scale_y, 1.71f);
}

// Compares function addresses, so two callbacks that merely behave alike would not pass as shared.
TEST(CompassRecords, ElementsOfOneInstrumentShareTheirCallbacks)
{
    gaugetest::ModuleBench mb("panel_gauges");
    auto callback = [](const gaugebench::Gauge& g, uint32_t depth) {
        return gaugetest::element_callback(g.elements()[depth].element);
    };
    auto& gpk = mb.add("GPK");
    auto& ext = mb.add("GIK_Ext");
    auto& azs_gik = mb.add("AZS_GIK");
    auto& azs_gpk = mb.add("AZS_GPK");
    EXPECT_EQ(callback(gpk, 1), callback(gpk, 2));  // both tapes
    // Depth 1 is a moving image in both gauges, as tabled above, which makes these casts valid.
    // Changing either chain's order means changing the index here too.
    const auto* fine = reinterpret_cast<const ELEMENT_MOVING_IMAGE*>(gpk.elements()[1].element);
    const auto* heading = reinterpret_cast<const ELEMENT_MOVING_IMAGE*>(ext.elements()[1].element);
    EXPECT_EQ(fine->update_y_cb, heading->update_y_cb);  // one y callback for every tape
    EXPECT_EQ(callback(azs_gik, 1), callback(azs_gik, 2));
    EXPECT_EQ(callback(azs_gpk, 1), callback(azs_gpk, 2));
    // The chain table is the same for both breakers and can't tell them apart; this line fails if
    // one were wired to the other's callback.
    EXPECT_NE(callback(azs_gik, 1), callback(azs_gpk, 1));
}

// Reads the module's table directly, without placing a gauge on the bench. The names are compared
// as a whole list, so an added, missing or swapped gauge fails the test.
TEST(CompassRecords, GaugeTableListsEveryGaugeInTheHostsOrderWithSharedRoutines)
{
    gaugetest::ModuleBench mb("panel_gauges");
    const std::vector<std::string> table_order = {"GIK_2K2", "Sogl_GIK", "AZS_GPK", "AZS_GIK", "RV_UM",
                                                  "GPK", "RV_WarnKey", "RV_WarnLamp", "GIK_Ext", "ADF",
                                                  "AdfExtKey", "COM_1", "AZS_ARK", "AZS_RV"};
    EXPECT_EQ(mb.module.gauge_names(), table_order);

    // Every header is compared with the first one, which is enough to show that all of them agree
    // with each other.
    const GAUGEHDR* first = mb.module.gauge_headers().front();
    for (const GAUGEHDR* h : mb.module.gauge_headers()) {
        SCOPED_TRACE(h->gauge_name);
        // Seven routines must match. The gauge callback is left out, since that one may differ
        // from gauge to gauge.
        EXPECT_EQ(h->query_routine, first->query_routine);
        EXPECT_EQ(h->install_routine, first->install_routine);
        EXPECT_EQ(h->initialize_routine, first->initialize_routine);
        EXPECT_EQ(h->update_routine, first->update_routine);
        EXPECT_EQ(h->generate_routine, first->generate_routine);
        EXPECT_EQ(h->draw_routine, first->draw_routine);
        EXPECT_EQ(h->kill_routine, first->kill_routine);
    }
}

}  // namespace
