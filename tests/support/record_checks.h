// Reading a gauge's static records back through the bench and comparing
// them with tables of expected values: the header, the element chain from
// the background up, and the mouse rectangle list. One set of checks for
// every gauge family's record tests.
#pragma once

#include "bench/host/bench.h"
#include "frame/dial_marks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gaugetest {

// Header version, name and width; no height, adjustment, position, user
// data, parameters or usage; one element list holding the background, a
// gauge callback and a mouse rectangle list.
inline void expect_plain_header(const GAUGEHDR* h, const char* name, uint32_t size_x_mm, uint32_t version = 700)
{
    SCOPED_TRACE(name);
    EXPECT_EQ(h->gauge_header_version, version);
    EXPECT_STREQ(h->gauge_name, name);
    EXPECT_EQ(h->size_x_mm, size_x_mm);
    EXPECT_EQ(h->size_y_mm, 0u);
    EXPECT_EQ(h->x_adjust, 0.0f);
    EXPECT_EQ(h->y_adjust, 0.0f);
    EXPECT_EQ(h->position.x, 0);
    EXPECT_EQ(h->position.y, 0);
    EXPECT_EQ(h->user_data, 0u);
    EXPECT_EQ(h->parameters, nullptr);
    EXPECT_EQ(h->usage, nullptr);
    ASSERT_NE(h->elements_list, nullptr);
    EXPECT_EQ(h->elements_list[1], nullptr);
    EXPECT_NE(h->gauge_callback, nullptr);
    EXPECT_NE(h->mouse_rect, nullptr);
}

struct HeaderRow {
    const char* name;
    uint32_t size_x_mm;
    bool own_callback;  // false: the module's empty callback
};

inline void expect_header(const gaugebench::Gauge& gauge, const HeaderRow& row, GAUGE_CALLBACK empty_callback)
{
    SCOPED_TRACE(row.name);
    const GAUGEHDR* h = gauge.header();
    expect_plain_header(h, row.name, row.size_x_mm);
    if (row.own_callback)
        EXPECT_NE(h->gauge_callback, empty_callback);
    else
        EXPECT_EQ(h->gauge_callback, empty_callback);
}

// One axis of a moving image: its source token, the top of its range (the
// range starts at 0) and whether it has an update callback.
struct AxisRow {
    int32_t token = 0;
    double max = 0;
    bool callback = false;
};

// One element of the chain. `token` and `callback` are a needle's or an
// icon's source and update callback, or a sprite's rotation source and
// callback; a moving image has its two axes instead. `count` is an icon's
// image count or a needle's calibration rows; `max_deg` a needle's turn
// limit per frame. `failures` lists the (key, action) pairs.
struct ElementRow {
    uint32_t kind;
    uint32_t bitmap;
    PIXPOINT position;
    PIXPOINT pivot;
    uint32_t flags;
    int32_t token = 0;
    bool callback = false;
    uint32_t count = 0;
    int32_t max_deg = 0;
    AxisRow x = {};
    AxisRow y = {};
    std::vector<std::pair<int32_t, int32_t>> failures = {};
};

// The update callback that drives an element: a needle's or an icon's, a
// moving image's x, a sprite's rotation.
inline const void* element_callback(const ELEMENT_HEADER* e)
{
    switch (e->element_type) {
    case ELEMENT_TYPE_NEEDLE:
        return reinterpret_cast<const void*>(reinterpret_cast<const ELEMENT_NEEDLE*>(e)->update_cb);
    case ELEMENT_TYPE_ICON:
        return reinterpret_cast<const void*>(reinterpret_cast<const ELEMENT_ICON*>(e)->update_cb);
    case ELEMENT_TYPE_MOVING_IMAGE:
        return reinterpret_cast<const void*>(reinterpret_cast<const ELEMENT_MOVING_IMAGE*>(e)->update_x_cb);
    case ELEMENT_TYPE_SPRITE:
        return reinterpret_cast<const void*>(reinterpret_cast<const ELEMENT_SPRITE*>(e)->update_rotation_cb);
    default:
        return nullptr;
    }
}

namespace detail {

// An element's kind, bitmap, place and pivot; no special instrumentation;
// its gauge's header; one element per child list, and the chain ending with
// the last.
inline void expect_element_place(const ELEMENT_HEADER* e, const gaugebench::Gauge& gauge, const ElementRow& row,
                                 bool last)
{
    EXPECT_EQ(e->element_type, row.kind);
    EXPECT_EQ(e->resource_id, row.bitmap);
    EXPECT_EQ(e->position.x, row.position.x);
    EXPECT_EQ(e->position.y, row.position.y);
    EXPECT_EQ(e->ofs.x, row.pivot.x);
    EXPECT_EQ(e->ofs.y, row.pivot.y);
    EXPECT_EQ(e->image_flags, row.flags);
    EXPECT_EQ(e->aircraft_special_instrumentation, 0u);
    EXPECT_EQ(e->gauge_header, gauge.header());
    EXPECT_EQ(e->previous_element, nullptr);
    if (last) {
        EXPECT_EQ(e->next_element, nullptr);
    } else {
        ASSERT_NE(e->next_element, nullptr);
        EXPECT_EQ(e->next_element[1], nullptr);
    }
}

inline std::vector<std::pair<int32_t, int32_t>> failure_list(const ELEMENT_HEADER* e)
{
    std::vector<std::pair<int32_t, int32_t>> list;
    if (e->failure_systems == nullptr)
        return list;
    const FAILURE_RECORD* f = e->failure_systems;
    for (; f->key != 0; ++f) {
        EXPECT_EQ(f->reserved, nullptr);
        list.emplace_back(f->key, f->action);
    }
    EXPECT_EQ(f->action, 0);
    EXPECT_EQ(f->reserved, nullptr);
    return list;
}

inline void expect_axis(const MOVING_IMAGE_AXIS& axis, MOVING_IMAGE_UPDATE_CALLBACK callback, const AxisRow& row)
{
    EXPECT_EQ(axis.source_var.id, row.token);
    EXPECT_EQ(axis.source_fn, nullptr);
    EXPECT_EQ(axis.min_value, 0.0);
    EXPECT_EQ(axis.max_value, row.max);
    EXPECT_EQ(callback != nullptr, row.callback);
}

// A needle's or an icon's own source variable and update callback.
template <typename Element>
void expect_source(const Element* e, const ElementRow& row)
{
    EXPECT_EQ(e->source_var.id, row.token);
    EXPECT_EQ(e->source_fn, nullptr);
    EXPECT_EQ(e->update_cb != nullptr, row.callback);
}

inline void expect_kind_fields(const ELEMENT_HEADER* e, const ElementRow& row)
{
    switch (e->element_type) {
    case ELEMENT_TYPE_NEEDLE: {
        const auto* n = reinterpret_cast<const ELEMENT_NEEDLE*>(e);
        expect_source(n, row);
        EXPECT_EQ(n->nonlinearity_table_size, row.count);
        EXPECT_EQ(n->nonlinearity_table != nullptr, row.count > 0);
        EXPECT_EQ(n->max_degrees_per_tick, row.max_deg);
        break;
    }
    case ELEMENT_TYPE_ICON: {
        const auto* i = reinterpret_cast<const ELEMENT_ICON*>(e);
        expect_source(i, row);
        EXPECT_EQ(i->num_icons, row.count);
        EXPECT_EQ(i->switch_type, 0u);
        break;
    }
    case ELEMENT_TYPE_MOVING_IMAGE: {
        const auto* m = reinterpret_cast<const ELEMENT_MOVING_IMAGE*>(e);
        {
            SCOPED_TRACE("x axis");
            expect_axis(m->x, m->update_x_cb, row.x);
        }
        SCOPED_TRACE("y axis");
        expect_axis(m->y, m->update_y_cb, row.y);
        break;
    }
    case ELEMENT_TYPE_SPRITE: {
        // The gauges' sprites turn only: the texture scale is each test's.
        const auto* s = reinterpret_cast<const ELEMENT_SPRITE*>(e);
        EXPECT_EQ(s->rotation.source_var.id, row.token);
        EXPECT_EQ(s->update_rotation_cb != nullptr, row.callback);
        EXPECT_EQ(s->rotation.scale, 1.0);
        for (const SPRITE_PART* shift : {&s->x_shift, &s->y_shift}) {
            EXPECT_EQ(shift->source_var.id, 0);
            EXPECT_EQ(shift->scale, 0.0);
        }
        EXPECT_EQ(s->update_x_cb, nullptr);
        EXPECT_EQ(s->update_y_cb, nullptr);
        break;
    }
    default:
        break;
    }
}

}  // namespace detail

// The gauge's chain from the background up, element by element.
inline void expect_chain(const gaugebench::Gauge& gauge, const std::vector<ElementRow>& rows)
{
    ASSERT_EQ(gauge.elements().size(), rows.size()) << gauge.name();
    for (size_t depth = 0; depth < rows.size(); ++depth) {
        SCOPED_TRACE(gauge.name() + " depth " + std::to_string(depth));
        const ElementRow& row = rows[depth];
        const ELEMENT_HEADER* e = gauge.elements()[depth].element;
        detail::expect_element_place(e, gauge, row, depth + 1 == rows.size());
        EXPECT_EQ(detail::failure_list(e), row.failures);
        detail::expect_kind_fields(e, row);
    }
}

// A needle's calibration table, row by row (the degrees field stays 0).
inline void expect_calibration_table(const gaugebench::Gauge& gauge, uint32_t depth,
                                     const std::vector<DialMark>& marks)
{
    SCOPED_TRACE(gauge.name() + " depth " + std::to_string(depth));
    const auto* n = reinterpret_cast<const ELEMENT_NEEDLE*>(gauge.elements()[depth].element);
    ASSERT_EQ(n->nonlinearity_table_size, marks.size());
    for (size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const NONLINEARITY& row = n->nonlinearity_table[i];
        EXPECT_EQ(row.pt.x, marks[i].x);
        EXPECT_EQ(row.pt.y, marks[i].y);
        EXPECT_EQ(row.value, marks[i].value);
        EXPECT_EQ(row.degrees, 0);
    }
}

// One child mouse rectangle.
struct RectRow {
    PIXBOX box;
    int32_t cursor;
    uint32_t flags;
};

// The list: parent (0,0,0,0, no cursor), the children in order, end of
// parent, end of list; only the children have handlers.
inline void expect_rectangles(const gaugebench::Gauge& gauge, const std::vector<RectRow>& children)
{
    SCOPED_TRACE(gauge.name());
    const MOUSERECT* r = gauge.header()->mouse_rect;
    ASSERT_NE(r, nullptr);
    auto expect_rect = [](const MOUSERECT& m, int32_t kind, const RectRow& row) {
        EXPECT_EQ(m.rect_type, kind);
        EXPECT_EQ(m.relative_box.x, row.box.x);
        EXPECT_EQ(m.relative_box.y, row.box.y);
        EXPECT_EQ(m.relative_box.width, row.box.width);
        EXPECT_EQ(m.relative_box.height, row.box.height);
        EXPECT_EQ(m.cursor, row.cursor);
        EXPECT_EQ(m.mouse_flags, row.flags);
        EXPECT_EQ(m.help_id, 0);
        EXPECT_EQ(m.event_id, 0u);
        EXPECT_EQ(m.api_data, nullptr);
        EXPECT_EQ(m.mouse_function != nullptr, kind == MOUSE_RECT_CHILD);
    };
    const RectRow frame_record = {{0, 0, 0, 0}, CURSOR_NONE, 0};
    expect_rect(r[0], MOUSE_RECT_PARENT, frame_record);
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i));
        expect_rect(r[1 + i], MOUSE_RECT_CHILD, children[i]);
    }
    expect_rect(r[1 + children.size()], MOUSE_RECT_END_PARENT, frame_record);
    expect_rect(r[2 + children.size()], MOUSE_RECT_EOL, frame_record);
}

}  // namespace gaugetest
