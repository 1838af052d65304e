/*
 * Turns a painted cairo surface into an uncompressed BMP with 8 or 4 bits per pixel. The pixels
 * are first matched to one fixed 256-colour palette; for 4 bits, the entries in use are then
 * gathered into a palette of 16, and finally headers, palette and rows are written. Index 0 is
 * black and stands for transparent throughout: mostly transparent pixels go to it, while opaque
 * ones, even black, are matched to another entry.
 */
#include "bmp_writer.h"
#include "little_endian.h"

#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace artgen {
namespace {

struct Rgb {
    uint8_t r, g, b;
};

// The palette of every 8-bit bitmap: black (transparent), 16 greys, a 6x6x6
// colour cube, then the artwork's own paint colours (luminous paint, lamps,
// dial faces) so that they are kept exactly; 256 entries in all.
std::vector<Rgb> full_palette()
{
    std::vector<Rgb> palette;
    palette.push_back({0, 0, 0});
    for (int i = 1; i <= 16; ++i) {
        // Integer division gives 15 for the first grey, 127 for the eighth and 255 for the last.
        uint8_t v = static_cast<uint8_t>(i * 255 / 16);
        palette.push_back({v, v, v});
    }
    // Six levels, 0 to 255 in steps of 51, make 216 entries. The first is a second black, which
    // nearest_opaque passes over.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back({static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51),
                                   static_cast<uint8_t>(b * 51)});
    // paint colours, and the shades that antialiased edges of them need
    const Rgb paints[] = {
        {242, 224, 115}, {200, 185, 95},  {150, 140, 75},  {158, 235, 115}, {125, 190, 92},  {90, 140, 70},
        {33, 33, 36},    {23, 23, 26},    {41, 41, 43},    {51, 54, 56},    {66, 69, 71},    {89, 92, 94},
        {217, 31, 26},   {160, 30, 25},   {242, 140, 26},  {255, 191, 38},  {89, 242, 89},   {240, 240, 230},
        {200, 200, 190}, {158, 161, 163}, {217, 219, 222}, {26, 56, 31},    {89, 61, 20},
    };
    // One black, 16 greys, 216 cube colours and 23 paints fill the 256 entries exactly. A paint
    // added to the list would be dropped by the size test, so another entry has to make room for
    // it.
    for (const Rgb& p : paints)
        if (palette.size() < 256)
            palette.push_back(p);
    while (palette.size() < 256)
        palette.push_back(palette[1]);
    return palette;
}

// Finds the entry with the smallest weighted squared distance; green counts most because the eye
// is most sensitive to it. Ties keep the lower index. Opaque black (0, 0, 0) ends up at index 1,
// the grey 15, with distance 9 * 225 = 2025.
uint8_t nearest_opaque(const std::vector<Rgb>& palette, int r, int g, int b)
{
    int best = 1;
    int best_distance = std::numeric_limits<int>::max();
    for (size_t i = 1; i < palette.size(); ++i) {
        const Rgb& p = palette[i];
        if (p.r == 0 && p.g == 0 && p.b == 0)
            continue;  // only index 0 may be pure black
        int dr = r - p.r, dg = g - p.g, db = b - p.b;
        int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < best_distance) {
            best_distance = d;
            best = static_cast<int>(i);
        }
    }
    return static_cast<uint8_t>(best);
}

// The surface's pixels as indices into `palette`, top row first.
std::vector<uint8_t> palette_indices(cairo_surface_t* surface, const std::vector<Rgb>& palette)
{
    // Drawing still pending must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    // Remembers the entry found for each exact colour, so the palette is searched once per colour
    // and not once per pixel.
    std::unordered_map<uint32_t, uint8_t> nearest_cache;
    std::vector<uint8_t> indices;
    indices.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by stride, which may be more than width * 4. Reading whole
        // native-endian words, as ARGB32 stores them, makes the shifts below independent of byte
        // order.
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t argb = row[x];
            int a = static_cast<int>(argb >> 24);
            // The palette has no partial transparency, so alpha 127 becomes transparent and 128
            // fully opaque. This also keeps a zero alpha out of the divisions below.
            if (a < 128) {
                indices.push_back(0);
                continue;
            }
            // un-premultiply
            int r = static_cast<int>((argb >> 16) & 0xFF) * 255 / a;
            int g = static_cast<int>((argb >> 8) & 0xFF) * 255 / a;
            int b = static_cast<int>(argb & 0xFF) * 255 / a;
            // Premultiplied parts do not exceed alpha, so each result fits in 8 bits and the three
            // pack without overlap. With alpha 128 a stored 64 becomes 64 * 255 / 128 = 127.
            const uint32_t key = static_cast<uint32_t>(r << 16 | g << 8 | b);
            auto found = nearest_cache.find(key);
            if (found == nearest_cache.end())
                found = nearest_cache.emplace(key, nearest_opaque(palette, r, g, b)).first;
            indices.push_back(found->second);
        }
    }
    return indices;
}

struct IndexedImage {
    std::vector<Rgb> palette;
    std::vector<uint8_t> indices;  // top row first
};

// A 4-bit bitmap holds the very colours its 8-bit form would: the full
// palette's entries that the picture uses, after the transparent black, in
// the full palette's order. A picture that needs more than 16 entries cannot
// be stored so.
IndexedImage sixteen_colour_image(const std::vector<Rgb>& full, const std::vector<uint8_t>& full_indices)
{
    std::array<bool, 256> used{};
    for (uint8_t i : full_indices)
        used[i] = true;
    // Black keeps its place even when no pixel is transparent; otherwise the first opaque colour
    // would move to index 0 and vanish.
    used[0] = true;
    IndexedImage image;
    std::array<uint8_t, 256> remap{};
    for (size_t i = 0; i < full.size(); ++i)
        if (used[i]) {
            // The new index is the palette's size before the push: used entries 0, 5 and 40 become
            // 0, 1 and 2.
            remap[i] = static_cast<uint8_t>(image.palette.size());
            image.palette.push_back(full[i]);
        }
    if (image.palette.size() > 16)
        throw std::invalid_argument("needs " + std::to_string(image.palette.size()) +
                                    " palette colours (transparent included); 4 bits hold 16");
    // unused entries repeat the first opaque colour (never black, which
    // would read as transparent)
    const Rgb filler = image.palette.size() > 1 ? image.palette[1] : full[1];
    // A wholly transparent picture has no opaque colour of its own, so its filler is the full
    // palette's first grey.
    while (image.palette.size() < 16)
        image.palette.push_back(filler);
    image.indices.reserve(full_indices.size());
    for (uint8_t i : full_indices)
        image.indices.push_back(remap[i]);
    return image;
}

IndexedImage indexed_image(cairo_surface_t* surface, int bits_per_pixel)
{
    std::vector<Rgb> full = full_palette();
    std::vector<uint8_t> indices = palette_indices(surface, full);
    if (bits_per_pixel == 4)
        return sixteen_colour_image(full, indices);
    return {std::move(full), std::move(indices)};
}

}  // namespace

// Expects a 32-bit ARGB image surface. Throws std::invalid_argument for any other depth than 4 or
// 8, and for a 4-bit picture with too many colours.
std::vector<uint8_t> encode_bmp(cairo_surface_t* surface, int bits_per_pixel)
{
    if (bits_per_pixel != 8 && bits_per_pixel != 4)
        throw std::invalid_argument("bits per pixel must be 4 or 8");
    const IndexedImage image = indexed_image(surface, bits_per_pixel);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);

    // BMP rows are padded to a multiple of 4 bytes: a width of 5 takes 8 bytes at 8 bits per pixel
    // and 4 bytes at 4 bits.
    const uint32_t row_bytes = ((static_cast<uint32_t>(width) * bits_per_pixel + 31) / 32) * 4;
    const uint32_t palette_bytes = static_cast<uint32_t>(image.palette.size()) * 4;
    // The file header takes 14 bytes and the info header 40, so pixels start at 1078 with 256
    // colours and at 118 with 16.
    const uint32_t pixel_offset = 14 + 40 + palette_bytes;
    const uint32_t image_bytes = row_bytes * static_cast<uint32_t>(height);

    std::vector<uint8_t> out;
    out.reserve(pixel_offset + image_bytes);
    out.push_back('B');
    out.push_back('M');
    put_u32(out, pixel_offset + image_bytes);
    put_u32(out, 0);
    put_u32(out, pixel_offset);
    put_u32(out, 40);
    put_u32(out, static_cast<uint32_t>(width));
    // A positive height declares the rows bottom-up, so the row loop below has to run from the
    // last to the first.
    put_u32(out, static_cast<uint32_t>(height));
    put_u16(out, 1);
    put_u16(out, static_cast<uint32_t>(bits_per_pixel));
    put_u32(out, 0);  // BI_RGB
    put_u32(out, image_bytes);
    put_u32(out, 2835);
    put_u32(out, 2835);
    put_u32(out, static_cast<uint32_t>(image.palette.size()));
    put_u32(out, 0);
    for (const Rgb& p : image.palette) {
        // BMP palette entries are stored blue first, with a reserved zero byte at the end.
        out.push_back(p.b);
        out.push_back(p.g);
        out.push_back(p.r);
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {  // bottom-up rows
        const uint8_t* indices = &image.indices[static_cast<size_t>(y) * static_cast<size_t>(width)];
        const size_t start = out.size();
        if (bits_per_pixel == 8) {
            out.insert(out.end(), indices, indices + width);
        } else {
            // Two pixels share a byte, the left one in the high half: indices 3 and 10 give 0x3A.
            // An odd width leaves the last low half zero.
            for (int x = 0; x < width; x += 2) {
                uint8_t hi = indices[x];
                uint8_t lo = x + 1 < width ? indices[x + 1] : 0;
                out.push_back(static_cast<uint8_t>((hi << 4) | lo));
            }
        }
        // Fills the row with zeros up to its padded length; an 8-bit row of 5 pixels gains 3
        // bytes.
        out.resize(start + row_bytes, 0);
    }
    return out;
}

}  // namespace artgen
