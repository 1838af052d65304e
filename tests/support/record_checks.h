// Read-back checks for a gauge's static records through the bench: the
// element chain against a table of expected elements, and the mouse
// rectangle list against a table of expected child rectangles.
#pragma once

#include "bench/bench.h"
#include "tests/support/record_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace recordcheck {

struct ExpectedElement {
    uint32_t kind;
    uint32_t bitmap;
    PIXPOINT position;
    PIXPOINT offset;
    uint32_t image_flags;
    int32_t token;             // needle / icon source, moving-image y source, sprite rotation source
    bool has_callback;         // needle, icon, moving-image y, or sprite rotation update callback
    uint32_t count = 0;        // icon: images; needle: calibration rows
    int32_t max_degrees = 0;   // needle: turn limit per frame
    double y_max = 0;          // moving image: y range 0..y_max (the x range is 0..0)
    std::vector<std::array<int32_t, 2>> failures = {};  // (key, action) pairs
};

inline int32_t source_token(const ELEMENT_HEADER* e)
{
    switch (e->element_type) {
    case ELEMENT_TYPE_NEEDLE: return reinterpret_cast<const ELEMENT_NEEDLE*>(e)->source_var.id;
    case ELEMENT_TYPE_ICON: return reinterpret_cast<const ELEMENT_ICON*>(e)->source_var.id;
    case ELEMENT_TYPE_MOVING_IMAGE: return reinterpret_cast<const ELEMENT_MOVING_IMAGE*>(e)->y.source_var.id;
    case ELEMENT_TYPE_SPRITE: return reinterpret_cast<const ELEMENT_SPRITE*>(e)->rotation.source_var.id;
    default: return 0;
    }
}

inline bool has_update_callback(const ELEMENT_HEADER* e)
{
    switch (e->element_type) {
    case ELEMENT_TYPE_NEEDLE: return reinterpret_cast<const ELEMENT_NEEDLE*>(e)->update_cb != nullptr;
    case ELEMENT_TYPE_ICON: return reinterpret_cast<const ELEMENT_ICON*>(e)->update_cb != nullptr;
    case ELEMENT_TYPE_MOVING_IMAGE: {
        auto* m = reinterpret_cast<const ELEMENT_MOVING_IMAGE*>(e);
        return m->update_y_cb != nullptr && m->update_x_cb == nullptr;
    }
    case ELEMENT_TYPE_SPRITE: {
        auto* s = reinterpret_cast<const ELEMENT_SPRITE*>(e);
        return s->update_rotation_cb != nullptr && s->update_x_cb == nullptr && s->update_y_cb == nullptr;
    }
    default: return false;
    }
}

// The gauge's chain from the background up, element by element.
inline void expect_chain(const gaugebench::Gauge& gauge, const std::vector<ExpectedElement>& expected)
{
    ASSERT_EQ(gauge.elements().size(), expected.size()) << gauge.name();
    for (size_t depth = 0; depth < expected.size(); ++depth) {
        SCOPED_TRACE(gauge.name() + " depth " + std::to_string(depth));
        const ExpectedElement& x = expected[depth];
        const ELEMENT_HEADER* e = gauge.elements()[depth].element;
        gaugetest::expect_element_place(e, gauge, x.kind, x.bitmap, x.position, x.offset, depth + 1 == expected.size());
        EXPECT_EQ(e->image_flags, x.image_flags);
        EXPECT_EQ(source_token(e), x.token);
        EXPECT_EQ(has_update_callback(e), x.has_callback);
        if (e->element_type == ELEMENT_TYPE_ICON) {
            EXPECT_EQ(reinterpret_cast<const ELEMENT_ICON*>(e)->num_icons, x.count);
        }
        if (e->element_type == ELEMENT_TYPE_NEEDLE) {
            auto* n = reinterpret_cast<const ELEMENT_NEEDLE*>(e);
            EXPECT_EQ(n->nonlinearity_table_size, x.count);
            EXPECT_EQ(n->nonlinearity_table != nullptr, x.count > 0);
            EXPECT_EQ(n->max_degrees_per_tick, x.max_degrees);
        }
        if (e->element_type == ELEMENT_TYPE_MOVING_IMAGE) {
            auto* m = reinterpret_cast<const ELEMENT_MOVING_IMAGE*>(e);
            EXPECT_EQ(m->y.min_value, 0.0);
            EXPECT_EQ(m->y.max_value, x.y_max);
            EXPECT_EQ(m->x.min_value, 0.0);
            EXPECT_EQ(m->x.max_value, 0.0);
            EXPECT_EQ(m->x.source_var.id, 0);
        }
        std::vector<std::array<int32_t, 2>> failures;
        if (e->failure_systems != nullptr) {
            const FAILURE_RECORD* f = e->failure_systems;
            for (; f->key != 0; ++f)
                failures.push_back({f->key, f->action});
            EXPECT_EQ(f->action, 0);
            EXPECT_EQ(f->reserved, nullptr);
        }
        EXPECT_EQ(failures, x.failures);
    }
}

struct ExpectedRect {
    PIXBOX box;
    int32_t cursor;
    uint32_t mouse_flags;
};

// The list: parent (0,0,0,0, no cursor), the children in order, end of
// parent, end of list.
inline void expect_mouse_rects(const gaugebench::Gauge& gauge, const std::vector<ExpectedRect>& children)
{
    SCOPED_TRACE(gauge.name());
    const MOUSERECT* r = gauge.header()->mouse_rect;
    ASSERT_NE(r, nullptr);
    auto expect_frame_record = [](const MOUSERECT& m, int32_t kind) {
        EXPECT_EQ(m.rect_type, kind);
        EXPECT_EQ(m.relative_box.x | m.relative_box.y | m.relative_box.width | m.relative_box.height, 0);
        EXPECT_EQ(m.cursor, CURSOR_NONE);
        EXPECT_EQ(m.mouse_flags, 0u);
        EXPECT_EQ(m.mouse_function, nullptr);
    };
    expect_frame_record(r[0], MOUSE_RECT_PARENT);
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i));
        const MOUSERECT& m = r[1 + i];
        EXPECT_EQ(m.rect_type, MOUSE_RECT_CHILD);
        EXPECT_EQ(m.relative_box.x, children[i].box.x);
        EXPECT_EQ(m.relative_box.y, children[i].box.y);
        EXPECT_EQ(m.relative_box.width, children[i].box.width);
        EXPECT_EQ(m.relative_box.height, children[i].box.height);
        EXPECT_EQ(m.cursor, children[i].cursor);
        EXPECT_EQ(m.mouse_flags, children[i].mouse_flags);
        EXPECT_EQ(m.help_id, 0);
        EXPECT_EQ(m.event_id, 0u);
        EXPECT_NE(m.mouse_function, nullptr);
    }
    expect_frame_record(r[1 + children.size()], MOUSE_RECT_END_PARENT);
    expect_frame_record(r[2 + children.size()], MOUSE_RECT_EOL);
}

}  // namespace recordcheck
