// The panel's picture as the server keeps it between frames, and the
// patches it sends: a changed rectangle of a view as a binary WebSocket
// message, a 20-byte header and the picture, a lossless WebP (a third of a
// PNG's size or less on a turning dial) or, for a browser without WebP, a PNG:
//   bytes 0-3    the frame number (uint32, little-endian)
//   bytes 4-11   the frame's end, milliseconds since 1970 (float64, little-endian)
//   bytes 12-15  x, y of the PNG's top-left pixel in the view (uint16 each)
//   byte  16     what the picture holds (PatchKind): 0 the rectangle's pixels,
//                drawn in place of what was there; 1 only the pixels that
//                changed since the frame before, the rest fully transparent,
//                drawn over what is there
//   bytes 17-19  zero
#pragma once

#include "bench/draw/render.h"
#include "bench/draw/surface.h"

#include <cstdint>
#include <vector>

namespace gaugebench {

constexpr size_t kPatchHeaderBytes = 20;

enum class PatchKind : uint8_t { Whole = 0, Changes = 1 };
enum class PatchFormat { WebP, Png };

// The picture of a patch, straight RGBA, as a lossless WebP or a PNG.
std::vector<uint8_t> encode_patch(const Image& picture, PatchFormat format);

// A rectangle of the picture that changed in one frame. `changes` holds its
// changed pixels and transparent ones elsewhere; it is empty when a changed
// pixel is itself not opaque (a transparent pixel could not tell it from an
// unchanged one): then only the whole rectangle can be sent.
struct ChangedRect {
    PixelRect rect;
    Image changes;
};

class PictureCopy {
public:
    // Copies the changed rectangles of a picture of premultiplied 0xAARRGGBB
    // words as straight RGBA (all of it when the size changed, with no
    // `changes`) and returns where pixels really changed: each rectangle
    // shrunk to the bounds of its changed pixels, those with none left out
    // (the renderer redraws a gauge's whole box when a needle moves).
    // Without `with_changes` (no client to send them to) no rectangle has
    // its `changes`.
    std::vector<ChangedRect> take(const uint32_t* argb, int width, int height, const std::vector<PixelRect>& changed,
                                  bool with_changes = true);
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    // The pixels of `r` (clipped to the picture; empty when nothing is left).
    Image crop(PixelRect r) const;

private:
    Image image_;
};

// The pixels of `r` of an image whose top-left pixel is at `origin` (clipped
// to the image; empty when nothing is left).
Image crop(const Image& image, int origin_x, int origin_y, PixelRect r);

// The longest side of a view's thumbnail on the index page, in pixels.
constexpr int kThumbnailSide = 160;

// `image` shrunk to fit `longest_side` both ways, its aspect kept (never
// enlarged), each pixel the average of those it covers, weighted by their
// alpha. Hand-written: the served panel builds for Windows too, where
// neither pixman nor swscale are built.
Image shrink_to_fit(const Image& image, int longest_side);

// A patch's message, its picture already encoded.
std::vector<uint8_t> patch_message(uint32_t frame, double frame_end_ms, int x, int y, PatchKind kind,
                                   const std::vector<uint8_t>& picture);

// Adds `r` to a list of rectangles still to send: dropped when one of them
// holds it, those it holds dropped; past `limit` rectangles the list becomes
// their bounding box, so that a client that falls behind gets one patch.
void add_rect(std::vector<PixelRect>& list, const PixelRect& r, size_t limit);

}  // namespace gaugebench
