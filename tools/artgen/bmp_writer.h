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
std::vector<uint8_t> encode_bmp(cairo_surface_t* surface, int bits_per_pixel);

constexpr size_t BMP_FILE_HEADER_BYTES = 14;

}  // namespace artgen
