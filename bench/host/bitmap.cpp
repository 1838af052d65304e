/*
 * Turns uncompressed BMP and DIB bytes into top-down pixel arrays, checking sizes and offsets
 * before a pixel is read. decode_bitmap handles palette data and keeps indices and colours apart.
 * decode_bmp_file hands 4 and 8 bit files to it and flattens the result through opaque_image, but
 * unpacks 24 and 32 bit files itself. Both put the caller's `what` in front of their error text,
 * and read_bmp_file passes the path for it.
 */
#include "bench/host/bitmap.h"
#include "bench/host/bench_error.h"
#include "bench/host/whole_file.h"

namespace gaugebench {
namespace {

// Joining bytes by shifts reads little-endian fields alike on every host and at unaligned
// addresses. The top byte is widened to unsigned first, as its high bit would otherwise land in an
// int's sign bit.
uint32_t read_u32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t read_u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A palette bitmap's pixels as opaque words.
ArgbImage opaque_image(const Bitmap& b)
{
    ArgbImage image;
    image.width = b.width;
    image.height = b.height;
    image.pixels.resize(static_cast<size_t>(b.width) * b.height);
    // Pure black, which Bitmap::transparent_at counts as transparent, becomes solid 0xFF000000
    // here.
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            image.pixels[static_cast<size_t>(y) * b.width + x] = 0xFF000000u | b.rgb_at(x, y);
    return image;
}

}  // namespace

Bitmap decode_bitmap(const unsigned char* data, size_t size, const std::string& what)
{
    auto fail = [&](const std::string& why) { return BenchError(what + ": " + why); };
    if (data == nullptr)
        throw fail("no data");
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {  // a .bmp file: skip its file header
        if (size < 14)
            throw fail("file header cut short");
        // From here on offsets count from the DIB header, so the same code serves resources and
        // files.
        data += 14;
        size -= 14;
    }
    if (size < 40)
        throw fail("bitmap header cut short (" + std::to_string(size) + " bytes)");
    const uint32_t header_size = read_u32(data);
    const int32_t width = static_cast<int32_t>(read_u32(data + 4));
    const int32_t raw_height = static_cast<int32_t>(read_u32(data + 8));
    const uint16_t bits = read_u16(data + 14);
    const uint32_t compression = read_u32(data + 16);
    uint32_t colours = read_u32(data + 32);
    // Headers longer than 40 bytes pass, since the palette is found by header_size; the fields
    // read above sit in the first 40.
    if (header_size < 40 || header_size > size)
        throw fail("bad header size " + std::to_string(header_size));
    if (bits != 8 && bits != 4)
        throw fail("unsupported depth " + std::to_string(bits) + " bits per pixel (want 8 or 4)");
    if (compression != 0)
        throw fail("compressed bitmaps are not supported (compression " + std::to_string(compression) + ")");
    // The height limit also makes the negation below representable, and the largest 8 bit picture
    // is 2^28 bytes, so the size sums stay small.
    if (width <= 0 || width > 16384 || raw_height == 0 || raw_height < -16384 || raw_height > 16384)
        throw fail("bad size " + std::to_string(width) + "x" + std::to_string(raw_height));
    const bool top_down = raw_height < 0;
    const int height = top_down ? -raw_height : raw_height;
    // Zero means a full palette: 256 entries at 8 bits, 16 at 4 bits.
    if (colours == 0)
        colours = 1u << bits;
    if (colours > (1u << bits))
        throw fail("palette of " + std::to_string(colours) + " colours for " + std::to_string(bits) + " bits");
    const size_t palette_offset = header_size;
    const size_t pixel_offset = palette_offset + static_cast<size_t>(colours) * 4;
    // Rows are padded to 4 bytes: 5 pixels at 8 bits are 40 bits, (40 + 31) / 32 = 2 words, so 8
    // bytes.
    const size_t row_bytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    if (pixel_offset + row_bytes * static_cast<size_t>(height) > size)
        throw fail("pixel data cut short (" + std::to_string(size) + " bytes for " + std::to_string(width) + "x" +
                   std::to_string(height) + ")");
    Bitmap b;
    b.width = width;
    b.height = height;
    // Sized for every possible index, not just the stored colours, so rgb_at stays in range; an
    // index past the stored ones comes out black.
    b.palette.assign(1u << bits, 0);
    for (uint32_t i = 0; i < colours; ++i) {
        const unsigned char* p = data + palette_offset + i * 4;
        // Entries are stored blue, green, red; the fourth byte is dropped.
        b.palette[i] = (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
    }
    b.indices.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // A positive height means bottom-up rows: with height 3, output row 0 comes from stored
        // row 2.
        const int source_row = top_down ? y : height - 1 - y;
        const unsigned char* row = data + pixel_offset + row_bytes * static_cast<size_t>(source_row);
        for (int x = 0; x < width; ++x) {
            // At 4 bits the left pixel is the high half of the byte: 0xA7 gives index 10, then 7.
            uint8_t index = bits == 8 ? row[x] : static_cast<uint8_t>((x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0xF);
            b.indices[static_cast<size_t>(y) * width + x] = index;
        }
    }
    return b;
}

ArgbImage decode_bmp_file(const std::string& bytes, const std::string& what)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    // 54 is the 14-byte file header plus the 40-byte DIB header, so the fixed field reads below
    // stay inside the data.
    if (size < 54 || data[0] != 'B' || data[1] != 'M')
        throw BenchError(what + ": not a .bmp file");
    const int bits = data[28] | (data[29] << 8);
    if (bits == 8 || bits == 4)
        return opaque_image(decode_bitmap(data, size, what));
    if (bits != 24 && bits != 32)
        throw BenchError(what + ": unsupported depth " + std::to_string(bits) + " bits per pixel (want 4, 8, 24 or 32)");
    // Offsets here count from the file's start, 14 more than in decode_bitmap, and the pixel
    // position comes from the file rather than from the palette size.
    const uint32_t offset = read_u32(data + 10);
    const int32_t width = static_cast<int32_t>(read_u32(data + 18));
    const int32_t raw_height = static_cast<int32_t>(read_u32(data + 22));
    const uint32_t compression = read_u32(data + 30);
    if (compression != 0 && !(bits == 32 && compression == 3))
        throw BenchError(what + ": compressed bitmaps are not supported");
    if (width <= 0 || width > 16384 || raw_height == 0 || raw_height < -16384 || raw_height > 16384)
        throw BenchError(what + ": bad size " + std::to_string(width) + "x" + std::to_string(raw_height));
    const int height = raw_height < 0 ? -raw_height : raw_height;
    const size_t row_bytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // Testing offset alone first keeps a huge one from wrapping the sum where size_t has 32 bits.
    if (offset > size || offset + row_bytes * static_cast<size_t>(height) > size)
        throw BenchError(what + ": pixel data cut short");
    ArgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const int row = raw_height < 0 ? y : height - 1 - y;
        const unsigned char* p = data + offset + row_bytes * static_cast<size_t>(row);
        // Steps 3 or 4 bytes a pixel; a fourth byte is ignored and alpha is set to 0xFF.
        for (int x = 0; x < width; ++x, p += bits / 8)
            image.pixels[static_cast<size_t>(y) * width + x] =
                0xFF000000u | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
    }
    return image;
}

ArgbImage read_bmp_file(const std::string& path)
{
    return decode_bmp_file(read_file_whole(path, "the background bitmap"), path);
}

}  // namespace gaugebench
