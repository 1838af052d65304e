// PNG output of rendered gauges. Natively the files are written with
// libpng; the Windows build, which has no libpng, uses a small built-in
// encoder (uncompressed deflate blocks), with the same interface.
#pragma once

#include "bench/draw/render.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gaugebench {

// The PNG file bytes of an RGBA image. Throws BenchError for an empty image.
std::vector<uint8_t> encode_png(const Image& image);

// Writes the image as a PNG file; throws BenchError naming the file when it
// cannot be written.
void write_png(const std::string& path, const Image& image);

// The built-in encoder: 8-bit RGBA, no filtering, zlib "stored" blocks,
// with its CRC-32 and Adler-32. The Windows build's encode_png.
std::vector<uint8_t> encode_png_stored(const Image& image);
uint32_t png_crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t zlib_adler32(const uint8_t* data, size_t size);

}  // namespace gaugebench
