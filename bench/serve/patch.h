// The panel's picture as the server keeps it between frames, and the
// patches it sends: a changed rectangle of a view as a binary WebSocket
// message, a 16-byte header and a PNG:
//   bytes 0-3    the frame number (uint32, little-endian)
//   bytes 4-11   the frame's end, milliseconds since 1970 (float64, little-endian)
//   bytes 12-15  x, y of the PNG's top-left pixel in the view (uint16 each)
#pragma once

#include "bench/draw/render.h"
#include "bench/draw/surface.h"

#include <cstdint>
#include <vector>

namespace gaugebench {

constexpr size_t kPatchHeaderBytes = 16;

class PictureCopy {
public:
    // Copies the changed rectangles of a picture of premultiplied 0xAARRGGBB
    // words as straight RGBA (all of it when the size changed) and returns
    // where pixels really changed: each rectangle shrunk to the bounds of its
    // changed pixels, those with none left out (the renderer redraws a
    // gauge's whole box when a needle moves).
    std::vector<PixelRect> take(const uint32_t* argb, int width, int height, const std::vector<PixelRect>& changed);
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    // The pixels of `r` (clipped to the picture; empty when nothing is left).
    Image crop(PixelRect r) const;

private:
    Image image_;
};

std::vector<uint8_t> patch_message(uint32_t frame, double frame_end_ms, int x, int y, const Image& picture);
// The same with the picture already a PNG.
std::vector<uint8_t> patch_message(uint32_t frame, double frame_end_ms, int x, int y, const std::vector<uint8_t>& png);

// Adds `r` to a list of rectangles still to send: dropped when one of them
// holds it, those it holds dropped; past `limit` rectangles the list becomes
// their bounding box, so that a client that falls behind gets one patch.
void add_rect(std::vector<PixelRect>& list, const PixelRect& r, size_t limit);

}  // namespace gaugebench
