// Bitmaps: the palette bitmaps of the modules' resources, as the renderer
// uses them, and the .bmp files of panel backgrounds, read and decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gaugebench {

// A decoded palette bitmap (8 or 4 bits per pixel) as the renderer uses it.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::vector<uint8_t> indices;   // top-down rows, one palette index per pixel
    uint32_t rgb_at(int x, int y) const { return palette[indices[static_cast<size_t>(y) * width + x]]; }
    bool transparent_at(int x, int y) const { return rgb_at(x, y) == 0; }  // pure black
};

// Parses a bitmap resource (a DIB without the file header) or a .bmp file
// (with it). Throws BenchError naming `what` on malformed input.
Bitmap decode_bitmap(const unsigned char* data, size_t size, const std::string& what);

// An opaque picture of 0xAARRGGBB words (alpha 0xFF), top-down rows.
struct ArgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A .bmp file's bytes (4, 8, 24 or 32 bits, uncompressed) as a picture.
// Throws BenchError naming `what` on malformed input.
ArgbImage decode_bmp_file(const std::string& bytes, const std::string& what);
// Reads and decodes a .bmp file. Throws BenchError naming the file.
ArgbImage read_bmp_file(const std::string& path);

}  // namespace gaugebench
