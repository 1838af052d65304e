// COM_1 through the bench: records, the BCD drums and the tuning knobs.
#include "frame/host_tokens.h"
#include "frame/key_events.h"
#include "tests/support/test_support.h"

#include <map>
#include <string>

namespace {

// Checks COM_1 first as static records and then as a working gauge. The record test compares its
// header, element chain and mouse rectangles with fixed tables. The fixture tests feed a packed
// frequency to the bench, run a frame and read the digits back through drums(), or press a point
// inside a rectangle and look at the key events. The knobs only ask the host for a change, so the
// digits are expected to stay as they are until the frequency variable itself changes.
TEST(ComRadioRecords, HeaderChainAndRectangles)
{
    gaugetest::ModuleBench mb("panel_gauges");
    gaugebench::Gauge& com = mb.add("COM_1");
    EXPECT_EQ(com.header()->gauge_header_version, 700u);
    EXPECT_EQ(com.header()->size_x_mm, 200u);
    ASSERT_EQ(com.elements().size(), 7u);

    struct Row {
        uint32_t kind;
        uint32_t bitmap;
        PIXPOINT position;
        uint32_t flags;
    };
    // The row index is the element's depth. The four drums run from right to left, x falling from
    // 244 to 169, so depth 2 is the rightmost digit and depth 5 the leftmost.
    const Row rows[] = {
        {ELEMENT_TYPE_STATIC_IMAGE, 13824, {0, 0}, 0x3},   {ELEMENT_TYPE_ICON, 13829, {0, 0}, 0x4003},
        {ELEMENT_TYPE_MOVING_IMAGE, 13840, {244, 37}, 0x4003}, {ELEMENT_TYPE_MOVING_IMAGE, 13840, {222, 37}, 0x4003},
        {ELEMENT_TYPE_MOVING_IMAGE, 13840, {190, 37}, 0x4003}, {ELEMENT_TYPE_MOVING_IMAGE, 13840, {169, 37}, 0x4003},
        {ELEMENT_TYPE_ICON, 13856, {232, 114}, 0x4003},
    };
    for (uint32_t depth = 0; depth < 7; ++depth) {
        SCOPED_TRACE(depth);
        const ELEMENT_HEADER* e = com.element(depth).element;
        EXPECT_EQ(e->element_type, rows[depth].kind);
        EXPECT_EQ(e->resource_id, rows[depth].bitmap);
        EXPECT_EQ(e->position.x, rows[depth].position.x);
        EXPECT_EQ(e->position.y, rows[depth].position.y);
        EXPECT_EQ(e->image_flags, rows[depth].flags);
        if (e->element_type == ELEMENT_TYPE_MOVING_IMAGE) {
            // The cast is valid only after the type check above, because the other element kinds
            // have a different layout behind the shared header.
            auto* m = reinterpret_cast<const ELEMENT_MOVING_IMAGE*>(e);
            EXPECT_EQ(m->x.source_var.id, 0);
            EXPECT_EQ(m->y.source_var.id, 0);
            EXPECT_EQ(m->x.min_value, 0);
            EXPECT_EQ(m->x.max_value, 1);
            EXPECT_EQ(m->y.min_value, 0);
            EXPECT_EQ(m->y.max_value, 10);
            EXPECT_NE(m->update_x_cb, nullptr);
            EXPECT_NE(m->update_y_cb, nullptr);
        }
    }
    // Only the hundredths drum carries the failure list.
    const FAILURE_RECORD* failures = com.element(2).element->failure_systems;
    // This has to be an ASSERT, since the next lines read through the pointer.
    ASSERT_NE(failures, nullptr);
    EXPECT_EQ(failures[0].key, 20);
    EXPECT_EQ(failures[0].action, 1);
    EXPECT_EQ(failures[1].key, 9);
    EXPECT_EQ(failures[1].action, 0);
    // Key 0 ends the list, so exactly two failures are attached.
    EXPECT_EQ(failures[2].key, 0);
    for (uint32_t depth : {0u, 1u, 3u, 4u, 5u, 6u})
        EXPECT_EQ(com.element(depth).element->failure_systems, nullptr) << depth;
    // Two pictures, which SwitchOnlyChangesItsPicture sees as 0 and 1.
    EXPECT_EQ(reinterpret_cast<const ELEMENT_ICON*>(com.element(6).element)->num_icons, 2u);

    struct Rect {
        PIXBOX box;
        int32_t cursor;
        uint32_t flags;
    };
    // The halves of each knob touch: 56 + 40 = 96 and 272 + 40 = 312. The knob flags hold one bit
    // more than the switch's, and the tests below see the knobs repeat while held and the switch
    // not.
    const Rect rects[] = {
        {{56, 76, 40, 70}, CURSOR_DOWNARROW, 0x20200000}, {{96, 76, 40, 70}, CURSOR_UPARROW, 0x20200000},
        {{272, 76, 40, 70}, CURSOR_DOWNARROW, 0x20200000}, {{312, 76, 40, 70}, CURSOR_UPARROW, 0x20200000},
        {{232, 114, 34, 70}, CURSOR_HAND, 0x20000000},
    };
    const auto children = com.child_rectangles();
    // Stops here on a wrong count, so the loop can't index past the end.
    ASSERT_EQ(children.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(children[i]->relative_box.x, rects[i].box.x);
        EXPECT_EQ(children[i]->relative_box.y, rects[i].box.y);
        EXPECT_EQ(children[i]->relative_box.width, rects[i].box.width);
        EXPECT_EQ(children[i]->relative_box.height, rects[i].box.height);
        EXPECT_EQ(children[i]->cursor, rects[i].cursor);
        EXPECT_EQ(children[i]->mouse_flags, rects[i].flags);
        EXPECT_EQ(children[i]->event_id, 0u);
    }
}

// Each test gets its own module and bench. mb must stay declared before com, whose initialiser
// uses it.
class ComRadio : public ::testing::Test {
protected:
    gaugetest::ModuleBench mb{"panel_gauges"};
    gaugebench::Gauge& com = mb.add("COM_1");
    // Drums left to right: tens of MHz, units, tenths, hundredths.
    std::string drums() const
    {
        std::string s;
        // Depths are read in reverse to give reading order. The space after each number keeps a
        // single drum at 15 distinct from two drums at 1 and 5.
        for (uint32_t depth : {5u, 4u, 3u, 2u}) {
            s += std::to_string(static_cast<int>(com.element(depth).value_y)) + " ";
            EXPECT_EQ(com.element(depth).value, 0);
        }
        return s;
    }
};

// Each hex digit of the low 16 bits drives one drum, the highest on the left: 0x1800 gives 1, 8,
// 0, 0. Nothing is clamped to 9.
TEST_F(ComRadio, DrumsShowTheFrequencyNibbles)
{
    struct Case {
        uint32_t bits;
        const char* drums;
    };
    const Case cases[] = {
        {0x2345, "2 3 4 5 "},
        {0x1800, "1 8 0 0 "},
        {0x3697, "3 6 9 7 "},
        {0xABCD2345, "2 3 4 5 "},   // bits above the lowest 16 change nothing
        {0x0F00, "0 15 0 0 "},      // a nibble above 9 is passed on
        {0xFFFF, "15 15 15 15 "},
    };
    for (const Case& c : cases) {
        mb.bench.set_var_bits(host_token::kComFrequency, c.bits);
        // The drums take up the new frequency during a frame, so it must run before drums() reads
        // them.
        mb.bench.run_frame();
        EXPECT_EQ(drums(), c.drums) << std::hex << c.bits;
    }
}

TEST_F(ComRadio, KnobsSendTheTuningEventsAndRepeatWhileHeld)
{
    mb.bench.set_var_bits(host_token::kComFrequency, 0x2345);
    struct Knob {
        int x, y;
        uint32_t event;
    };
    // Each point lies in one knob half: x = 70 falls in 56..96 and x = 110 in 96..136, both with y
    // = 100 in 76..146.
    for (const Knob& k : {Knob{70, 100, key_event::kComWholeDown}, Knob{110, 100, key_event::kComWholeUp},
                        Knob{290, 100, key_event::kComFractionDown}, Knob{330, 100, key_event::kComFractionUp}}) {
        SCOPED_TRACE(k.event);
        // Without this, events from the previous knob would spoil the count of exactly one.
        mb.bench.clear_key_events();
        ASSERT_TRUE(mb.bench.press(com, k.x, k.y));
        EXPECT_EQ(mb.bench.last_handler_result(), 1);
        ASSERT_EQ(mb.bench.key_events().size(), 1u);
        EXPECT_EQ(mb.bench.key_events()[0].id, k.event);
        EXPECT_EQ(mb.bench.key_events()[0].value, 0u);

        mb.bench.clear_key_events();
        mb.bench.hold(com, k.x, k.y, 20);
        EXPECT_GT(mb.bench.key_events(k.event).size(), 3u);
        // Equal counts mean that holding sent no other event besides this knob's own.
        EXPECT_EQ(mb.bench.key_events(k.event).size(), mb.bench.key_events().size());
        EXPECT_EQ(drums(), "2 3 4 5 ");  // the host has not changed its frequency
    }
}

TEST_F(ComRadio, SwitchOnlyChangesItsPicture)
{
    mb.bench.set_var_bits(host_token::kComFrequency, 0x2345);
    mb.bench.run_frame();
    EXPECT_EQ(com.element(6).icon_image, 1);
    // One flip per hold, starting from picture 1. A repeat during the ten frames would add flips
    // and could leave the wrong picture.
    for (int expected : {0, 1, 0}) {
        mb.bench.hold(com, 240, 150, 10);  // no repeat on the switch
        EXPECT_EQ(com.element(6).icon_image, expected);
        EXPECT_EQ(drums(), "2 3 4 5 ");
    }
    EXPECT_TRUE(mb.bench.key_events().empty());
}

}  // namespace
