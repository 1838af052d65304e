// Pictures as the renderer composes them: premultiplied 0xAARRGGBB words,
// and the compositor that draws one picture onto another through an affine
// transform, with an optional mask. Natively the compositor is pixman's;
// the Windows build (no pixman there) has a plain C++ one with the same
// sampling rules, so both draw the same pictures to within rounding.
#pragma once

#include "bench/host/bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gaugebench {

struct Image;

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// The part the two rectangles share (empty when none).
PixelRect intersect(const PixelRect& a, const PixelRect& b);

// A premultiplied ARGB picture; transparent when made. Move-only: the
// compositor may keep its own handle on the pixels.
class Surface {
public:
    Surface() = default;
    Surface(int width, int height);
    Surface(Surface&&) = default;
    Surface& operator=(Surface&&) = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    PixelRect bounds() const { return {0, 0, width_, height_}; }
    uint32_t* data() { return pixels_.data(); }
    const uint32_t* data() const { return pixels_.data(); }
    uint32_t at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // The compositor's own handle on these pixels, made on first use.
    mutable std::shared_ptr<void> handle;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

// A bitmap as a picture: pure black transparent, every other colour opaque
// with its channels times `light` (1 by day; less for unlit layers at night).
Surface surface_from_bitmap(const Bitmap& bitmap, double light);

// The picture as straight-alpha RGBA bytes.
Image image_from_surface(const Surface& surface);

// Maps a point of the target to a point of the source:
// u = xx * x + xy * y + x0, v = yx * x + yy * y + y0.
struct Affine {
    double xx = 1, xy = 0, x0 = 0;
    double yx = 0, yy = 1, y0 = 0;

    static Affine translation(double dx, double dy) { return {1, 0, dx, 0, 1, dy}; }
    // First this map, then `next`.
    Affine then(const Affine& next) const;
    bool is_whole_translation() const;
};

enum class Filter : unsigned char { Nearest, Bilinear };
enum class Blend : unsigned char { Over, Copy };

// One source drawn onto a target: each pixel of the target, at its centre
// p, shows the source at to_source(p) (transparent outside the source)
// times the mask's alpha at to_mask(p) (nearest pixel; none outside).
// Pixel (i, j) covers [i, i+1) x [j, j+1); a nearest sample takes the pixel
// the point falls in, a bilinear one mixes the four whose centres surround
// it, in premultiplied colour.
struct Layer {
    const Surface* source = nullptr;
    Affine to_source;
    Filter filter = Filter::Nearest;
    const Surface* mask = nullptr;
    Affine to_mask;
};

// `source` unscaled with its top-left pixel at (x, y) of the target.
Layer placed_at(const Surface& source, int x, int y);

class Compositor {
public:
    virtual ~Compositor() = default;
    // Draws `layer` over the target (or replaces the target's pixels, for
    // Blend::Copy) inside `area`, clipped to the target.
    virtual void composite(Surface& target, const Layer& layer, PixelRect area, Blend blend) = 0;
    // Sets every pixel of `area` (clipped to the target) to `argb`.
    virtual void fill(Surface& target, PixelRect area, uint32_t argb) = 0;
};

// pixman natively; the plain compositor on Windows.
std::unique_ptr<Compositor> make_compositor();
// The plain C++ compositor (both builds).
std::unique_ptr<Compositor> make_plain_compositor();

}  // namespace gaugebench
