// Small builders for the clocks' records, taking their numbers from
// clocks/clock_scale.h.
#pragma once

#include "clocks/clock_scale.h"
#include "frame/records.h"

namespace clock_records {

// A clock hand turning about `pivot_on_dial`; `pivot_in_bitmap` where a
// gauge places the bitmap's pivot differently from the usual one.
constexpr ElementPlacement hand(clock_scale::HandBitmap bitmap, clock_scale::Point pivot_on_dial)
{
    return {bitmap.id, {pivot_on_dial.x, pivot_on_dial.y}, {bitmap.pivot.x, bitmap.pivot.y}, FLAGS_LUMINOUS_ROTATED};
}
constexpr ElementPlacement hand(clock_scale::HandBitmap bitmap, clock_scale::Point pivot_on_dial,
                                clock_scale::Point pivot_in_bitmap)
{
    return {bitmap.id, {pivot_on_dial.x, pivot_on_dial.y}, {pivot_in_bitmap.x, pivot_in_bitmap.y}, FLAGS_LUMINOUS_ROTATED};
}

// A picture with its top-left corner at `corner`.
constexpr ElementPlacement picture(uint32_t bitmap, clock_scale::Point corner, uint32_t image_flags)
{
    return {bitmap, {corner.x, corner.y}, {0, 0}, image_flags};
}

constexpr MOUSERECT hand_cursor_box(clock_scale::Box box, MOUSE_FUNCTION handler)
{
    return mouse_child({box.x, box.y, box.width, box.height}, CURSOR_HAND, MOUSE_LEFTSINGLE, handler);
}

constexpr uint32_t kClockWidthMm = 110;

}  // namespace clock_records
