// Compares two screenshots of the bench's window (RGBA, as the window's
// --screenshot writes them): the native build's and the Windows build's of
// the same frame. Their sizes must be equal; a pixel differs when one of its
// colour channels differs by more than a tolerance, and the pictures match
// when at most a given share of the compared pixels differs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crossbuild {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

struct Region {
    int x = 0, y = 0, width = 0, height = 0;  // width 0: the whole picture
};

struct PictureDifference {
    long compared = 0;   // pixels compared
    long differing = 0;  // pixels with a channel beyond the tolerance
    int largest = 0;     // the largest channel difference seen
    double share() const { return compared ? static_cast<double>(differing) / compared : 0; }
};

// The difference of `a` and `b` within `region` (clipped to the pictures).
// Throws std::runtime_error when their sizes differ.
PictureDifference compare_pictures(const Picture& a, const Picture& b, int channel_tolerance, Region region = {});

}  // namespace crossbuild
