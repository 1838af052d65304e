#include "bench/serve/patch.h"

#include "bench/draw/png_writer.h"

#include <algorithm>
#include <cstring>

namespace gaugebench {
namespace {

// A premultiplied 0xAARRGGBB word as straight RGBA bytes.
void straight_rgba(uint32_t p, uint8_t* out)
{
    const uint32_t a = p >> 24;
    auto straight = [a](uint32_t c) {
        if (a == 0)
            return uint8_t{0};
        return a == 255 ? static_cast<uint8_t>(c) : static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
    };
    out[0] = straight((p >> 16) & 0xFF);
    out[1] = straight((p >> 8) & 0xFF);
    out[2] = straight(p & 0xFF);
    out[3] = static_cast<uint8_t>(a);
}

bool holds(const PixelRect& outer, const PixelRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

template <typename T>
void put(std::vector<uint8_t>& out, size_t at, T value)
{
    // Little-endian on every machine the bench builds for (x86).
    std::memcpy(out.data() + at, &value, sizeof value);
}

}  // namespace

std::vector<PixelRect> PictureCopy::take(const uint32_t* argb, int width, int height, const std::vector<PixelRect>& changed)
{
    const PixelRect whole{0, 0, width, height};
    std::vector<PixelRect> out;
    if (width != image_.width || height != image_.height) {
        image_.width = width;
        image_.height = height;
        image_.rgba.resize(static_cast<size_t>(width) * height * 4);
        for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
            straight_rgba(argb[i], &image_.rgba[i * 4]);
        if (!whole.empty())
            out.push_back(whole);
        return out;
    }
    for (const PixelRect& dirty : changed) {
        const PixelRect r = intersect(dirty, whole);
        int x0 = r.x + r.width, y0 = r.y + r.height, x1 = r.x - 1, y1 = r.y - 1;  // the changed pixels' bounds
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                const size_t i = static_cast<size_t>(y) * width + x;
                uint8_t now[4];
                straight_rgba(argb[i], now);
                if (std::memcmp(now, &image_.rgba[i * 4], 4) == 0)
                    continue;
                std::memcpy(&image_.rgba[i * 4], now, 4);
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        if (x1 >= x0)
            out.push_back(PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1});
    }
    return out;
}

Image PictureCopy::crop(PixelRect r) const
{
    r = intersect(r, PixelRect{0, 0, image_.width, image_.height});
    Image out;
    if (r.empty())
        return out;
    out.width = r.width;
    out.height = r.height;
    out.rgba.resize(static_cast<size_t>(r.width) * r.height * 4);
    for (int y = 0; y < r.height; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * r.width * 4],
                    &image_.rgba[(static_cast<size_t>(r.y + y) * image_.width + r.x) * 4], static_cast<size_t>(r.width) * 4);
    return out;
}

std::vector<uint8_t> patch_message(uint32_t frame, double frame_end_ms, int x, int y, const Image& picture)
{
    return patch_message(frame, frame_end_ms, x, y, encode_png(picture));
}

std::vector<uint8_t> patch_message(uint32_t frame, double frame_end_ms, int x, int y, const std::vector<uint8_t>& png)
{
    std::vector<uint8_t> out(kPatchHeaderBytes + png.size());
    put(out, 0, frame);
    put(out, 4, frame_end_ms);
    put(out, 12, static_cast<uint16_t>(x));
    put(out, 14, static_cast<uint16_t>(y));
    std::memcpy(out.data() + kPatchHeaderBytes, png.data(), png.size());
    return out;
}

void add_rect(std::vector<PixelRect>& list, const PixelRect& r, size_t limit)
{
    if (r.empty())
        return;
    for (const PixelRect& have : list)
        if (holds(have, r))
            return;
    std::erase_if(list, [&](const PixelRect& have) { return holds(r, have); });
    list.push_back(r);
    if (list.size() <= limit)
        return;
    int x0 = list[0].x, y0 = list[0].y, x1 = x0 + list[0].width, y1 = y0 + list[0].height;
    for (const PixelRect& have : list) {
        x0 = std::min(x0, have.x);
        y0 = std::min(y0, have.y);
        x1 = std::max(x1, have.x + have.width);
        y1 = std::max(y1, have.y + have.height);
    }
    list.assign(1, PixelRect{x0, y0, x1 - x0, y1 - y0});
}

}  // namespace gaugebench
