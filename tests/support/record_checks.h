// Checks shared by the record tests: the parts of a gauge header and of an
// element header that every gauge of ours fills the same way. The tables of
// what differs (tokens, callbacks, counts, failure lists) stay with each
// gauge family's tests.
#pragma once

#include "bench/host/bench.h"

#include <gtest/gtest.h>

#include <cstdint>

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

// An element's kind, bitmap, place and pivot; no special instrumentation;
// its gauge's header; one element per child list, and the chain ending with
// the last.
inline void expect_element_place(const ELEMENT_HEADER* e, const gaugebench::Gauge& gauge, uint32_t kind,
                                 uint32_t bitmap, PIXPOINT position, PIXPOINT pivot, bool last)
{
    EXPECT_EQ(e->element_type, kind);
    EXPECT_EQ(e->resource_id, bitmap);
    EXPECT_EQ(e->position.x, position.x);
    EXPECT_EQ(e->position.y, position.y);
    EXPECT_EQ(e->ofs.x, pivot.x);
    EXPECT_EQ(e->ofs.y, pivot.y);
    EXPECT_EQ(e->aircraft_special_instrumentation, 0u);
    EXPECT_EQ(e->gauge_header, gauge.header());
    if (last) {
        EXPECT_EQ(e->next_element, nullptr);
    } else {
        ASSERT_NE(e->next_element, nullptr);
        EXPECT_EQ(e->next_element[1], nullptr);
    }
}

}  // namespace gaugetest
