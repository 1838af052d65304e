// The screenshot comparison: which pixels count as differing, the region,
// and pictures of different sizes refused.
#include "tests/crossbuild/screenshot_compare.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using crossbuild::compare_pictures;
using crossbuild::Picture;
using crossbuild::Region;

// A 4x2 grey picture.
Picture grey()
{
    Picture p;
    p.width = 4;
    p.height = 2;
    p.rgba.assign(4 * 2 * 4, 100);
    return p;
}

TEST(ScreenshotCompare, CountsPixelsBeyondTheToleranceInAnyChannelInsideTheRegion)
{
    Picture a = grey(), b = grey();
    b.rgba[(0 * 4 + 0) * 4 + 0] = 104;  // (0,0) red +4: within a tolerance of 4
    b.rgba[(0 * 4 + 1) * 4 + 2] = 95;   // (1,0) blue -5: beyond it
    b.rgba[(1 * 4 + 3) * 4 + 1] = 0;    // (3,1) green -100
    b.rgba[(1 * 4 + 2) * 4 + 3] = 0;    // (2,1) alpha only: not compared
    const auto all = compare_pictures(a, b, 4);
    EXPECT_EQ(all.compared, 8);
    EXPECT_EQ(all.differing, 2);
    EXPECT_EQ(all.largest, 100);
    EXPECT_DOUBLE_EQ(all.share(), 0.25);
    const auto left = compare_pictures(a, b, 4, Region{0, 0, 2, 2});
    EXPECT_EQ(left.compared, 4);
    EXPECT_EQ(left.differing, 1);
    EXPECT_EQ(left.largest, 5);
    const auto clipped = compare_pictures(a, b, 4, Region{3, 1, 10, 10});
    EXPECT_EQ(clipped.compared, 1);
    EXPECT_EQ(clipped.differing, 1);
}

TEST(ScreenshotCompare, RefusesPicturesOfDifferentSizes)
{
    Picture a = grey(), b = grey();
    b.width = 2;
    b.height = 4;
    EXPECT_THROW(compare_pictures(a, b, 0), std::runtime_error);
}

}  // namespace
