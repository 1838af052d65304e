// What the two placeholder painters share: the colours and the box.
#pragma once

#include "bench/draw/surface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// Where a label's text starts in the box, and how far in from its right edge it stays.
constexpr int kPlaceholderTextInset = 5;
// The label's lines as they fit `width` pixels, measured by `text_width` in
// the font they are drawn in: a line too wide broken at its spaces, a word
// too wide cut short with "..." (between UTF-8 characters).
std::vector<std::string> lines_that_fit(const std::vector<std::string>& lines, double width,
                                        const std::function<double(const std::string&)>& text_width);

}  // namespace gaugebench
