// The bench's renderer: draws a gauge's element chain into an RGBA image the
// way the simulator draws a 2D panel gauge.
//
//   gaugebench::RenderOptions options;
//   options.scale = 2.0;
//   gaugebench::Image image = gaugebench::render_gauge(gauge, options);
//   gaugebench::write_png("gik.png", image);      // bench/draw/png_writer.h
//
// The image has the size of the gauge's background bitmap times the scale.
// Layers are drawn from the background up, each one composite of its
// bitmap (bench/draw/surface.h); elements whose hide bit is set are
// skipped, and pure black (0,0,0) pixels of every bitmap are transparent
// (alpha 0 where nothing was drawn). Bilinear layers mix in premultiplied
// colour, so their edges are partly transparent rather than dark.
//
// Geometry, in background-bitmap pixels:
// - static image, icon: the bitmap's top-left corner at the element position
//   (an icon draws bitmap id + image index; a negative or out-of-range index
//   draws nothing);
// - needle: the bitmap turned clockwise by the shown angle about its pivot
//   (the element offset, a pixel of the needle bitmap), the pivot pixel on
//   the position pixel, sampled bilinearly;
// - sprite: the texture (bitmap id) shrunk by its texture scale, turned
//   counter-clockwise by value x rotation scale about its centre, the centre
//   on the point given by the element offset; it shows only where the mask
//   (bitmap id + 1, top-left at the element position) is not black;
// - moving image: the window (bitmap id + 1) at the element position; per
//   axis f = (value - min) / (max - min) clamped to [0, 1], and the strip
//   (bitmap id) is shown from pixel f x (strip length - window length).
//   Where the window is not black, the strip pixel shows.
// A NaN value draws nothing for that element.
#pragma once

#include "bench/host/bench.h"
#include "bench/host/bitmap.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gaugebench {

// 8-bit RGBA, top-down rows.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4

    struct Pixel {
        uint8_t r, g, b, a;
        uint32_t rgb() const { return (static_cast<uint32_t>(r) << 16) | (g << 8) | b; }
        bool operator==(const Pixel&) const = default;
    };
    Pixel at(int x, int y) const
    {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// The scales a gauge is drawn at: output pixels per background pixel.
inline constexpr double kMinRenderScale = 0.05, kMaxRenderScale = 16;

struct RenderOptions {
    double scale = 1.0;  // output pixels per background pixel (kMinRenderScale to kMaxRenderScale)
    // Night lighting: every layer darkened except the luminous (0x4000) and
    // bright (0x4) ones, which are the lit markings and lamps.
    bool night = false;
};

// The bitmap with a resource id, or null when the module has none.
using BitmapLookup = std::function<const Bitmap*(uint32_t id)>;

// Draws a chain of elements as the bench's element pass left them (values,
// shown needle angles, icon images; hide bits as they are now). `module` and
// `gauge` name the gauge in errors. Throws BenchError when a bitmap is
// missing (naming module, gauge, depth and id) or the scale is out of range.
Image render_elements(const std::vector<ElementState>& elements, const BitmapLookup& bitmaps,
                      const RenderOptions& options, const std::string& module, const std::string& gauge);

// Draws a gauge of the bench with its module's bitmaps.
Image render_gauge(const Gauge& gauge, const RenderOptions& options = {});

}  // namespace gaugebench
