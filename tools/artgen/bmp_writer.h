// Windows BMP files with a palette, from a cairo ARGB32 surface.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace artgen {

// Index 0 of every palette is pure black, the host's transparent colour:
// pixels with alpha below one half become it; opaque pixels that are black
// or near it get the darkest non-transparent grey instead.
// An 8-bit bitmap carries the full 256-colour palette. A 4-bit one carries
// just the colours of that palette that its picture uses, so its pixels are
// exactly those of the 8-bit form; a picture that needs more than 16 of them
// is refused (std::invalid_argument).
std::vector<uint8_t> encode_bmp(cairo_surface_t* surface, int bits_per_pixel);

constexpr size_t BMP_FILE_HEADER_BYTES = 14;

}  // namespace artgen
