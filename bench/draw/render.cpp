#include "bench/draw/render.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace gaugebench {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNightLight = 0.3;  // how much of an unlit layer shows at night

// Sine and cosine of an angle in degrees, exact at the quarter turns so that
// a needle at 90 degrees lands on whole pixels.
void sin_cos_deg(double deg, double& s, double& c)
{
    double d = std::fmod(deg, 360.0);
    if (d < 0)
        d += 360.0;
    if (d == 0) {
        s = 0, c = 1;
    } else if (d == 90) {
        s = 1, c = 0;
    } else if (d == 180) {
        s = 0, c = -1;
    } else if (d == 270) {
        s = -1, c = 0;
    } else {
        s = std::sin(d * kPi / 180.0);
        c = std::cos(d * kPi / 180.0);
    }
}

// A bitmap's colour at a continuous point (pixel (i, j) covers [i, i+1) x
// [j, j+1)); nothing where the pixel is black or outside the bitmap.
std::optional<uint32_t> sample_nearest(const Bitmap& b, double u, double v)
{
    if (!(u >= 0 && v >= 0 && u < b.width && v < b.height))
        return std::nullopt;
    const uint32_t rgb = b.rgb_at(static_cast<int>(u), static_cast<int>(v));
    if (rgb == 0)
        return std::nullopt;
    return rgb;
}

// Bilinear sampling that leaves the transparent (black) neighbours out of
// the mix: the opaque ones are averaged by weight, and the point shows when
// they carry at least half of the weight. This keeps rotated edges free of
// black fringes.
std::optional<uint32_t> sample_bilinear(const Bitmap& b, double u, double v)
{
    const double a = u - 0.5;
    const double c = v - 0.5;
    if (!(a > -1 && c > -1 && a < b.width && c < b.height))
        return std::nullopt;
    const int x0 = static_cast<int>(std::floor(a));
    const int y0 = static_cast<int>(std::floor(c));
    const double fx = a - x0;
    const double fy = c - y0;
    double weight = 0, r = 0, g = 0, bl = 0;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const int x = x0 + i;
            const int y = y0 + j;
            if (x < 0 || y < 0 || x >= b.width || y >= b.height)
                continue;
            const uint32_t rgb = b.rgb_at(x, y);
            if (rgb == 0)
                continue;
            const double w = (i == 0 ? 1 - fx : fx) * (j == 0 ? 1 - fy : fy);
            weight += w;
            r += w * ((rgb >> 16) & 0xFF);
            g += w * ((rgb >> 8) & 0xFF);
            bl += w * (rgb & 0xFF);
        }
    }
    if (weight < 0.5)
        return std::nullopt;
    auto channel = [&](double sum) { return static_cast<uint32_t>(std::clamp(std::lround(sum / weight), 0L, 255L)); };
    return (channel(r) << 16) | (channel(g) << 8) | channel(bl);
}

// Where an axis of a moving image stands, 0 to 1; NaN when the value is NaN.
double axis_fraction(double value, double min, double max)
{
    const double span = max - min;
    if (std::isnan(value))
        return value;
    if (!(span != 0) || !std::isfinite(span))
        return 0;
    const double f = (value - min) / span;
    return std::isnan(f) ? f : std::clamp(f, 0.0, 1.0);
}

const char* kind_name(uint32_t kind)
{
    switch (kind) {
    case ELEMENT_TYPE_STATIC_IMAGE: return "static image";
    case ELEMENT_TYPE_NEEDLE: return "needle";
    case ELEMENT_TYPE_ICON: return "icon";
    case ELEMENT_TYPE_MOVING_IMAGE: return "moving image";
    case ELEMENT_TYPE_SPRITE: return "sprite";
    default: return "element";
    }
}

class Painter {
public:
    Painter(const BitmapLookup& bitmaps, const RenderOptions& options, const std::string& module, const std::string& gauge)
        : bitmaps_(bitmaps), options_(options), module_(module), gauge_(gauge)
    {
    }

    Image paint(const std::vector<ElementState>& elements)
    {
        if (elements.empty())
            throw BenchError(module_ + ": gauge '" + gauge_ + "' has no elements to draw");
        const double s = options_.scale;
        if (!std::isfinite(s) || s < 0.05 || s > 16)
            throw BenchError("render scale " + std::to_string(s) + " is out of range (0.05 to 16)");
        const Bitmap& background = bitmap(elements[0], elements[0].element->resource_id, "background");
        const double w = std::round(background.width * s);
        const double h = std::round(background.height * s);
        if (w < 1 || h < 1 || w * h > 16384.0 * 16384.0)
            throw BenchError("render scale " + std::to_string(s) + " gives a " + std::to_string(w) + "x" +
                             std::to_string(h) + " image");
        image_.width = static_cast<int>(w);
        image_.height = static_cast<int>(h);
        image_.rgba.assign(static_cast<size_t>(image_.width) * image_.height * 4, 0);
        for (const ElementState& state : elements) {
            const ELEMENT_HEADER* e = state.element;
            if (e == nullptr || (e->image_flags & IMAGE_HIDDEN) != 0)
                continue;
            light_ = options_.night && (e->image_flags & (IMAGE_USE_LUMINOUS | IMAGE_USE_BRIGHT)) == 0 ? kNightLight : 1.0;
            switch (e->element_type) {
            case ELEMENT_TYPE_STATIC_IMAGE:
                draw_plain(bitmap(state, e->resource_id, "image"), e->position);
                break;
            case ELEMENT_TYPE_ICON:
                draw_icon(state);
                break;
            case ELEMENT_TYPE_NEEDLE:
                draw_needle(state);
                break;
            case ELEMENT_TYPE_SPRITE:
                draw_sprite(state);
                break;
            case ELEMENT_TYPE_MOVING_IMAGE:
                draw_moving_image(state);
                break;
            default:
                break;  // strings and sliders: no gauge of ours has them
            }
        }
        return std::move(image_);
    }

private:
    const Bitmap& bitmap(const ElementState& state, uint32_t id, const char* role) const
    {
        const std::string where = module_ + ": gauge '" + gauge_ + "', " + kind_name(state.element->element_type) +
                                  " at depth " + std::to_string(state.depth) + ": ";
        const Bitmap* b = nullptr;
        try {
            b = bitmaps_(id);
        } catch (const BenchError& e) {
            throw BenchError(where + e.what());
        }
        if (b == nullptr)
            throw BenchError(where + "no bitmap " + std::to_string(id) + " (" + role + ")");
        if (b->width <= 0 || b->height <= 0 || b->indices.size() < static_cast<size_t>(b->width) * b->height)
            throw BenchError(where + "bitmap " + std::to_string(id) + " is empty or cut short");
        return *b;
    }

    // Calls paint(X, Y, gx, gy) for the output pixels whose centres (gx, gy),
    // in background pixels, lie in [x0, x1) x [y0, y1).
    template <typename F>
    void for_each_pixel(double x0, double y0, double x1, double y1, F paint)
    {
        const double s = options_.scale;
        auto first = [&](double g, int size) { return static_cast<int>(std::clamp(std::ceil(g * s - 0.5), 0.0, double(size))); };
        const int X0 = first(x0, image_.width), X1 = first(x1, image_.width);
        const int Y0 = first(y0, image_.height), Y1 = first(y1, image_.height);
        for (int Y = Y0; Y < Y1; ++Y)
            for (int X = X0; X < X1; ++X)
                paint(X, Y, (X + 0.5) / s, (Y + 0.5) / s);
    }

    void put(int X, int Y, uint32_t rgb)
    {
        uint8_t* p = &image_.rgba[(static_cast<size_t>(Y) * image_.width + X) * 4];
        auto channel = [&](uint32_t c) { return static_cast<uint8_t>(std::lround(c * light_)); };
        p[0] = channel((rgb >> 16) & 0xFF);
        p[1] = channel((rgb >> 8) & 0xFF);
        p[2] = channel(rgb & 0xFF);
        p[3] = 255;
    }

    void draw_plain(const Bitmap& b, PIXPOINT at)
    {
        for_each_pixel(at.x, at.y, at.x + b.width, at.y + b.height, [&](int X, int Y, double gx, double gy) {
            if (auto rgb = sample_nearest(b, gx - at.x, gy - at.y))
                put(X, Y, *rgb);
        });
    }

    void draw_icon(const ElementState& state)
    {
        const auto* icon = reinterpret_cast<const ELEMENT_ICON*>(state.element);
        const uint32_t count = icon->num_icons == 0 ? 1 : icon->num_icons;
        if (state.icon_image < 0 || static_cast<uint32_t>(state.icon_image) >= count)
            return;
        draw_plain(bitmap(state, icon->header.resource_id + static_cast<uint32_t>(state.icon_image), "icon image"),
                   icon->header.position);
    }

    void draw_needle(const ElementState& state)
    {
        const ELEMENT_HEADER* e = state.element;
        const double theta = state.needle_angle_deg;
        if (!std::isfinite(theta))
            return;
        const Bitmap& b = bitmap(state, e->resource_id, "needle");
        double s, c;
        sin_cos_deg(theta, s, c);
        // The pivot pixel's centre inside the needle and on the gauge.
        const double ox = e->ofs.x + 0.5, oy = e->ofs.y + 0.5;
        const double px = e->position.x + 0.5, py = e->position.y + 0.5;
        double reach = 0;
        for (double cx : {0.0, double(b.width)})
            for (double cy : {0.0, double(b.height)})
                reach = std::max(reach, std::hypot(cx - ox, cy - oy));
        reach += 1;
        for_each_pixel(px - reach, py - reach, px + reach, py + reach, [&](int X, int Y, double gx, double gy) {
            const double dx = gx - px, dy = gy - py;
            // Undo the clockwise turn (y grows downwards on screen).
            if (auto rgb = sample_bilinear(b, ox + c * dx + s * dy, oy - s * dx + c * dy))
                put(X, Y, *rgb);
        });
    }

    void draw_sprite(const ElementState& state)
    {
        const auto* sprite = reinterpret_cast<const ELEMENT_SPRITE*>(state.element);
        const double turn = state.value * sprite->rotation.scale;
        if (!std::isfinite(turn))
            return;
        const Bitmap& texture = bitmap(state, sprite->header.resource_id, "texture");
        const Bitmap& mask = bitmap(state, sprite->header.resource_id + 1, "mask");
        auto texels_per_pixel = [](float scale) { return std::isfinite(scale) && scale > 0 ? double(scale) : 1.0; };
        const double kx = texels_per_pixel(sprite->texture_scale_x);
        const double ky = texels_per_pixel(sprite->texture_scale_y);
        double s, c;
        sin_cos_deg(turn, s, c);
        const PIXPOINT at = sprite->header.position;
        const double cx = sprite->header.ofs.x, cy = sprite->header.ofs.y;  // texture centre on the gauge
        const double tx = texture.width / 2.0, ty = texture.height / 2.0;
        for_each_pixel(at.x, at.y, at.x + mask.width, at.y + mask.height, [&](int X, int Y, double gx, double gy) {
            if (!sample_nearest(mask, gx - at.x, gy - at.y))
                return;
            const double dx = gx - cx, dy = gy - cy;
            // Undo the counter-clockwise turn, then the shrinking.
            if (auto rgb = sample_bilinear(texture, tx + kx * (c * dx - s * dy), ty + ky * (s * dx + c * dy)))
                put(X, Y, *rgb);
        });
    }

    void draw_moving_image(const ElementState& state)
    {
        const auto* moving = reinterpret_cast<const ELEMENT_MOVING_IMAGE*>(state.element);
        const double fx = axis_fraction(state.value, moving->x.min_value, moving->x.max_value);
        const double fy = axis_fraction(state.value_y, moving->y.min_value, moving->y.max_value);
        if (std::isnan(fx) || std::isnan(fy))
            return;
        const Bitmap& strip = bitmap(state, moving->header.resource_id, "strip");
        const Bitmap& window = bitmap(state, moving->header.resource_id + 1, "window");
        const long shift_x = std::lround(fx * (strip.width - window.width));
        const long shift_y = std::lround(fy * (strip.height - window.height));
        const PIXPOINT at = moving->header.position;
        for_each_pixel(at.x, at.y, at.x + window.width, at.y + window.height, [&](int X, int Y, double gx, double gy) {
            if (!sample_nearest(window, gx - at.x, gy - at.y))
                return;
            const double wx = std::floor(gx - at.x), wy = std::floor(gy - at.y);
            if (auto rgb = sample_nearest(strip, wx + shift_x + 0.5, wy + shift_y + 0.5))
                put(X, Y, *rgb);
        });
    }

    const BitmapLookup& bitmaps_;
    const RenderOptions& options_;
    const std::string& module_;
    const std::string& gauge_;
    Image image_;
    double light_ = 1.0;
};

}  // namespace

Image render_elements(const std::vector<ElementState>& elements, const BitmapLookup& bitmaps,
                      const RenderOptions& options, const std::string& module, const std::string& gauge)
{
    return Painter(bitmaps, options, module, gauge).paint(elements);
}

Image render_gauge(const Gauge& gauge, const RenderOptions& options)
{
    const Module& module = gauge.module();
    BitmapLookup lookup = [&module](uint32_t id) -> const Bitmap* {
        return module.has_bitmap(id) ? &module.bitmap(id) : nullptr;
    };
    return render_elements(gauge.elements(), lookup, options, module.name(), gauge.name());
}

}  // namespace gaugebench
