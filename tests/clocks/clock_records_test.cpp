// The clocks' records as the host reads them: linkage, headers, element
// chains and mouse rectangles, read back through the bench.
#include "frame/host_tokens.h"
#include "tests/support/record_checks.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace {

using gaugetest::ElementRow;

// Holds the expected records of the three clocks as tables and compares them with what the bench
// reads from the loaded module. The element rows are listed in chain order, so a row's place in
// its table is the element's depth. Clock and Clock_M_1 build their tables from one function, and
// Clock_M has its own. The parameterised tests take one entry of kClocks at a time, and the others
// check what the clocks share: the linkage, the standard routines and the background those
// routines act on.
constexpr int32_t kTimeOfDay = host_token::kTimeOfDay, kClockSeconds = host_token::kClockSeconds;
constexpr uint32_t S = ELEMENT_TYPE_STATIC_IMAGE, N = ELEMENT_TYPE_NEEDLE, I = ELEMENT_TYPE_ICON;

// Clock and Clock_M_1 share the 220x206 artwork: everything but the
// markings and the stopwatch subdial's hands.
std::vector<ElementRow> small_artwork_chain(uint32_t markings, const std::vector<ElementRow>& stopwatch_hands)
{
    std::vector<ElementRow> chain = {
        {S, 4096, {0, 0}, {0, 0}, 0x3},
        {I, markings, {0, 0}, {0, 0}, 0x4003, 0, false, 1},
        {I, 4117, {102, 70}, {0, 0}, 0x3, 0, true, 3},
    };
    // The stopwatch hands go in the middle, so their number moves the rows after them: with two
    // hands for Clock the centre hands lie at depths 7 to 9, with one for Clock_M_1 at 6 to 8.
    chain.insert(chain.end(), stopwatch_hands.begin(), stopwatch_hands.end());
    // Two hands at (108, 61) belong to the flight-time subdial; the three at (108, 102) turn about
    // the dial's centre.
    const std::vector<ElementRow> above = {
        {N, 4133, {108, 61}, {0, 4}, 0x4083, kTimeOfDay, true},
        {N, 4144, {108, 61}, {4, 4}, 0x4083, kTimeOfDay, true},
        {N, 4160, {108, 102}, {0, 7}, 0x4083, kTimeOfDay, true},
        {N, 4176, {108, 102}, {0, 4}, 0x4083, kTimeOfDay, true},
        {N, 4192, {108, 102}, {5, 5}, 0x4083, kClockSeconds, true},
        {I, 4197, {0, 0}, {0, 0}, 0x3, 0, false, 1},
    };
    chain.insert(chain.end(), above.begin(), above.end());
    return chain;
}

// The stopwatch subdial uses the same two images, 4133 and 4144, as the flight-time subdial, at
// another place.
const std::vector<ElementRow> kClockChain =
    small_artwork_chain(4101, {{N, 4133, {108, 145}, {0, 4}, 0x4083, kTimeOfDay, true},
                               {N, 4144, {108, 145}, {4, 4}, 0x4083, kTimeOfDay, true}});

// No row here reads the clock-seconds token: the six needles all follow the time of day, and the
// long hand in the last row serves the stopwatch.
const std::vector<ElementRow> kClockMChain = {
    {S, 4352, {0, 0}, {0, 0}, 0x3},
    {I, 4357, {0, 0}, {0, 0}, 0x4003, 0, false, 1},
    {I, 4368, {183, 129}, {0, 0}, 0x3, 0, true, 3},
    {N, 4384, {192, 255}, {33, 7}, 0x4083, kTimeOfDay, true},
    {N, 4389, {192, 107}, {6, 7}, 0x4083, kTimeOfDay, true},
    {N, 4400, {192, 107}, {6, 6}, 0x4083, kTimeOfDay, true},
    {N, 4416, {192, 181}, {12, 12}, 0x4083, kTimeOfDay, true},
    {N, 4432, {192, 181}, {9, 10}, 0x4083, kTimeOfDay, true},
    {N, 4448, {192, 181}, {69, 8}, 0x4083, kTimeOfDay, true},
};

// The long hand placed on the stopwatch subdial by its left end.
const std::vector<ElementRow> kClockM1Chain =
    small_artwork_chain(4112, {{N, 4144, {108, 145}, {0, 4}, 0x4083, kTimeOfDay, true}});

// A box is x, y, width and height: {188, 126, 31, 31} covers x from 188 to 218.
struct ClockRecords {
    const char* name;
    const std::vector<ElementRow>* chain;
    PIXBOX right_knob, left_knob, centre;
};

// The entries point to the chains above, which live as long as the program, so copies of an entry
// stay valid.
const ClockRecords kClocks[] = {
    {"Clock", &kClockChain, {188, 126, 31, 31}, {0, 126, 31, 31}, {80, 73, 60, 60}},
    {"Clock_M", &kClockMChain, {327, 249, 65, 65}, {0, 249, 65, 65}, {142, 132, 100, 100}},
    {"Clock_M_1", &kClockM1Chain, {188, 126, 31, 31}, {0, 126, 31, 31}, {80, 73, 60, 60}},
};

TEST(ClockRecords, LinkageListsTheThreeClocksInTableOrder)
{
    gaugetest::ModuleBench mb("timepiece_gauges");
    const GAUGESLINKAGE* linkage = mb.module.linkage();
    EXPECT_EQ(linkage->ModuleID, 0x13);
    EXPECT_EQ(linkage->ModuleVersion, 0u);
    EXPECT_EQ(linkage->ModuleFlags, 0u);
    EXPECT_EQ(linkage->ModulePriority, 0u);
    EXPECT_NE(linkage->ModuleInit, nullptr);
    // One function serves as both start and stop routine, so the check above covers the two of
    // them.
    EXPECT_EQ(linkage->ModuleInit, linkage->ModuleDeinit);
    EXPECT_EQ(mb.module.gauge_names(), (std::vector<std::string>{"Clock", "Clock_M", "Clock_M_1"}));
    EXPECT_EQ(mb.module.import_table()->fnID, 0x0F);
}

TEST(ClockRecords, HeadersShareTheStandardRoutinesAndOwnTheirCallbacks)
{
    gaugetest::ModuleBench mb("timepiece_gauges");
    const std::vector<GAUGEHDR*> headers = mb.module.gauge_headers();
    ASSERT_EQ(headers.size(), 3u);
    // The first header is the yardstick: the loop compares the standard routines of the others
    // with its own.
    const GAUGEHDR& first = *headers[0];
    for (const GAUGEHDR* h : headers) {
        SCOPED_TRACE(h->gauge_name);
        gaugetest::expect_plain_header(h, h->gauge_name, 110);
        EXPECT_NE(h->query_routine, nullptr);
        EXPECT_EQ(h->query_routine, first.query_routine);
        EXPECT_EQ(h->install_routine, first.install_routine);
        EXPECT_EQ(h->initialize_routine, first.initialize_routine);
        EXPECT_EQ(h->update_routine, first.update_routine);
        EXPECT_EQ(h->generate_routine, first.generate_routine);
        EXPECT_EQ(h->draw_routine, first.draw_routine);
        EXPECT_EQ(h->kill_routine, first.kill_routine);
    }
    // Being different does not carry over from pair to pair, so all three pairs are compared.
    EXPECT_NE(headers[0]->gauge_callback, headers[1]->gauge_callback);
    EXPECT_NE(headers[1]->gauge_callback, headers[2]->gauge_callback);
    EXPECT_NE(headers[0]->gauge_callback, headers[2]->gauge_callback);
}

TEST(ClockRecords, RoutinesOfAnyClockActOnClocksBackground)
{
    gaugetest::ModuleBench mb("timepiece_gauges");
    mb.add("Clock_M_1");
    // Clock itself is never added, just looked up for its background. The calls come from
    // Clock_M_1, yet they must carry Clock's element, because the clocks share one set of
    // routines.
    ELEMENT_HEADER* clock_background = mb.module.find_gauge("Clock")->elements_list[0];
    bool installed = false;
    for (const gaugebench::ServiceCall& call : mb.bench.service_calls()) {
        EXPECT_EQ(call.element, clock_background) << call.service;
        installed = installed || call.service == "install";
    }
    // Without this the test would pass on an empty list of calls.
    EXPECT_TRUE(installed);
}

class ClockRecordsTest : public ::testing::TestWithParam<ClockRecords> {};

TEST_P(ClockRecordsTest, ElementChainMatchesTheTable)
{
    const ClockRecords& c = GetParam();
    gaugetest::ModuleBench mb("timepiece_gauges");
    // The whole chain is compared row by row, so a row that is added or moved in the module needs
    // the same change in the table.
    gaugetest::expect_chain(mb.add(c.name), *c.chain);
}

TEST_P(ClockRecordsTest, MouseRectanglesAreTwoKnobsAndTheDialCentre)
{
    const ClockRecords& c = GetParam();
    gaugetest::ModuleBench mb("timepiece_gauges");
    const gaugebench::Gauge& gauge = mb.add(c.name);
    gaugetest::expect_rectangles(gauge, {{c.right_knob, CURSOR_HAND, MOUSE_LEFTSINGLE},
                                         {c.left_knob, CURSOR_HAND, MOUSE_LEFTSINGLE},
                                         {c.centre, CURSOR_HAND, MOUSE_LEFTSINGLE}});
    // The three click areas start at index 1; entry 0 comes before them in the table.
    const MOUSERECT* r = gauge.header()->mouse_rect;
    EXPECT_NE(r[1].mouse_function, r[2].mouse_function);
    EXPECT_NE(r[2].mouse_function, r[3].mouse_function);
}

// The clock's name becomes part of the test's name, where GoogleTest takes letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllClocks, ClockRecordsTest, ::testing::ValuesIn(kClocks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
