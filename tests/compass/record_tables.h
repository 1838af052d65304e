// Reading a gauge's records back through the bench and comparing them with
// tables of expected values: the header, the element chain and the mouse
// rectangle list.
#pragma once

#include "bench/host/bench.h"
#include "tests/support/record_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gaugetest {

// Compares the records a gauge hands the bench with rows written out in a test, reporting through
// GoogleTest expectations. expect_header checks the gauge's header, expect_chain walks the element
// chain and expect_rectangles walks the mouse rectangles, the last two keeping record and row in
// step by index. Elements arrive as ELEMENT_HEADER pointers, so the helpers switch on element_type
// before casting to the concrete struct. with_frame_records supplies the rows that surround a
// gauge's child rectangles.
struct HeaderRow {
    const char* name;
    uint32_t size_x_mm;
    bool own_callback;  // false: the module's empty callback
};

// One element of the chain. `token` is the source token (a sprite's rotation,
// a moving image's x). `images` is an icon's image count; `max_deg` a
// needle's turn limit per frame; `x_max` a moving image's x range top (its
// x range starts at 0 and its y range is 0..1). `callback` says whether the
// element has an update callback.
struct ElementRow {
    uint32_t kind;
    uint32_t bitmap;
    PIXPOINT position;
    PIXPOINT pivot;
    // Compared after IMAGE_HIDDEN is masked out of the record, so a row that sets that bit can
    // never match.
    uint32_t flags;
    int32_t token = 0;
    bool callback = false;
    uint32_t images = 0;
    // Read for needles only, as images is for icons and x_max for moving images; a value set on
    // another kind goes unchecked.
    int32_t max_deg = 0;
    double x_max = 0;
    // Pairs of key and action in list order, without the closing zero record. Empty also stands
    // for an element with no list.
    std::vector<std::pair<int32_t, int32_t>> failures = {};
};

// The kind also settles whether a mouse function is expected: a MOUSE_RECT_CHILD record must have
// one, the other kinds must not.
struct RectRow {
    int32_t kind;
    PIXBOX box;
    int32_t cursor;
    uint32_t flags;
};

// Puts the parent record before the children and the two closing records after them, so two
// children give five rows. The order matters because expect_rectangles compares by position.
inline std::vector<RectRow> with_frame_records(std::vector<RectRow> children)
{
    std::vector<RectRow> rows{{MOUSE_RECT_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0}};
    rows.insert(rows.end(), children.begin(), children.end());
    rows.push_back({MOUSE_RECT_END_PARENT, {0, 0, 0, 0}, CURSOR_NONE, 0});
    rows.push_back({MOUSE_RECT_EOL, {0, 0, 0, 0}, CURSOR_NONE, 0});
    return rows;
}

inline void expect_header(const gaugebench::Gauge& gauge, const HeaderRow& row, GAUGE_CALLBACK empty_callback)
{
    SCOPED_TRACE(row.name);
    const GAUGEHDR* h = gauge.header();
    expect_plain_header(h, row.name, row.size_x_mm);
    // Both branches compare addresses, so the caller must pass the very function the module
    // installs as its empty callback.
    if (row.own_callback)
        EXPECT_NE(h->gauge_callback, empty_callback);
    else
        EXPECT_EQ(h->gauge_callback, empty_callback);
}

// Returns the callback as an untyped pointer so that expect_chain can test different callback
// types against null. A moving image answers with its x callback and a sprite with its rotation
// callback; expect_kind_fields checks their others. Other kinds give null, so their rows must
// leave callback false.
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
    // The loop stops with f on the closing record, whose action must be 0 as well as its key.
    EXPECT_EQ(f->action, 0);
    return list;
}

inline int32_t source_token(const ELEMENT_HEADER* e)
{
    switch (e->element_type) {
    case ELEMENT_TYPE_NEEDLE:
        return reinterpret_cast<const ELEMENT_NEEDLE*>(e)->source_var.id;
    case ELEMENT_TYPE_ICON:
        return reinterpret_cast<const ELEMENT_ICON*>(e)->source_var.id;
    case ELEMENT_TYPE_MOVING_IMAGE:
        return reinterpret_cast<const ELEMENT_MOVING_IMAGE*>(e)->x.source_var.id;
    case ELEMENT_TYPE_SPRITE:
        return reinterpret_cast<const ELEMENT_SPRITE*>(e)->rotation.source_var.id;
    // Kinds with no case here give 0, which is also a row's default token.
    default:
        return 0;
    }
}

inline void expect_kind_fields(const ELEMENT_HEADER* e, const ElementRow& row)
{
    switch (e->element_type) {
    case ELEMENT_TYPE_NEEDLE: {
        const auto* n = reinterpret_cast<const ELEMENT_NEEDLE*>(e);
        EXPECT_EQ(n->nonlinearity_table, nullptr);
        EXPECT_EQ(n->nonlinearity_table_size, 0u);
        EXPECT_EQ(n->max_degrees_per_tick, row.max_deg);
        EXPECT_EQ(n->source_fn, nullptr);
        break;
    }
    case ELEMENT_TYPE_ICON: {
        const auto* i = reinterpret_cast<const ELEMENT_ICON*>(e);
        EXPECT_EQ(i->num_icons, row.images);
        EXPECT_EQ(i->switch_type, 0u);
        EXPECT_EQ(i->source_fn, nullptr);
        break;
    }
    case ELEMENT_TYPE_MOVING_IMAGE: {
        const auto* m = reinterpret_cast<const ELEMENT_MOVING_IMAGE*>(e);
        EXPECT_EQ(m->x.min_value, 0.0);
        EXPECT_EQ(m->x.max_value, row.x_max);
        EXPECT_EQ(m->y.source_var.id, 0);
        EXPECT_EQ(m->y.min_value, 0.0);
        EXPECT_EQ(m->y.max_value, 1.0);
        // Required of every moving image, since the row's callback field speaks for x alone.
        EXPECT_NE(m->update_y_cb, nullptr);
        break;
    }
    case ELEMENT_TYPE_SPRITE: {
        const auto* s = reinterpret_cast<const ELEMENT_SPRITE*>(e);
        EXPECT_EQ(s->rotation.scale, 1.0);
        // The float literal matters: 1.71 as a double is a different value, and EXPECT_EQ allows
        // no tolerance.
        EXPECT_EQ(s->texture_scale_x, 1.71f);
        EXPECT_EQ(s->texture_scale_y, 1.71f);
        EXPECT_EQ(s->x_shift.source_var.id, 0);
        EXPECT_EQ(s->x_shift.scale, 0.0);
        EXPECT_EQ(s->y_shift.source_var.id, 0);
        EXPECT_EQ(s->y_shift.scale, 0.0);
        EXPECT_EQ(s->update_x_cb, nullptr);
        EXPECT_EQ(s->update_y_cb, nullptr);
        break;
    }
    default:
        break;
    }
}

}  // namespace detail

inline void expect_chain(const gaugebench::Gauge& gauge, const std::vector<ElementRow>& rows)
{
    // Fatal because the loop below indexes the elements by row. A mismatch leaves this function
    // only; the calling test goes on.
    ASSERT_EQ(gauge.elements().size(), rows.size()) << gauge.name();
    for (size_t depth = 0; depth < rows.size(); ++depth) {
        SCOPED_TRACE(gauge.name() + " depth " + std::to_string(depth));
        const ElementRow& row = rows[depth];
        const ELEMENT_HEADER* e = gauge.elements()[depth].element;
        // The last argument is true for the final row alone: with three rows, at depth 2.
        expect_element_place(e, gauge, row.kind, row.bitmap, row.position, row.pivot, depth + 1 == rows.size());
        EXPECT_EQ(e->image_flags & ~static_cast<uint32_t>(IMAGE_HIDDEN), row.flags);
        EXPECT_EQ(detail::source_token(e), row.token);
        EXPECT_EQ(element_callback(e) != nullptr, row.callback);
        EXPECT_EQ(detail::failure_list(e), row.failures);
        detail::expect_kind_fields(e, row);
    }
}

inline void expect_rectangles(const gaugebench::Gauge& gauge, const std::vector<RectRow>& rows)
{
    const MOUSERECT* r = gauge.header()->mouse_rect;
    for (size_t i = 0; i < rows.size(); ++i, ++r) {
        SCOPED_TRACE(gauge.name() + " rectangle " + std::to_string(i));
        EXPECT_EQ(r->rect_type, rows[i].kind);
        EXPECT_EQ(r->relative_box.x, rows[i].box.x);
        EXPECT_EQ(r->relative_box.y, rows[i].box.y);
        EXPECT_EQ(r->relative_box.width, rows[i].box.width);
        EXPECT_EQ(r->relative_box.height, rows[i].box.height);
        EXPECT_EQ(r->cursor, rows[i].cursor);
        EXPECT_EQ(r->mouse_flags, rows[i].flags);
        EXPECT_EQ(r->help_id, 0);
        EXPECT_EQ(r->event_id, 0u);
        EXPECT_EQ(r->api_data, nullptr);
        EXPECT_EQ(r->mouse_function != nullptr, rows[i].kind == MOUSE_RECT_CHILD);
        // Keeps r from moving past the end record when the table has more rows. In a table whose
        // only end row is its last, the kind check above has then already failed.
        if (r->rect_type == MOUSE_RECT_EOL)
            return;
    }
}

}  // namespace gaugetest
