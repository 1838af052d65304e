// What the two placeholder painters share: the colours and the box.
#pragma once

#include "bench/draw/surface.h"

#include <cstdint>

namespace gaugebench {

constexpr uint32_t kPlaceholderFill = 0x2C3340;   // slate
constexpr uint32_t kPlaceholderHatch = 0x3A4456;
constexpr uint32_t kPlaceholderFrame = 0xE8A33A;  // amber: not one of ours running
constexpr uint32_t kPlaceholderText = 0xF2F2F2;
constexpr int kPlaceholderHatchStep = 10;         // pixels between hatch stripes

// Opaque 0xAARRGGBB of a colour, darkened at night.
uint32_t placeholder_colour(uint32_t rgb, bool night);
// The box without its label: the part `part` of a width x height box.
Surface placeholder_box(int width, int height, const PixelRect& part, bool night);

}  // namespace gaugebench
