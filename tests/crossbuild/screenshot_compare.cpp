/*
 * Counts, over the part of a region that lies inside both pictures, the pixels whose red, green or
 * blue values are further apart than the tolerance, and keeps the largest gap met.
 */
#include "tests/crossbuild/screenshot_compare.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace crossbuild {

PictureDifference compare_pictures(const Picture& a, const Picture& b, int channel_tolerance, Region region)
{
    if (a.width != b.width || a.height != b.height)
        throw std::runtime_error("the screenshots differ in size: " + std::to_string(a.width) + "x" +
                                 std::to_string(a.height) + " and " + std::to_string(b.width) + "x" +
                                 std::to_string(b.height));
    if (region.width <= 0 || region.height <= 0)
        region = {0, 0, a.width, a.height};
    // Region 3,1,10,10 on a 4x2 picture is cut to x 3..3 and y 1..1, one pixel.
    const int x0 = std::max(0, region.x), y0 = std::max(0, region.y);
    const int x1 = std::min(a.width, region.x + region.width), y1 = std::min(a.height, region.y + region.height);
    PictureDifference d;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Four bytes a pixel, rows without padding: in a picture 4 wide, (3,1) starts at byte
            // (1*4+3)*4 = 28.
            const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
            int worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(a.rgba[i + c] - b.rgba[i + c]));
            ++d.compared;
            d.differing += worst > channel_tolerance ? 1 : 0;
            d.largest = std::max(d.largest, worst);
        }
    return d;
}

}  // namespace crossbuild
