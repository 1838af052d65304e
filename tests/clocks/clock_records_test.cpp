// The clocks' records as the host reads them: linkage, headers, element
// chains and mouse rectangles, read back through the bench.
#include "tests/support/test_support.h"
#include "tests/support/record_checks.h"

#include <string>
#include <vector>

namespace {

struct ElementRow {
    uint32_t kind;
    uint32_t bitmap;
    PIXPOINT position;
    PIXPOINT pivot;
    uint32_t image_flags;
    int32_t token;
    uint32_t icon_images;  // icons only
    bool has_callback;
};

constexpr uint32_t S = ELEMENT_TYPE_STATIC_IMAGE, N = ELEMENT_TYPE_NEEDLE, I = ELEMENT_TYPE_ICON;

const std::vector<ElementRow> kClockChain = {
    {S, 4096, {0, 0}, {0, 0}, 0x3, 0, 0, false},
    {I, 4101, {0, 0}, {0, 0}, 0x4003, 0, 1, false},
    {I, 4117, {102, 70}, {0, 0}, 0x3, 0, 3, true},
    {N, 4133, {108, 145}, {0, 4}, 0x4083, 557, 0, true},
    {N, 4144, {108, 145}, {4, 4}, 0x4083, 557, 0, true},
    {N, 4133, {108, 61}, {0, 4}, 0x4083, 557, 0, true},
    {N, 4144, {108, 61}, {4, 4}, 0x4083, 557, 0, true},
    {N, 4160, {108, 102}, {0, 7}, 0x4083, 557, 0, true},
    {N, 4176, {108, 102}, {0, 4}, 0x4083, 557, 0, true},
    {N, 4192, {108, 102}, {5, 5}, 0x4083, 5, 0, true},
    {I, 4197, {0, 0}, {0, 0}, 0x3, 0, 1, false},
};

const std::vector<ElementRow> kClockMChain = {
    {S, 4352, {0, 0}, {0, 0}, 0x3, 0, 0, false},
    {I, 4357, {0, 0}, {0, 0}, 0x4003, 0, 1, false},
    {I, 4368, {183, 129}, {0, 0}, 0x3, 0, 3, true},
    {N, 4384, {192, 255}, {33, 7}, 0x4083, 557, 0, true},
    {N, 4389, {192, 107}, {6, 7}, 0x4083, 557, 0, true},
    {N, 4400, {192, 107}, {6, 6}, 0x4083, 557, 0, true},
    {N, 4416, {192, 181}, {12, 12}, 0x4083, 557, 0, true},
    {N, 4432, {192, 181}, {9, 10}, 0x4083, 557, 0, true},
    {N, 4448, {192, 181}, {69, 8}, 0x4083, 557, 0, true},
};

const std::vector<ElementRow> kClockM1Chain = {
    {S, 4096, {0, 0}, {0, 0}, 0x3, 0, 0, false},
    {I, 4112, {0, 0}, {0, 0}, 0x4003, 0, 1, false},
    {I, 4117, {102, 70}, {0, 0}, 0x3, 0, 3, true},
    {N, 4144, {108, 145}, {0, 4}, 0x4083, 557, 0, true},  // the long hand placed by its left end
    {N, 4133, {108, 61}, {0, 4}, 0x4083, 557, 0, true},
    {N, 4144, {108, 61}, {4, 4}, 0x4083, 557, 0, true},
    {N, 4160, {108, 102}, {0, 7}, 0x4083, 557, 0, true},
    {N, 4176, {108, 102}, {0, 4}, 0x4083, 557, 0, true},
    {N, 4192, {108, 102}, {5, 5}, 0x4083, 5, 0, true},
    {I, 4197, {0, 0}, {0, 0}, 0x3, 0, 1, false},
};

struct ClockRecords {
    const char* name;
    const std::vector<ElementRow>* chain;
    PIXBOX right_knob, left_knob, centre;
};

const ClockRecords kClocks[] = {
    {"Clock", &kClockChain, {188, 126, 31, 31}, {0, 126, 31, 31}, {80, 73, 60, 60}},
    {"Clock_M", &kClockMChain, {327, 249, 65, 65}, {0, 249, 65, 65}, {142, 132, 100, 100}},
    {"Clock_M_1", &kClockM1Chain, {188, 126, 31, 31}, {0, 126, 31, 31}, {80, 73, 60, 60}},
};

void expect_box(const PIXBOX& actual, const PIXBOX& expected, const std::string& what)
{
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.width, expected.width) << what;
    EXPECT_EQ(actual.height, expected.height) << what;
}

TEST(ClockRecords, LinkageListsTheThreeClocksInTableOrder)
{
    gaugetest::ModuleBench mb("timepiece_gauges");
    const GAUGESLINKAGE* linkage = mb.module.linkage();
    EXPECT_EQ(linkage->ModuleID, 0x13);
    EXPECT_EQ(linkage->ModuleVersion, 0u);
    EXPECT_EQ(linkage->ModuleFlags, 0u);
    EXPECT_EQ(linkage->ModulePriority, 0u);
    EXPECT_NE(linkage->ModuleInit, nullptr);
    EXPECT_EQ(linkage->ModuleInit, linkage->ModuleDeinit);
    EXPECT_EQ(mb.module.gauge_names(), (std::vector<std::string>{"Clock", "Clock_M", "Clock_M_1"}));
    EXPECT_EQ(mb.module.import_table()->fnID, 0x0F);
}

TEST(ClockRecords, HeadersShareTheStandardRoutinesAndOwnTheirCallbacks)
{
    gaugetest::ModuleBench mb("timepiece_gauges");
    const std::vector<GAUGEHDR*> headers = mb.module.gauge_headers();
    ASSERT_EQ(headers.size(), 3u);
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
    EXPECT_NE(headers[0]->gauge_callback, headers[1]->gauge_callback);
    EXPECT_NE(headers[1]->gauge_callback, headers[2]->gauge_callback);
    EXPECT_NE(headers[0]->gauge_callback, headers[2]->gauge_callback);
}

TEST(ClockRecords, RoutinesOfAnyClockActOnClocksBackground)
{
    gaugetest::ModuleBench mb("timepiece_gauges");
    mb.add("Clock_M_1");
    ELEMENT_HEADER* clock_background = mb.module.find_gauge("Clock")->elements_list[0];
    bool installed = false;
    for (const gaugebench::ServiceCall& call : mb.bench.service_calls()) {
        EXPECT_EQ(call.element, clock_background) << call.service;
        installed = installed || call.service == "install";
    }
    EXPECT_TRUE(installed);
}

class ClockRecordsTest : public ::testing::TestWithParam<ClockRecords> {};

TEST_P(ClockRecordsTest, ElementChainMatchesTheTable)
{
    const ClockRecords& c = GetParam();
    gaugetest::ModuleBench mb("timepiece_gauges");
    const gaugebench::Gauge& gauge = mb.add(c.name);
    const std::vector<ElementRow>& rows = *c.chain;
    ASSERT_EQ(gauge.elements().size(), rows.size());
    for (size_t d = 0; d < rows.size(); ++d) {
        SCOPED_TRACE("depth " + std::to_string(d));
        const ElementRow& row = rows[d];
        const ELEMENT_HEADER* e = gauge.elements()[d].element;
        gaugetest::expect_element_place(e, gauge, row.kind, row.bitmap, row.position, row.pivot, d + 1 == rows.size());
        EXPECT_EQ(e->image_flags, row.image_flags);
        EXPECT_EQ(e->failure_systems, nullptr);
        EXPECT_EQ(e->previous_element, nullptr);
        if (row.kind == N) {
            const auto* needle = reinterpret_cast<const ELEMENT_NEEDLE*>(e);
            EXPECT_EQ(needle->source_var.id, row.token);
            EXPECT_EQ(needle->nonlinearity_table, nullptr);
            EXPECT_EQ(needle->nonlinearity_table_size, 0u);
            EXPECT_EQ(needle->max_degrees_per_tick, 0);
            EXPECT_EQ(needle->source_fn, nullptr);
            EXPECT_EQ(needle->update_cb != nullptr, row.has_callback);
        } else if (row.kind == I) {
            const auto* icon = reinterpret_cast<const ELEMENT_ICON*>(e);
            EXPECT_EQ(icon->source_var.id, row.token);
            EXPECT_EQ(icon->num_icons, row.icon_images);
            EXPECT_EQ(icon->switch_type, 0u);
            EXPECT_EQ(icon->source_fn, nullptr);
            EXPECT_EQ(icon->update_cb != nullptr, row.has_callback);
        }
    }
}

TEST_P(ClockRecordsTest, MouseRectanglesAreTwoKnobsAndTheDialCentre)
{
    const ClockRecords& c = GetParam();
    gaugetest::ModuleBench mb("timepiece_gauges");
    const GAUGEHDR* header = mb.module.find_gauge(c.name);
    const MOUSERECT* r = header->mouse_rect;
    ASSERT_NE(r, nullptr);
    const int32_t kinds[] = {MOUSE_RECT_PARENT, MOUSE_RECT_CHILD, MOUSE_RECT_CHILD, MOUSE_RECT_CHILD,
                             MOUSE_RECT_END_PARENT, MOUSE_RECT_EOL};
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(r[i].rect_type, kinds[i]) << "record " << i;
    expect_box(r[0].relative_box, {0, 0, 0, 0}, "parent");
    EXPECT_EQ(r[0].cursor, CURSOR_NONE);
    EXPECT_EQ(r[0].mouse_function, nullptr);

    const PIXBOX boxes[] = {c.right_knob, c.left_knob, c.centre};
    for (size_t i = 0; i < 3; ++i) {
        const MOUSERECT& child = r[1 + i];
        const std::string what = "child " + std::to_string(i);
        expect_box(child.relative_box, boxes[i], what);
        EXPECT_EQ(child.cursor, CURSOR_HAND) << what;
        EXPECT_EQ(child.help_id, 0) << what;
        EXPECT_EQ(child.mouse_flags, 0x20000000u) << what;
        EXPECT_EQ(child.event_id, 0u) << what;
        EXPECT_EQ(child.api_data, nullptr) << what;
        EXPECT_NE(child.mouse_function, nullptr) << what;
    }
    EXPECT_NE(r[1].mouse_function, r[2].mouse_function);
    EXPECT_NE(r[2].mouse_function, r[3].mouse_function);
}

INSTANTIATE_TEST_SUITE_P(AllClocks, ClockRecordsTest, ::testing::ValuesIn(kClocks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
