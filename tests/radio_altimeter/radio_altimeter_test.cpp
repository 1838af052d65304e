// The radio altimeter through the bench: records, the height needles, the
// warning knob and its nine positions, the lamp and the breaker.
#include "frame/host_tokens.h"
#include "tests/sound/sound_fixture.h"

#include <cmath>
#include <numbers>
#include <map>

namespace {

using soundtest::WarningPanel;

struct ElementRow {
    const char* gauge;
    uint32_t depth;
    uint32_t kind;
    uint32_t bitmap;
    PIXPOINT position;
    PIXPOINT offset;
    uint32_t flags;
};

TEST(RadioAltimeterRecords, HeadersChainsAndRectangles)
{
    gaugetest::ModuleBench mb("panel_gauges");
    std::map<std::string, gaugebench::Gauge*> gauges;
    struct HeaderRow {
        const char* name;
        uint32_t size_x_mm;
        size_t elements;
    };
    for (const HeaderRow& h : {HeaderRow{"RV_UM", 100, 4}, HeaderRow{"RV_WarnKey", 75, 4}, HeaderRow{"RV_WarnLamp", 30, 2},
                               HeaderRow{"AZS_RV", 16, 3}}) {
        SCOPED_TRACE(h.name);
        gauges[h.name] = &mb.add(h.name);
        GAUGEHDR* header = gauges[h.name]->header();
        EXPECT_EQ(header->gauge_header_version, 700u);
        EXPECT_STREQ(header->gauge_name, h.name);
        EXPECT_EQ(header->size_x_mm, h.size_x_mm);
        EXPECT_EQ(header->size_y_mm, 0u);
        EXPECT_NE(header->gauge_callback, nullptr);
        EXPECT_EQ(gauges[h.name]->elements().size(), h.elements);
    }
    // The indicator and the breaker have the empty callback; key and lamp their own.
    EXPECT_EQ(gauges["RV_UM"]->header()->gauge_callback, gauges["AZS_RV"]->header()->gauge_callback);
    EXPECT_NE(gauges["RV_UM"]->header()->gauge_callback, gauges["RV_WarnKey"]->header()->gauge_callback);
    EXPECT_NE(gauges["RV_UM"]->header()->gauge_callback, gauges["RV_WarnLamp"]->header()->gauge_callback);
    EXPECT_NE(gauges["RV_WarnKey"]->header()->gauge_callback, gauges["RV_WarnLamp"]->header()->gauge_callback);

    const ElementRow rows[] = {
        {"RV_UM", 0, ELEMENT_TYPE_STATIC_IMAGE, 9984, {0, 0}, {0, 0}, 0x3},
        {"RV_UM", 1, ELEMENT_TYPE_ICON, 10000, {0, 0}, {0, 0}, 0x4003},
        {"RV_UM", 2, ELEMENT_TYPE_NEEDLE, 10005, {75, 75}, {25, 25}, 0x83},
        {"RV_UM", 3, ELEMENT_TYPE_NEEDLE, 10021, {75, 75}, {25, 25}, 0x4083},
        {"RV_WarnKey", 0, ELEMENT_TYPE_STATIC_IMAGE, 10496, {0, 0}, {0, 0}, 0x3},
        {"RV_WarnKey", 1, ELEMENT_TYPE_ICON, 10512, {0, 0}, {0, 0}, 0x4003},
        {"RV_WarnKey", 2, ELEMENT_TYPE_NEEDLE, 10517, {74, 74}, {37, 33}, 0x83},
        {"RV_WarnKey", 3, ELEMENT_TYPE_NEEDLE, 10533, {74, 74}, {37, 33}, 0x4083},
        {"RV_WarnLamp", 0, ELEMENT_TYPE_STATIC_IMAGE, 10560, {0, 0}, {0, 0}, 0x3},
        {"RV_WarnLamp", 1, ELEMENT_TYPE_ICON, 10624, {0, 0}, {0, 0}, 0x7},
        {"AZS_RV", 0, ELEMENT_TYPE_STATIC_IMAGE, 8213, {0, 0}, {0, 0}, 0x3},
        {"AZS_RV", 1, ELEMENT_TYPE_ICON, 8464, {0, 0}, {0, 0}, 0x3},
        {"AZS_RV", 2, ELEMENT_TYPE_ICON, 8496, {0, 0}, {0, 0}, 0x4003},
    };
    for (const ElementRow& r : rows) {
        SCOPED_TRACE(std::string(r.gauge) + " depth " + std::to_string(r.depth));
        const ELEMENT_HEADER* e = gauges[r.gauge]->element(r.depth).element;
        EXPECT_EQ(e->element_type, r.kind);
        EXPECT_EQ(e->resource_id, r.bitmap);
        EXPECT_EQ(e->position.x, r.position.x);
        EXPECT_EQ(e->position.y, r.position.y);
        EXPECT_EQ(e->ofs.x, r.offset.x);
        EXPECT_EQ(e->ofs.y, r.offset.y);
        EXPECT_EQ(e->image_flags, r.flags);
        EXPECT_EQ(e->failure_systems, nullptr);
        EXPECT_EQ(e->gauge_header, mb.module.find_gauge(r.gauge));
    }

    // Both indicator needles: token 614, the 19-row dial, 10 degrees a frame.
    const NONLINEARITY expected[] = {
        {{19, 109}, -3, 0}, {{16, 101}, 0, 0},   {{10, 74}, 10, 0},   {{14, 53}, 20, 0},   {{22, 37}, 30, 0},
        {{32, 26}, 40, 0},  {{44, 18}, 50, 0},   {{55, 13}, 60, 0},   {{66, 11}, 70, 0},   {{75, 10}, 80, 0},
        {{84, 11}, 90, 0},  {{91, 12}, 100, 0},  {{117, 26}, 150, 0}, {{130, 41}, 200, 0}, {{136, 55}, 250, 0},
        {{139, 66}, 300, 0}, {{138, 83}, 400, 0}, {{135, 97}, 500, 0}, {{131, 106}, 600, 0},
    };
    for (uint32_t depth : {2u, 3u}) {
        auto* n = reinterpret_cast<ELEMENT_NEEDLE*>(gauges["RV_UM"]->element(depth).element);
        EXPECT_EQ(n->source_var.id, host_token::kRadioHeight);
        EXPECT_EQ(n->max_degrees_per_tick, 10);
        ASSERT_EQ(n->nonlinearity_table_size, 19u);
        for (uint32_t i = 0; i < 19; ++i) {
            EXPECT_EQ(n->nonlinearity_table[i].pt.x, expected[i].pt.x) << "row " << i;
            EXPECT_EQ(n->nonlinearity_table[i].pt.y, expected[i].pt.y) << "row " << i;
            EXPECT_EQ(n->nonlinearity_table[i].value, expected[i].value) << "row " << i;
            EXPECT_EQ(n->nonlinearity_table[i].degrees, 0) << "row " << i;
        }
    }
    for (uint32_t depth : {2u, 3u}) {
        auto* n = reinterpret_cast<ELEMENT_NEEDLE*>(gauges["RV_WarnKey"]->element(depth).element);
        EXPECT_EQ(n->source_var.id, 0);
        EXPECT_EQ(n->nonlinearity_table, nullptr);
        EXPECT_EQ(n->max_degrees_per_tick, 0);
    }

    struct RectRow {
        const char* gauge;
        PIXBOX box;
        int32_t cursor;
        uint32_t flags;
    };
    const RectRow rects[] = {
        {"RV_WarnKey", {10, 20, 65, 100}, CURSOR_DOWNARROW, 0x20200000},
        {"RV_WarnKey", {75, 20, 65, 100}, CURSOR_UPARROW, 0x20200000},
        {"RV_WarnLamp", {11, 21, 34, 37}, CURSOR_HAND, 0x20000000},
        {"AZS_RV", {0, 0, 16, 34}, CURSOR_HAND, 0x20000000},
    };
    std::map<std::string, size_t> seen;
    for (const RectRow& r : rects) {
        SCOPED_TRACE(r.gauge);
        const gaugebench::Gauge* g = gauges[r.gauge];
        const auto children = g->child_rectangles();
        const size_t i = seen[r.gauge]++;
        ASSERT_LT(i, children.size());
        const MOUSERECT* m = children[i];
        EXPECT_EQ(m->relative_box.x, r.box.x);
        EXPECT_EQ(m->relative_box.y, r.box.y);
        EXPECT_EQ(m->relative_box.width, r.box.width);
        EXPECT_EQ(m->relative_box.height, r.box.height);
        EXPECT_EQ(m->cursor, r.cursor);
        EXPECT_EQ(m->mouse_flags, r.flags);
        EXPECT_EQ(m->event_id, 0u);
        EXPECT_NE(m->mouse_function, nullptr);
    }
    for (const auto& [name, g] : gauges)
        EXPECT_EQ(g->child_rectangles().size(), seen[name]) << name;
}

// The indicator with the breaker closed, fed height, bank and pitch.
class RadioAltimeterNeedle : public ::testing::Test {
protected:
    WarningPanel panel;
    double show(double height, double bank, double pitch)
    {
        panel.mb.bench.set_var(host_token::kRadioHeight, height);
        panel.mb.bench.set_var(host_token::kBank, bank);
        panel.mb.bench.set_var(host_token::kPitch, pitch);
        panel.mb.bench.run_frame();
        EXPECT_EQ(panel.indicator.element_value(2), panel.indicator.element_value(3));
        return panel.indicator.element_value(2);
    }
};

TEST_F(RadioAltimeterNeedle, RestsBelowZeroWhileTheBreakerIsOpen)
{
    EXPECT_EQ(show(100, 0, 0), -3);
    EXPECT_EQ(panel.breaker.element(1).icon_image, 0);  // lever down
    panel.close_breaker();
    EXPECT_EQ(show(100, 0, 0), 100);
    EXPECT_EQ(panel.breaker.element(1).icon_image, 2);  // lever up
    EXPECT_EQ(panel.breaker.element(2).icon_image, 2);
    panel.close_breaker();  // open again
    EXPECT_EQ(show(100, 0, 0), -3);
}

TEST_F(RadioAltimeterNeedle, CorrectsForAttitudeAndClampsToTheDial)
{
    panel.close_breaker();
    struct Case {
        double height, bank, pitch, shown;
    };
    // Degrees become radians with 1/57.3: cos 60 is 0.5000668, cos 89 is
    // 0.0175668, cos 271 is 0.0171041.
    const Case cases[] = {
        {100, 0, 0, 100},
        {100, 60, 0, 199.97328},
        {100, 0, 60, 199.97328},
        {100, 60, -60, 399.89315},   // both corrections multiply
        {100, 300, 0, 200.13370},    // not quite 60 to the left: 300 / 57.3 is not 2 pi - 60 / 57.3
        {5, 89, 0, 284.62779},       // the window's edges are not inside it
        {5, 271, 0, 292.32796},
        {5, 0, 120, 500},            // a negative cosine counts as 0.01
        {7, 0, 120, 600},
        {700, 0, 0, 600},
        {-10, 0, 0, -3},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " bank " << c.bank << " pitch " << c.pitch);
        EXPECT_NEAR(show(c.height, c.bank, c.pitch), c.shown, 1e-4);
    }
}

TEST_F(RadioAltimeterNeedle, BankedBeyondTheBeamShowsFullScaleButKeepsTheLastHeight)
{
    panel.close_breaker();
    panel.add_lamp();
    for (int i = 0; i < 8; ++i)
        panel.knob_up();  // 400
    show(100, 0, 0);
    show(100, 0, 0);
    ASSERT_TRUE(panel.lamp_lit());
    for (double bank : {89.5, 90.0, 180.0, 270.5}) {
        EXPECT_EQ(show(1000, bank, 0), 600) << bank;
        show(1000, bank, 0);
        EXPECT_TRUE(panel.lamp_lit()) << "the warning still sees 100 at bank " << bank;
    }
    show(1000, 0, 0);  // level again: 600 is stored
    show(1000, 0, 0);
    EXPECT_FALSE(panel.lamp_lit());
}

TEST(RadioAltimeterNeedleDial, TurnsAtMostTenDegreesAFrameAlongTheTable)
{
    WarningPanel panel;
    panel.close_breaker();
    panel.mb.bench.set_var(host_token::kRadioHeight, 0);
    panel.mb.bench.run_frame();
    const double at_zero = panel.indicator.element(2).needle_angle_deg;
    EXPECT_NEAR(at_zero, std::atan2(101 - 75, 16 - 75) * 180 / std::numbers::pi, 1e-6);  // row (16, 101)
    panel.mb.bench.set_var(host_token::kRadioHeight, 600);
    panel.mb.bench.run_frame();
    EXPECT_NEAR(std::fabs(panel.indicator.element(2).needle_angle_deg - at_zero), 10, 1e-6);
}

// The warning lamp at each knob position, powered, for heights on either
// side of the position's mark.
TEST(RadioAltimeterWarning, NineKnobPositions)
{
    WarningPanel panel;
    panel.close_breaker();
    panel.add_lamp();
    struct Position {
        int clicks_up;     // from "off"
        double knob_angle; // degrees
        double lit_below;  // the lamp is lit while the height is below this (NAN: never, INFINITY: always)
    };
    const Position positions[] = {
        {0, 0, NAN}, {1, 30, INFINITY}, {2, 60, 50}, {3, 90, 100}, {4, 120, 150},
        {5, 150, 200}, {6, 180, 250}, {7, 210, 300}, {8, 240, 400},
    };
    for (const Position& p : positions) {
        panel.knob_to_off();
        for (int i = 0; i < p.clicks_up; ++i)
            panel.knob_up();
        for (double height : {-3.0, 0.0, 49.9, 50.0, 99.9, 100.0, 299.9, 300.0, 399.9, 400.0, 600.0}) {
            SCOPED_TRACE(testing::Message() << "knob " << p.knob_angle << " height " << height);
            panel.mb.bench.set_var(host_token::kRadioHeight, height);
            panel.mb.bench.run_frames(2);
            EXPECT_EQ(panel.key.element_value(2), p.knob_angle);
            EXPECT_EQ(panel.key.element_value(3), p.knob_angle);
            const bool expected = std::isnan(p.lit_below) ? false : height < p.lit_below;
            EXPECT_EQ(panel.lamp_lit(), expected);
            EXPECT_EQ(panel.lamp->element_value(1), expected ? 0 : -1);
        }
    }
}

TEST(RadioAltimeterWarning, LampTestNeedsPower)
{
    WarningPanel panel;
    panel.add_lamp();
    panel.knob_to_lamp_test();
    panel.mb.bench.set_var(host_token::kRadioHeight, 1000);
    panel.mb.bench.run_frames(2);
    EXPECT_FALSE(panel.lamp_lit());
    panel.close_breaker();
    panel.mb.bench.run_frames(2);
    EXPECT_TRUE(panel.lamp_lit());
}

TEST(RadioAltimeterWarning, KnobStopsAtItsEndsAndRepeatsWhileHeld)
{
    WarningPanel panel;
    panel.mb.bench.run_frame();
    EXPECT_EQ(panel.key.element_value(2), 0);  // starts at "off"
    panel.knob_down();
    panel.mb.bench.run_frame();
    EXPECT_EQ(panel.key.element_value(2), 0);
    panel.mb.bench.hold(panel.key, 100, 60, 12);  // one click and repeats: 30 degrees each
    const double after_hold = panel.key.element_value(2);
    EXPECT_GT(after_hold, 60);
    panel.mb.bench.hold(panel.key, 100, 60, 40);
    EXPECT_EQ(panel.key.element_value(2), 240);
    panel.knob_up();
    panel.mb.bench.run_frame();
    EXPECT_EQ(panel.key.element_value(2), 240);
    panel.mb.bench.hold(panel.key, 30, 60, 40);
    EXPECT_EQ(panel.key.element_value(2), 0);
    EXPECT_TRUE(panel.mb.bench.key_events().empty());
}

}  // namespace
