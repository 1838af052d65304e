/*
 * Converts between palette bitmaps, premultiplied surfaces and straight-alpha images, and does the
 * rectangle and affine arithmetic that layers are placed with. Bitmaps become surfaces before
 * composing, and the finished surface becomes an image at the end.
 */
#include "bench/draw/surface.h"

#include "bench/draw/render.h"

#include <algorithm>
#include <cmath>

namespace gaugebench {

PixelRect intersect(const PixelRect& a, const PixelRect& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that merely touch share no pixel and also give the empty one.
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Surface::Surface(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * height_, 0)
{
}

Surface surface_from_bitmap(const Bitmap& bitmap, double light)
{
    Surface surface(bitmap.width, bitmap.height);
    uint32_t* out = surface.data();
    auto lit = [light](uint32_t c) { return static_cast<uint32_t>(std::lround(c * light)); };
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            // Black is tested before dimming. A channel of 1 at light 0.3 rounds to 0, yet the
            // pixel stays opaque black and does not turn into a hole.
            const uint32_t rgb = bitmap.rgb_at(x, y);
            *out++ = rgb == 0 ? 0
                              : 0xFF000000u | (lit((rgb >> 16) & 0xFF) << 16) | (lit((rgb >> 8) & 0xFF) << 8) |
                                    lit(rgb & 0xFF);
        }
    return surface;
}

Image image_from_surface(const Surface& surface)
{
    Image image;
    image.width = surface.width();
    image.height = surface.height();
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    const uint32_t* in = surface.data();
    uint8_t* out = image.rgba.data();
    for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i, out += 4) {
        const uint32_t p = in[i];
        const uint32_t a = p >> 24;
        if (a == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            continue;
        }
        // Divides the alpha back out, rounding to nearest: 64 at alpha 128 gives (16320 + 64) /
        // 128 = 128. The minimum guards the byte against a channel larger than its alpha.
        auto straight = [a](uint32_t c) { return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
        out[0] = straight((p >> 16) & 0xFF);
        out[1] = straight((p >> 8) & 0xFF);
        out[2] = straight(p & 0xFF);
        out[3] = static_cast<uint8_t>(a);
    }
    return image;
}

Layer placed_at(const Surface& source, int x, int y)
{
    Layer layer;
    layer.source = &source;
    layer.to_source = Affine::translation(-x, -y);
    return layer;
}

Affine Affine::then(const Affine& next) const
{
    // The matrix product next times this; swapping the two would apply them in the other order.
    return {next.xx * xx + next.xy * yx, next.xx * xy + next.xy * yy, next.xx * x0 + next.xy * y0 + next.x0,
            next.yx * xx + next.yy * yx, next.yx * xy + next.yy * yy, next.yx * x0 + next.yy * y0 + next.y0};
}

bool Affine::is_whole_translation() const
{
    // With whole offsets, pixel centres land on pixel centres. The bound keeps the offsets within
    // int and rules out infinity, which equals its own floor.
    return xx == 1 && xy == 0 && yx == 0 && yy == 1 && x0 == std::floor(x0) && y0 == std::floor(y0) &&
           std::abs(x0) < 1e9 && std::abs(y0) < 1e9;
}

}  // namespace gaugebench
