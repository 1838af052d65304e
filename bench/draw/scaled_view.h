// One view of the panel (a window, or a gauge's box) drawn at the size a
// screen shows it: the gauges drawn at that scale, so that a needle is a
// clean line and numerals stay sharp on a tablet, rather than the panel's
// own pixels stretched.
//
//   const double scale = fit_view_scale(box.width, box.height, 1536, 2048);
//   if (scale > 1) {
//       gaugebench::ScaledViewRenderer view(box, scale);
//       for (const gaugebench::PixelRect& r : view.update(panel, bench, options))
//           send(view.argb(), view.width(), r);   // rectangles in the view's pixels
//   }
#pragma once

#include "bench/draw/panel_renderer.h"

#include <utility>

namespace gaugebench {

// The largest scale a view is drawn at, and the most pixels its picture may have (a large tablet's).
inline constexpr double kMaxViewScale = kMaxRenderScale;
inline constexpr long kMaxViewPixels = 2560L * 1600;

// The scale that fits a view of `width` x `height` panel pixels into a screen of
// `screen_width` x `screen_height` device pixels, aspect kept, at most
// kMaxViewScale and kMaxViewPixels; 1 when the screen is no larger than the view
// (the view is then sent at its own size, the browser shrinking it).
double fit_view_scale(int width, int height, int screen_width, int screen_height);

class ScaledViewRenderer {
public:
    // `box`: the view in the panel's picture (not empty); `scale`: 1 to kMaxViewScale.
    ScaledViewRenderer(const PixelRect& box, double scale);

    // As PanelRenderer::update(), the rectangles in this picture's pixels.
    const std::vector<PixelRect>& update(const Panel& panel, const Bench& bench, const RenderOptions& options);
    int width() const { return renderer_.width(); }
    int height() const { return renderer_.height(); }
    const uint32_t* argb() const { return renderer_.argb(); }
    Image image() const { return renderer_.image(); }
    const PixelRect& box() const { return box_; }
    double scale() const { return scale_; }
    // The panel pixel under pixel (x, y) of this picture.
    std::pair<int, int> panel_point(int x, int y) const;

private:
    PixelRect box_;
    double scale_;
    PanelRenderer renderer_;
};

}  // namespace gaugebench
