// PNG output of rendered gauges. Natively the files are written with
// libpng; the Windows build, which has no libpng, writes the PNG chunks
// itself and compresses with zlib, with the same interface.
#pragma once

#include "bench/draw/render.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gaugebench {

// The PNG file bytes of an RGBA image. Throws BenchError for an empty image.
std::vector<uint8_t> encode_png(const Image& image);

// Writes the image as a PNG file, whole or not at all (whole_file.h);
// throws BenchError naming the file when it cannot be written.
void write_png(const std::string& path, const Image& image);

// The Windows build's encode_png: 8-bit RGBA, each row filtered as libpng
// chooses, deflated with zlib. Throws BenchError for an empty image.
std::vector<uint8_t> encode_png_zlib(const Image& image);

}  // namespace gaugebench
