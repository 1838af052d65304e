#include "bench/draw/panel_picture.h"

#include <algorithm>
#include <cmath>

namespace gaugebench {
namespace {

Image blank(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = 255;
    }
    return image;
}

// Bilinear sample of an RGBA image with premultiplied blending of alpha.
void sample(const Image& src, double x, double y, double out[4])
{
    x = std::clamp(x, 0.0, src.width - 1.0);
    y = std::clamp(y, 0.0, src.height - 1.0);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, src.width - 1), y1 = std::min(y0 + 1, src.height - 1);
    const double fx = x - x0, fy = y - y0;
    double acc[4] = {0, 0, 0, 0};
    const int xs[2] = {x0, x1}, ys[2] = {y0, y1};
    const double wx[2] = {1 - fx, fx}, wy[2] = {1 - fy, fy};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const double w = wx[i] * wy[j];
            const uint8_t* p = &src.rgba[(static_cast<size_t>(ys[j]) * src.width + xs[i]) * 4];
            const double a = p[3] / 255.0 * w;
            acc[0] += p[0] * a;
            acc[1] += p[1] * a;
            acc[2] += p[2] * a;
            acc[3] += a;
        }
    if (acc[3] > 0) {
        out[0] = acc[0] / acc[3];
        out[1] = acc[1] / acc[3];
        out[2] = acc[2] / acc[3];
    } else {
        out[0] = out[1] = out[2] = 0;
    }
    out[3] = acc[3];
}

// Draws `src` scaled into the rectangle (x, y, w, h) of `dst`.
void draw_scaled(Image& dst, const Image& src, int x, int y, int w, int h)
{
    if (src.width <= 0 || src.height <= 0 || w <= 0 || h <= 0)
        return;
    const double sx = static_cast<double>(src.width) / w, sy = static_cast<double>(src.height) / h;
    for (int j = std::max(0, -y); j < h && y + j < dst.height; ++j)
        for (int i = std::max(0, -x); i < w && x + i < dst.width; ++i) {
            double px[4];
            sample(src, (i + 0.5) * sx - 0.5, (j + 0.5) * sy - 0.5, px);
            if (px[3] <= 0)
                continue;
            uint8_t* d = &dst.rgba[(static_cast<size_t>(y + j) * dst.width + x + i) * 4];
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>(std::lround(px[c] * px[3] + d[c] * (1 - px[3])));
            d[3] = static_cast<uint8_t>(std::lround(std::max<double>(d[3], px[3] * 255)));
        }
}

}  // namespace

void blend_onto(Image& dst, const Image& src, int x, int y) { draw_scaled(dst, src, x, y, src.width, src.height); }

Image render_window(const PanelWindow& window, const RenderOptions& options)
{
    Image image = blank(window.width_px, window.height_px, 40, 40, 40);
    if (window.background) {
        const RgbaImage& bg = *window.background;
        const double shade = options.night ? 0.25 : 1.0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const uint32_t p = bg.at(x * bg.width / image.width, y * bg.height / image.height);
                uint8_t* d = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
                d[0] = static_cast<uint8_t>(((p >> 16) & 0xFF) * shade);
                d[1] = static_cast<uint8_t>(((p >> 8) & 0xFF) * shade);
                d[2] = static_cast<uint8_t>((p & 0xFF) * shade);
            }
    }
    const double kx = window.design_width > 0 ? static_cast<double>(window.width_px) / window.design_width : 1.0;
    const double ky = window.design_height > 0 ? static_cast<double>(window.height_px) / window.design_height : 1.0;
    for (const PlacedGauge& g : window.gauges) {
        const int w = std::max(1, static_cast<int>(std::lround(g.width * kx)));
        const int h = std::max(1, static_cast<int>(std::lround(g.height * ky)));
        const int bw = g.gauge->width_px(), bh = g.gauge->height_px();
        if (bw <= 0 || bh <= 0)
            continue;
        RenderOptions o = options;
        o.scale = std::clamp(std::max(static_cast<double>(w) / bw, static_cast<double>(h) / bh), 0.05, 16.0);
        const Image gauge = render_gauge(*g.gauge, o);
        draw_scaled(image, gauge, static_cast<int>(std::lround(g.x * kx)), static_cast<int>(std::lround(g.y * ky)), w,
                    h);
    }
    return image;
}

Image render_panel(const Panel& panel, const Bench& bench, const RenderOptions& options)
{
    int sw = 0, sh = 0;
    panel.screen_size(sw, sh);
    Image screen = blank(sw, sh, 0, 0, 0);
    for (const PanelWindow& w : panel.windows()) {
        if (!bench.window_shown(w.config.ident))
            continue;
        int x = 0, y = 0;
        Panel::place(w, sw, sh, x, y);
        blend_onto(screen, render_window(w, options), x, y);
    }
    return screen;
}

}  // namespace gaugebench
