// The placeholder's box, hatch and frame, drawn the same in both builds.
#include "bench/draw/placeholder_box.h"

#include <algorithm>

namespace gaugebench {

uint32_t placeholder_colour(uint32_t rgb, bool night)
{
    if (!night)
        return 0xFF000000u | rgb;
    auto half = [&](int shift) { return ((rgb >> shift) & 0xFF) / 3; };
    return 0xFF000000u | (half(16) << 16) | (half(8) << 8) | half(0);
}

Surface placeholder_box(int width, int height, const PixelRect& part, bool night)
{
    Surface surface(std::max(1, part.width), std::max(1, part.height));
    const uint32_t fill = placeholder_colour(kPlaceholderFill, night);
    const uint32_t hatch = placeholder_colour(kPlaceholderHatch, night);
    const uint32_t frame = placeholder_colour(kPlaceholderFrame, night);
    uint32_t* out = surface.data();
    for (int j = 0; j < surface.height(); ++j)
        for (int i = 0; i < surface.width(); ++i) {
            const int x = part.x + i, y = part.y + j;
            const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            const bool stripe = (x + y) % kPlaceholderHatchStep < 2;
            *out++ = edge ? frame : stripe ? hatch : fill;
        }
    return surface;
}

}  // namespace gaugebench
