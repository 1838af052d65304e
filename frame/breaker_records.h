// The toggle-lever circuit breaker's records, shared by every breaker gauge
// of the panel: a base, the lever (image 0 down/open, 1 middle, 2 up/closed)
// and its luminous copy, both driven by one image callback, and one hand
// rectangle over the whole 16x34 gauge.
//
//   BreakerChain azs_x_chain{&azs_x_gauge, x_breaker_image_cb};
//   MOUSERECT azs_x_mouse[] = {mouse_parent(), breaker_rectangle(x_breaker_click), mouse_end_parent(), mouse_end_of_list()};
//   GAUGEHDR azs_x_gauge = gauge_header(..., azs_x_chain.elements, kBreakerWidthMm, azs_x_mouse, ...);
#pragma once

#include "frame/records.h"

constexpr uint32_t kBreakerBaseBitmap = 8213;          // 16x34
constexpr uint32_t kBreakerLeverBitmap = 8464;         // 16x34, three images 8464-8466
constexpr uint32_t kBreakerLeverLuminousBitmap = 8496; // 16x34, three images 8496-8498
constexpr uint32_t kBreakerLeverImages = 3;
constexpr uint32_t kBreakerWidthMm = 16;

struct BreakerChain {
    ELEMENT_ICON luminous;
    ELEMENT_HEADER* luminous_list[2];
    ELEMENT_ICON lever;
    ELEMENT_HEADER* lever_list[2];
    ELEMENT_STATIC_IMAGE base;
    ELEMENT_HEADER* elements[2];  // the gauge header's element list

    constexpr BreakerChain(GAUGEHDR* gauge, ICON_UPDATE_CALLBACK lever_image_cb)
        : luminous(icon({kBreakerLeverLuminousBitmap, {0, 0}, {0, 0}, FLAGS_LUMINOUS},
                        {0, kBreakerLeverImages, lever_image_cb}, gauge, nullptr)),
          luminous_list{&luminous.header, nullptr},
          lever(icon({kBreakerLeverBitmap, {0, 0}, {0, 0}, FLAGS_PLAIN}, {0, kBreakerLeverImages, lever_image_cb}, gauge,
                     luminous_list)),
          lever_list{&lever.header, nullptr},
          base(static_image({kBreakerBaseBitmap, {0, 0}, {0, 0}, FLAGS_PLAIN}, gauge, lever_list)),
          elements{&base.header, nullptr}
    {
    }
};

constexpr MOUSERECT breaker_rectangle(MOUSE_FUNCTION click)
{
    return mouse_child({0, 0, 16, 34}, CURSOR_HAND, MOUSE_LEFTSINGLE, click);
}
