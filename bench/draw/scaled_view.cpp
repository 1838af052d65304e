/*
 * Chooses how far a panel view is enlarged for a screen and maps points of the enlarged picture
 * back to panel pixels. The drawing itself is passed on to the PanelRenderer, built with the same
 * box and scale that panel_point uses.
 */
#include "bench/draw/scaled_view.h"

#include <algorithm>
#include <cmath>

namespace gaugebench {

double fit_view_scale(int width, int height, int screen_width, int screen_height)
{
    if (width <= 0 || height <= 0 || screen_width <= 0 || screen_height <= 0)
        return 1;
    double scale = std::min({static_cast<double>(screen_width) / width, static_cast<double>(screen_height) / height,
                             kMaxViewScale});
    const double pixels = static_cast<double>(width) * height;
    // Area grows with the square of the scale, hence the root.
    if (pixels * scale * scale > static_cast<double>(kMaxViewPixels))
        scale = std::sqrt(static_cast<double>(kMaxViewPixels) / pixels);
    // Rounding up must not take the picture past the cap.
    while (scale > 1 && std::lround(width * scale) * std::lround(height * scale) > kMaxViewPixels)
        scale -= 1.0 / 1024;
    return std::max(1.0, scale);
}

ScaledViewRenderer::ScaledViewRenderer(const PixelRect& box, double scale)
    : box_(box), scale_(scale), renderer_(box, scale)
{
}

const std::vector<PixelRect>& ScaledViewRenderer::update(const Panel& panel, const Bench& bench,
                                                         const RenderOptions& options)
{
    return renderer_.update(panel, bench, options);
}

std::pair<int, int> ScaledViewRenderer::panel_point(int x, int y) const
{
    // At scale 2, pixel 5 has its centre at 5.5 / 2 = 2.75, so it belongs to panel pixel 2 of the
    // box. Points outside the picture land on its nearest edge.
    auto back = [this](int v, int origin, int size) {
        const int p = static_cast<int>(std::floor((v + 0.5) / scale_));
        return origin + std::clamp(p, 0, size - 1);
    };
    return {back(x, box_.x, box_.width), back(y, box_.y, box_.height)};
}

}  // namespace gaugebench
