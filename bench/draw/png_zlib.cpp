// The PNG encoder of the Windows build (no libpng there): 8-bit RGBA rows,
// each with the filter that libpng's heuristic picks (the smallest sum of
// the filtered bytes taken as signed), deflated by zlib; the chunks' CRCs are
// zlib's too.
#include "bench/draw/png_writer.h"

#include <zlib.h>

#include <array>
#include <cstdlib>

namespace gaugebench {
namespace {

enum class Filter : uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };  // the PNG filter types

uint8_t paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// One row filtered: `prior` is the row above (zeros for the first row); a
// pixel's left neighbour is 4 bytes back.
void filter_row(Filter filter, const uint8_t* row, const uint8_t* prior, size_t size, uint8_t* out)
{
    for (size_t i = 0; i < size; ++i) {
        const int left = i >= 4 ? row[i - 4] : 0, up = prior[i], up_left = i >= 4 ? prior[i - 4] : 0;
        int predicted = 0;
        switch (filter) {
        case Filter::None: predicted = 0; break;
        case Filter::Sub: predicted = left; break;
        case Filter::Up: predicted = up; break;
        case Filter::Average: predicted = (left + up) / 2; break;
        case Filter::Paeth: predicted = paeth(left, up, up_left); break;
        }
        out[i] = static_cast<uint8_t>(row[i] - predicted);
    }
}

// The filter libpng would choose: least sum of |byte| with bytes as signed.
uint64_t filtered_cost(const uint8_t* bytes, size_t size)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(bytes[i])));
    return sum;
}

// The scan lines as PNG stores them before compression: per row a filter
// byte and the filtered bytes.
std::vector<uint8_t> filtered_scan_lines(const Image& image)
{
    const size_t row_bytes = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> out((row_bytes + 1) * static_cast<size_t>(image.height));
    const std::vector<uint8_t> zeros(row_bytes, 0);
    std::vector<uint8_t> trial(row_bytes);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = &image.rgba[row_bytes * static_cast<size_t>(y)];
        const uint8_t* prior = y > 0 ? row - row_bytes : zeros.data();
        uint8_t* dst = &out[(row_bytes + 1) * static_cast<size_t>(y)];
        uint64_t best = UINT64_MAX;
        for (Filter f : {Filter::None, Filter::Sub, Filter::Up, Filter::Average, Filter::Paeth}) {
            filter_row(f, row, prior, row_bytes, trial.data());
            const uint64_t cost = filtered_cost(trial.data(), row_bytes);
            if (cost < best) {
                best = cost;
                dst[0] = static_cast<uint8_t>(f);
                std::copy(trial.begin(), trial.end(), dst + 1);
            }
        }
    }
    return out;
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(size);
    if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw BenchError("zlib could not compress the picture");
    z.resize(size);
    return z;
}

void put_u32_be(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Length, type, data and the CRC-32 of type and data.
void put_chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data)
{
    put_u32_be(out, static_cast<uint32_t>(data.size()));
    const size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32_be(out, static_cast<uint32_t>(crc32(0, &out[type_at], static_cast<uInt>(data.size() + 4))));
}

}  // namespace

std::vector<uint8_t> encode_png_zlib(const Image& image)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        throw BenchError("cannot encode an empty or malformed image");
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put_u32_be(header, static_cast<uint32_t>(image.width));
    put_u32_be(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter set 0, no interlace
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", deflated(filtered_scan_lines(image)));
    put_chunk(out, "IEND", {});
    return out;
}

}  // namespace gaugebench
