/*
 * Keeps a straight-alpha copy of the panel's picture, finds what changed in it, and builds the
 * messages that carry those changes. PictureCopy::take compares each new frame with the copy,
 * updates the copy and returns the changed rectangles. Their pixels, either the opaque changes
 * alone or a crop of the copy, can then go through encode_patch and patch_message. add_rect keeps
 * a list of pending rectangles short, and shrink_to_fit scales an image down.
 */
#include "bench/serve/patch.h"

#include "bench/draw/png_writer.h"
#include "bench/host/bench_error.h"

#include <webp/encode.h>

#include <algorithm>
#include <cstring>

namespace gaugebench {
namespace {

// A premultiplied 0xAARRGGBB word as straight RGBA bytes.
void straight_rgba(uint32_t p, uint8_t* out)
{
    const uint32_t a = p >> 24;
    // Undoes the premultiplication, rounding to nearest. For 0x80402000 alpha is 128 and red 64:
    // (64 * 255 + 64) / 128 = 128. Zero alpha is handled first to avoid dividing by zero, and the
    // cap at 255 catches a colour larger than its alpha.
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

std::vector<ChangedRect> PictureCopy::take(const uint32_t* argb, int width, int height,
                                           const std::vector<PixelRect>& changed, bool with_changes)
{
    const PixelRect whole{0, 0, width, height};
    std::vector<ChangedRect> out;
    // A pixel's index depends on the width, so the old copy cannot be compared with a picture of
    // another size. Everything is converted anew and `changed` is ignored.
    if (width != image_.width || height != image_.height) {
        image_.width = width;
        image_.height = height;
        image_.rgba.resize(static_cast<size_t>(width) * height * 4);
        for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
            straight_rgba(argb[i], &image_.rgba[i * 4]);
        if (!whole.empty())
            out.push_back({whole, {}});
        return out;
    }
    Image moved;  // the dirty rectangle's pixels that changed, the rest transparent
    for (const PixelRect& dirty : changed) {
        const PixelRect r = intersect(dirty, whole);
        if (with_changes) {
            moved.width = r.width;
            moved.height = r.height;
            moved.rgba.assign(static_cast<size_t>(std::max(0, r.width)) * std::max(0, r.height) * 4, 0);
        }
        // The bounds start inside out, so that the first changed pixel sets all four: a rectangle
        // at x 5, 10 wide, starts with x0 = 15 and x1 = 4. If they are still crossed after the
        // loops, nothing changed.
        int x0 = r.x + r.width, y0 = r.y + r.height, x1 = r.x - 1, y1 = r.y - 1;  // the changed pixels' bounds
        bool opaque = true;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                const size_t i = static_cast<size_t>(y) * width + x;
                uint8_t now[4];
                straight_rgba(argb[i], now);
                if (std::memcmp(now, &image_.rgba[i * 4], 4) == 0)
                    continue;
                // The copy is updated even without `with_changes`, since the next frame is
                // compared with it. Where two dirty rectangles overlap, a changed pixel therefore
                // counts for the first one only.
                std::memcpy(&image_.rgba[i * 4], now, 4);
                if (with_changes)
                    std::memcpy(&moved.rgba[(static_cast<size_t>(y - r.y) * r.width + (x - r.x)) * 4], now, 4);
                opaque = opaque && now[3] == 255;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        if (x1 < x0)
            continue;
        const PixelRect bounds{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        // Pixel 0 of `moved` lies at r.x, r.y of the picture, so that origin is passed along with
        // bounds in picture coordinates.
        out.push_back({bounds, with_changes && opaque ? gaugebench::crop(moved, r.x, r.y, bounds) : Image{}});
    }
    return out;
}

Image crop(const Image& image, int origin_x, int origin_y, PixelRect r)
{
    // Clipping comes first, so the row copies below stay inside the image and their offsets from
    // the origin are not negative.
    r = intersect(r, PixelRect{origin_x, origin_y, image.width, image.height});
    Image out;
    if (r.empty())
        return out;
    out.width = r.width;
    out.height = r.height;
    out.rgba.resize(static_cast<size_t>(r.width) * r.height * 4);
    for (int y = 0; y < r.height; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * r.width * 4],
                    &image.rgba[(static_cast<size_t>(r.y - origin_y + y) * image.width + (r.x - origin_x)) * 4],
                    static_cast<size_t>(r.width) * 4);
    return out;
}

Image PictureCopy::crop(PixelRect r) const { return gaugebench::crop(image_, 0, 0, r); }

namespace {

// Lossless WebP at libwebp's preset 2 of 9: most of what the slowest
// presets save, in a few milliseconds for a dial (preset 9 saves under a
// tenth more at five times the time).
constexpr int kWebPLosslessPreset = 2;

std::vector<uint8_t> encode_webp(const Image& picture)
{
    WebPConfig config;
    WebPPicture webp;
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, kWebPLosslessPreset) || !WebPPictureInit(&webp))
        throw BenchError("libwebp: a version other than the one the bench was built with");
    config.exact = 1;  // keep the colour of transparent pixels as it is (zero): they compress best so
    // Must be set before the import: otherwise libwebp converts the pixels to YUV, which loses
    // colour and defeats the lossless encoding.
    webp.use_argb = 1;
    webp.width = picture.width;
    webp.height = picture.height;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    webp.writer = WebPMemoryWrite;
    webp.custom_ptr = &writer;
    const bool ok = WebPPictureImportRGBA(&webp, picture.rgba.data(), picture.width * 4) && WebPEncode(&config, &webp);
    const int error = webp.error_code;
    WebPPictureFree(&webp);
    // On failure this is an empty range. The picture and the writer's buffer are both released
    // before the throw below, so an encoding error leaks neither.
    std::vector<uint8_t> out(writer.mem, writer.mem + (ok ? writer.size : 0));
    WebPMemoryWriterClear(&writer);
    if (!ok)
        throw BenchError("libwebp could not encode a " + std::to_string(picture.width) + "x" +
                         std::to_string(picture.height) + " patch (error " + std::to_string(error) + ")");
    return out;
}

}  // namespace

std::vector<uint8_t> encode_patch(const Image& picture, PatchFormat format)
{
    return format == PatchFormat::WebP ? encode_webp(picture) : encode_png(picture);
}

std::vector<uint8_t> patch_message(uint32_t frame, double frame_end_ms, int x, int y, PatchKind kind,
                                   const std::vector<uint8_t>& picture)
{
    // Zero-filled, which is what makes bytes 17 to 19 zero. x and y are cut to 16 bits below, so
    // they must lie in 0 to 65535.
    std::vector<uint8_t> out(kPatchHeaderBytes + picture.size(), 0);
    put(out, 0, frame);
    put(out, 4, frame_end_ms);
    put(out, 12, static_cast<uint16_t>(x));
    put(out, 14, static_cast<uint16_t>(y));
    out[16] = static_cast<uint8_t>(kind);
    std::memcpy(out.data() + kPatchHeaderBytes, picture.data(), picture.size());
    return out;
}

void add_rect(std::vector<PixelRect>& list, const PixelRect& r, size_t limit)
{
    if (r.empty())
        return;
    for (const PixelRect& have : list)
        if (holds(have, r))
            return;
    // A duplicate has already returned above, so this removes only smaller rectangles inside `r`.
    // Rectangles that merely overlap all stay.
    std::erase_if(list, [&](const PixelRect& have) { return holds(r, have); });
    list.push_back(r);
    if (list.size() <= limit)
        return;
    // With a limit of 1, {0, 0, 10, 10} and {30, 5, 10, 10} become {0, 0, 40, 15}. The box also
    // takes in pixels that did not change, so whoever sends it needs the whole rectangle's pixels.
    int x0 = list[0].x, y0 = list[0].y, x1 = x0 + list[0].width, y1 = y0 + list[0].height;
    for (const PixelRect& have : list) {
        x0 = std::min(x0, have.x);
        y0 = std::min(y0, have.y);
        x1 = std::max(x1, have.x + have.width);
        y1 = std::max(y1, have.y + have.height);
    }
    list.assign(1, PixelRect{x0, y0, x1 - x0, y1 - y0});
}

Image shrink_to_fit(const Image& image, int longest_side)
{
    const int longest = std::max(image.width, image.height);
    if (longest <= longest_side || longest_side <= 0)
        return image;
    Image out;
    // Multiplied in 64 bits before dividing: 640x480 with a longest side of 160 gives 160x120. The
    // minimum of 1 keeps a very thin image from vanishing, as 1000x3 would otherwise come out 0
    // high.
    out.width = std::max(1, static_cast<int>(static_cast<int64_t>(image.width) * longest_side / longest));
    out.height = std::max(1, static_cast<int>(static_cast<int64_t>(image.height) * longest_side / longest));
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int oy = 0; oy < out.height; ++oy) {
        const int y0 = oy * image.height / out.height, y1 = std::max(y0 + 1, (oy + 1) * image.height / out.height);
        for (int ox = 0; ox < out.width; ++ox) {
            // Neighbouring blocks share their edges, so each source column is counted once: 5
            // columns shrunk to 2 are split into 0-1 and 2-4.
            const int x0 = ox * image.width / out.width, x1 = std::max(x0 + 1, (ox + 1) * image.width / out.width);
            uint64_t colour[3] = {}, alpha = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
                    for (int c = 0; c < 3; ++c)
                        colour[c] += static_cast<uint64_t>(p[c]) * p[3];
                    alpha += p[3];
                }
            uint8_t* o = &out.rgba[(static_cast<size_t>(oy) * out.width + ox) * 4];
            // Colour is divided by the alpha sum, alpha by the pixel count. An opaque red of 200
            // beside a transparent pixel gives red 51000 / 255 = 200 and alpha 256 / 2 = 128, so
            // transparent pixels do not darken the edge.
            const uint64_t count = static_cast<uint64_t>(x1 - x0) * (y1 - y0);
            for (int c = 0; c < 3; ++c)
                o[c] = alpha == 0 ? 0 : static_cast<uint8_t>((colour[c] + alpha / 2) / alpha);
            o[3] = static_cast<uint8_t>((alpha + count / 2) / count);
        }
    }
    return out;
}

}  // namespace gaugebench
