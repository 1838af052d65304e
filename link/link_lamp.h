// The Link gauge's lamp: its size and bitmaps, for the gauge's records and
// the artwork alike.
#pragma once

#include <stdint.h>

namespace link_lamp {

constexpr int kSizePx = 16;
constexpr uint32_t kSizeMm = 16;
constexpr uint32_t kOffBitmap = 100;        // the unlit lamp in its bezel: the link is off
constexpr uint32_t kLitBitmaps = 101;       // two images: 101 waiting (amber), 102 sending (green)
constexpr uint32_t kLitImages = 2;

enum State : int32_t {
    kOff = -1,      // no socket: not installed, a bad parameter string, or the port taken
    kWaiting = 0,   // listening, no bench subscribed
    kSending = 1,   // sending frames to at least one bench
};

}  // namespace link_lamp
