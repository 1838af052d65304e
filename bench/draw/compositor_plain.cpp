// The compositor in plain C++: the Windows build's (there is no pixman for
// it), and natively the reference the pixman one is tested against.
#include "bench/draw/surface.h"

#include <algorithm>
#include <cmath>

namespace gaugebench {
namespace {

uint32_t channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// x * a / 255, rounded.
uint32_t times(uint32_t x, uint32_t a)
{
    const uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

uint32_t scaled(uint32_t p, uint32_t a)
{
    return (times(channel(p, 24), a) << 24) | (times(channel(p, 16), a) << 16) | (times(channel(p, 8), a) << 8) |
           times(channel(p, 0), a);
}

// Source-over for premultiplied colours: the source is added as it is, and only the target is
// weighted, by 255 minus the source's alpha. 0x80800000 over 0xFF0000FF gives 0xFF80007F.
uint32_t over(uint32_t src, uint32_t dst)
{
    const uint32_t rest = 255 - channel(src, 24);
    uint32_t out = 0;
    // The cap at 255 keeps a channel brighter than its alpha from carrying into the next channel's
    // bits.
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::min<uint32_t>(255, channel(src, shift) + times(channel(dst, shift), rest)) << shift;
    return out;
}

uint32_t sample_nearest(const Surface& s, double u, double v)
{
    // Written as a negated test so that NaN fails it too. It must come before the casts, which are
    // only defined for values that fit an int.
    if (!(u >= 0 && v >= 0 && u < s.width() && v < s.height()))
        return 0;
    return s.at(static_cast<int>(u), static_cast<int>(v));
}

uint32_t sample_bilinear(const Surface& s, double u, double v)
{
    // Pixel centres lie at halves: u = 0.5 gives a = 0, which is pixel 0 alone.
    const double a = u - 0.5, c = v - 0.5;
    if (!(a > -1 && c > -1 && a < s.width() && c < s.height()))
        return 0;
    const int x0 = static_cast<int>(std::floor(a)), y0 = static_cast<int>(std::floor(c));
    const double fx = a - x0, fy = c - y0;
    double sum[4] = {0, 0, 0, 0};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int x = x0 + i, y = y0 + j;
            // A neighbour outside adds nothing, yet the weights are not rescaled, so edges fade to
            // transparent: u = 0 gives half of pixel 0.
            if (x < 0 || y < 0 || x >= s.width() || y >= s.height())
                continue;
            const double w = (i == 0 ? 1 - fx : fx) * (j == 0 ? 1 - fy : fy);
            const uint32_t p = s.at(x, y);
            for (int k = 0; k < 4; ++k)
                sum[k] += w * channel(p, 8 * k);
        }
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k)
        out |= static_cast<uint32_t>(std::clamp(std::lround(sum[k]), 0L, 255L)) << (8 * k);
    return out;
}

class PlainCompositor final : public Compositor {
public:
    void composite(Surface& target, const Layer& layer, PixelRect area, Blend blend) override
    {
        // The row writes below have no bounds check of their own; this clipping keeps them inside
        // the target.
        area = intersect(area, target.bounds());
        if (area.empty() || layer.source == nullptr)
            return;
        const Surface& source = *layer.source;
        const Affine& m = layer.to_source;
        for (int y = area.y; y < area.y + area.height; ++y) {
            uint32_t* row = target.data() + static_cast<size_t>(y) * target.width();
            for (int x = area.x; x < area.x + area.width; ++x) {
                // The maps are applied to the target pixel's centre, not its corner.
                const double px = x + 0.5, py = y + 0.5;
                const double u = m.xx * px + m.xy * py + m.x0, v = m.yx * px + m.yy * py + m.y0;
                uint32_t p = layer.filter == Filter::Bilinear ? sample_bilinear(source, u, v) : sample_nearest(source, u, v);
                // Only the mask's alpha counts, sampled nearest whatever the layer's filter.
                // Outside the mask p becomes 0: Over then leaves the target as it was, while Copy
                // clears it.
                if (layer.mask != nullptr) {
                    const Affine& k = layer.to_mask;
                    p = scaled(p, channel(sample_nearest(*layer.mask, k.xx * px + k.xy * py + k.x0,
                                                         k.yx * px + k.yy * py + k.y0),
                                          24));
                }
                row[x] = blend == Blend::Copy ? p : over(p, row[x]);
            }
        }
    }

    // Stores argb as given, alpha included, without blending.
    void fill(Surface& target, PixelRect area, uint32_t argb) override
    {
        area = intersect(area, target.bounds());
        for (int y = area.y; y < area.y + area.height; ++y)
            std::fill_n(target.data() + static_cast<size_t>(y) * target.width() + area.x, area.width, argb);
    }
};

}  // namespace

std::unique_ptr<Compositor> make_plain_compositor() { return std::make_unique<PlainCompositor>(); }

#ifdef _WIN32
std::unique_ptr<Compositor> make_compositor() { return make_plain_compositor(); }
#endif

}  // namespace gaugebench
