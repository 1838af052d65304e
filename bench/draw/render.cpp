/*
 * Draws a gauge's elements in list order into an RGBA picture and reuses the unchanged lower
 * layers where it can. render_gauge supplies the bitmap lookup to render_elements, which sizes the
 * picture from the first element's bitmap and hands over to GaugePicture::update. That method
 * compares one key per element with the last drawing, keeps the layers below the first change in
 * base_, and has a LayerPlanner turn the others into a source, a map back to its pixels, a
 * rectangle and perhaps a mask for the compositor.
 */
#include "bench/draw/render.h"
#include "bench/host/number_text.h"

#include "bench/draw/gauge_picture.h"
#include "bench/host/element_kind.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace gaugebench {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNightLight = 0.3;  // how much of an unlit layer shows at night

// Sine and cosine of an angle in degrees, exact at the quarter turns so that
// a needle at 90 degrees lands on whole pixels.
void sin_cos_deg(double deg, double& s, double& c)
{
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below, where the
    // exact case catches it.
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

// Where an axis of a moving image stands, 0 to 1; NaN when the value is NaN.
double axis_fraction(double value, double min, double max)
{
    const double span = max - min;
    if (std::isnan(value))
        return value;
    // An empty, infinite or NaN range cannot be divided by, so the image stays at its start. A
    // reversed range works: min 100, max 0 and value 25 give -75 / -100 = 0.75.
    if (!(span != 0) || !std::isfinite(span))
        return 0;
    const double f = (value - min) / span;
    return std::isnan(f) ? f : std::clamp(f, 0.0, 1.0);
}

// Collects what decides how the element is drawn, so that equal keys mean the layer need not be
// drawn again. Values are compared by their bits: a NaN then equals the same NaN and does not
// force a redraw on each update. A new input to one of the plan_ methods must be added here too,
// or its changes will not show.
GaugePicture::ElementKey key_of(const ElementState& state)
{
    GaugePicture::ElementKey key;
    const ELEMENT_HEADER* e = state.element;
    key.element = e;
    if (e == nullptr)
        return key;
    key.flags = e->image_flags;
    key.resource_id = e->resource_id;
    key.x = e->position.x, key.y = e->position.y;
    key.ofs_x = e->ofs.x, key.ofs_y = e->ofs.y;
    switch (e->element_type) {
    case ELEMENT_TYPE_NEEDLE: key.value = std::bit_cast<uint64_t>(state.needle_angle_deg); break;
    case ELEMENT_TYPE_ICON: key.icon_image = state.icon_image; break;
    case ELEMENT_TYPE_SPRITE: key.value = std::bit_cast<uint64_t>(state.value); break;
    case ELEMENT_TYPE_MOVING_IMAGE:
        key.value = std::bit_cast<uint64_t>(state.value);
        key.value_y = std::bit_cast<uint64_t>(state.value_y);
        break;
    default: break;
    }
    return key;
}

// Turns each element into one layer of the compositor: its bitmap's
// picture, the map from picture pixels to bitmap pixels, and the pixels it
// may touch.
class LayerPlanner {
public:
    LayerPlanner(std::map<uint32_t, GaugePicture::BitmapPictures>& pictures, const BitmapLookup& bitmaps,
                 const GaugeView& view, const std::string& module, const std::string& gauge)
        : pictures_(pictures), bitmaps_(bitmaps), view_(view), module_(module), gauge_(gauge),
          to_gauge_{1 / view.scale_x, 0, view.origin_x / view.scale_x, 0, 1 / view.scale_y, view.origin_y / view.scale_y}
    {
    }

    // Draws the element's layer onto `target` (nothing for a hidden element
    // or one with nothing to show).
    void draw(const ElementState& state, Surface& target, Compositor& compositor)
    {
        const ELEMENT_HEADER* e = state.element;
        if (e == nullptr || (e->image_flags & IMAGE_HIDDEN) != 0)
            return;
        // Set before planning because picture() reads it to choose between the day and the night
        // copy.
        dark_ = view_.night && (e->image_flags & (IMAGE_USE_LUMINOUS | IMAGE_USE_BRIGHT)) == 0;
        // A fresh layer keeps the mask and filter of the previous element from leaking into this
        // one. Its source stays null when a plan_ method returns early, and that is how "nothing
        // to show" reaches the test below.
        layer_ = Layer{};
        area_ = PixelRect{};
        switch (e->element_type) {
        case ELEMENT_TYPE_STATIC_IMAGE: plan_plain(state, e->resource_id, "image", e->position); break;
        case ELEMENT_TYPE_ICON: plan_icon(state); break;
        case ELEMENT_TYPE_NEEDLE: plan_needle(state); break;
        case ELEMENT_TYPE_SPRITE: plan_sprite(state); break;
        case ELEMENT_TYPE_MOVING_IMAGE: plan_moving_image(state); break;
        default: break;  // strings and sliders: no gauge of ours has them
        }
        if (layer_.source != nullptr)
            compositor.composite(target, layer_, area_, Blend::Over);
    }

    // Looks a bitmap up and puts the module, gauge, element kind and depth in front of any error.
    // It is public because render_elements needs the background's size before there is a view to
    // draw in.
    const Bitmap& bitmap(const ElementState& state, uint32_t id, const char* role) const
    {
        const std::string where = module_ + ": gauge '" + gauge_ + "', " + element_kind_name(state.element->element_type) +
                                  " at depth " + std::to_string(state.depth) + ": ";
        const Bitmap* b = nullptr;
        try {
            b = bitmaps_(id);
        } catch (const BenchError& e) {
            throw BenchError(where + e.what());
        }
        if (b == nullptr)
            throw BenchError(where + "no bitmap " + std::to_string(id) + " (" + role + ")");
        // Makes sure that there is an index for each of the width x height pixels before a picture
        // is made from them.
        if (b->width <= 0 || b->height <= 0 || b->indices.size() < static_cast<size_t>(b->width) * b->height)
            throw BenchError(where + "bitmap " + std::to_string(id) + " is empty or cut short");
        return *b;
    }

private:
    // The bitmap's picture, lit as this layer is; made once per bitmap.
    const Surface& picture(const ElementState& state, uint32_t id, const char* role, const Bitmap*& bitmap_out)
    {
        const Bitmap& b = bitmap(state, id, role);
        bitmap_out = &b;
        // The returned reference points into this map. std::map keeps it valid when further ids
        // are added, which plan_sprite and plan_moving_image need: they hold the source's picture
        // while fetching the mask's.
        GaugePicture::BitmapPictures& p = pictures_[id];
        // The same id may now lead to another bitmap object; both the day and the night copy are
        // then dropped.
        if (p.bitmap != &b) {
            p = GaugePicture::BitmapPictures{};
            p.bitmap = &b;
            p.day = surface_from_bitmap(b, 1.0);
        }
        if (!dark_)
            return p.day;
        // The night copy is made on first use; a width of 0 marks it as not made yet.
        if (p.night.width() == 0)
            p.night = surface_from_bitmap(b, kNightLight);
        return p.night;
    }

    // The picture pixels whose centres, in gauge pixels, lie in [x0, x1) x [y0, y1).
    PixelRect area(double x0, double y0, double x1, double y1) const
    {
        // Finds the first pixel whose centre is at or past g. At scale 2 and origin 0, g = 3 gives
        // ceil(5.5) = 6, and the centre of pixel 6 lies at 3.25. Using the same rule for both ends
        // makes rectangles that share an edge meet without gap or overlap. The clamp comes before
        // the cast, so far-off values still fit an int, and a rectangle wholly outside the picture
        // gets size 0.
        auto first = [](double g, double scale, int origin, int size) {
            return static_cast<int>(std::clamp(std::ceil(g * scale - origin - 0.5), 0.0, double(size)));
        };
        const int X0 = first(x0, view_.scale_x, view_.origin_x, view_.width);
        const int X1 = first(x1, view_.scale_x, view_.origin_x, view_.width);
        const int Y0 = first(y0, view_.scale_y, view_.origin_y, view_.height);
        const int Y1 = first(y1, view_.scale_y, view_.origin_y, view_.height);
        return {X0, Y0, X1 - X0, Y1 - Y0};
    }

    void plan_plain(const ElementState& state, uint32_t id, const char* role, PIXPOINT at)
    {
        const Bitmap* b = nullptr;
        layer_.source = &picture(state, id, role, b);
        // Maps run from picture to bitmap: first to gauge pixels, then relative to the bitmap's
        // corner.
        layer_.to_source = to_gauge_.then(Affine::translation(-at.x, -at.y));
        area_ = area(at.x, at.y, at.x + b->width, at.y + b->height);
    }

    void plan_icon(const ElementState& state)
    {
        const auto* icon = reinterpret_cast<const ELEMENT_ICON*>(state.element);
        // An icon that states no images counts as having one.
        const uint32_t count = icon->num_icons == 0 ? 1 : icon->num_icons;
        if (state.icon_image < 0 || static_cast<uint32_t>(state.icon_image) >= count)
            return;
        plan_plain(state, icon->header.resource_id + static_cast<uint32_t>(state.icon_image), "icon image",
                   icon->header.position);
    }

    // The bitmap turned clockwise by the shown angle about its pivot pixel,
    // the pivot on the position pixel.
    void plan_needle(const ElementState& state)
    {
        const ELEMENT_HEADER* e = state.element;
        const double theta = state.needle_angle_deg;
        if (!std::isfinite(theta))
            return;
        const Bitmap* b = nullptr;
        layer_.source = &picture(state, e->resource_id, "needle", b);
        double s, c;
        sin_cos_deg(theta, s, c);
        const double ox = e->ofs.x + 0.5, oy = e->ofs.y + 0.5;  // the pivot pixel's centre in the needle
        const double px = e->position.x + 0.5, py = e->position.y + 0.5;  // and on the gauge
        // Undo the clockwise turn (y grows downwards on screen).
        layer_.to_source = to_gauge_.then({c, s, ox - c * px - s * py, -s, c, oy + s * px - c * py});
        layer_.filter = Filter::Bilinear;
        // The distance from the pivot to the farthest corner of the bitmap bounds the needle at
        // any angle, so a square of that half-width covers it without working out the turned
        // corners.
        double reach = 0;
        for (double cx : {0.0, double(b->width)})
            for (double cy : {0.0, double(b->height)})
                reach = std::max(reach, std::hypot(cx - ox, cy - oy));
        // One more pixel leaves room for the soft edge of bilinear sampling.
        reach += 1;
        area_ = area(px - reach, py - reach, px + reach, py + reach);
    }

    // The texture shrunk by its texture scale and turned counter-clockwise
    // about its centre, the centre on the element offset; it shows where
    // the mask (id + 1, at the element position) is not black.
    void plan_sprite(const ElementState& state)
    {
        const auto* sprite = reinterpret_cast<const ELEMENT_SPRITE*>(state.element);
        const double turn = state.value * sprite->rotation.scale;
        if (!std::isfinite(turn))
            return;
        const Bitmap* texture = nullptr;
        const Bitmap* mask = nullptr;
        layer_.source = &picture(state, sprite->header.resource_id, "texture", texture);
        // The mask must be fetched undimmed even when the texture is a night copy.
        layer_.mask = &picture_undimmed(state, sprite->header.resource_id + 1, "mask", mask);
        // A scale that is zero, negative or not finite counts as 1, which also keeps the map below
        // finite.
        auto texels_per_pixel = [](float scale) { return std::isfinite(scale) && scale > 0 ? double(scale) : 1.0; };
        const double kx = texels_per_pixel(sprite->texture_scale_x);
        const double ky = texels_per_pixel(sprite->texture_scale_y);
        double s, c;
        sin_cos_deg(turn, s, c);
        const PIXPOINT at = sprite->header.position;
        const double cx = sprite->header.ofs.x, cy = sprite->header.ofs.y;
        const double tx = texture->width / 2.0, ty = texture->height / 2.0;
        // Undo the counter-clockwise turn, then the shrinking.
        layer_.to_source = to_gauge_.then({kx * c, -kx * s, tx - kx * (c * cx - s * cy),  //
                                           ky * s, ky * c, ty - ky * (s * cx + c * cy)});
        layer_.filter = Filter::Bilinear;
        layer_.to_mask = to_gauge_.then(Affine::translation(-at.x, -at.y));
        // Nothing can show outside the mask, so its rectangle bounds the work however the texture
        // is turned.
        area_ = area(at.x, at.y, at.x + mask->width, at.y + mask->height);
    }

    // The strip (id) behind its window (id + 1, at the element position),
    // shifted by where each axis stands in its range.
    void plan_moving_image(const ElementState& state)
    {
        const auto* moving = reinterpret_cast<const ELEMENT_MOVING_IMAGE*>(state.element);
        const double fx = axis_fraction(state.value, moving->x.min_value, moving->x.max_value);
        const double fy = axis_fraction(state.value_y, moving->y.min_value, moving->y.max_value);
        if (std::isnan(fx) || std::isnan(fy))
            return;
        const Bitmap* strip = nullptr;
        const Bitmap* window = nullptr;
        layer_.source = &picture(state, moving->header.resource_id, "strip", strip);
        layer_.mask = &picture_undimmed(state, moving->header.resource_id + 1, "window", window);
        // With a strip of 300 pixels, a window of 100 and fx = 0.25 the shift is 0.25 x 200 = 50.
        // Rounding keeps the strip on whole bitmap pixels. An axis on which both have the same
        // length does not move.
        const long shift_x = std::lround(fx * (strip->width - window->width));
        const long shift_y = std::lround(fy * (strip->height - window->height));
        const PIXPOINT at = moving->header.position;
        layer_.to_source = to_gauge_.then(Affine::translation(shift_x - at.x, shift_y - at.y));
        layer_.to_mask = to_gauge_.then(Affine::translation(-at.x, -at.y));
        area_ = area(at.x, at.y, at.x + window->width, at.y + window->height);
    }

    // Masks cut by where they are not black, whatever the lighting.
    const Surface& picture_undimmed(const ElementState& state, uint32_t id, const char* role, const Bitmap*& out)
    {
        // picture() takes the lighting from dark_, so it is switched off for this one call and put
        // back for the rest of the layer. If picture() throws, draw() still sets dark_ anew for
        // the next element.
        const bool dark = dark_;
        dark_ = false;
        const Surface& p = picture(state, id, role, out);
        dark_ = dark;
        return p;
    }

    // These references are not owned: the caller's objects must outlive the planner, which is why
    // one is made for each use and not kept.
    std::map<uint32_t, GaugePicture::BitmapPictures>& pictures_;
    const BitmapLookup& bitmaps_;
    const GaugeView& view_;
    const std::string& module_;
    const std::string& gauge_;
    const Affine to_gauge_;  // picture pixels to gauge pixels
    bool dark_ = false;
    Layer layer_;
    PixelRect area_;
};

}  // namespace

void GaugePicture::draw_layers(Surface& target, const std::vector<ElementState>& elements, size_t from, size_t to,
                               const BitmapLookup& bitmaps, Compositor& compositor, const std::string& module,
                               const std::string& gauge)
{
    LayerPlanner planner(bitmaps_, bitmaps, view_, module, gauge);
    for (size_t i = from; i < to; ++i)
        planner.draw(elements[i], target, compositor);
}

bool GaugePicture::update_placeholder(const std::string& key, const std::function<Surface()>& draw)
{
    if (drawn_ && key == placeholder_key_)
        return false;
    // If draw() throws, the old picture and key are still in place and the next call with this key
    // tries again.
    picture_ = draw();
    placeholder_key_ = key;
    drawn_ = true;
    return true;
}

// Invariant: base_ holds the layers below base_depth_, and picture_ is base_ with the remaining
// layers on top. Say element 4 of 6 moves after a full drawing: layers 0 to 3 go into base_, then
// 4 and 5 onto its copy. When it moves again, base_ is ready and only those two are drawn. If
// element 2 changes later, base_ is cleared and rebuilt with layers 0 and 1.
bool GaugePicture::update(const std::vector<ElementState>& elements, const BitmapLookup& bitmaps,
                          const GaugeView& view, Compositor& compositor, const std::string& module,
                          const std::string& gauge)
{
    std::vector<ElementKey> keys;
    keys.reserve(elements.size());
    for (const ElementState& state : elements)
        keys.push_back(key_of(state));
    if (!(view == view_))
        drawn_ = false;
    size_t changed = 0;
    if (drawn_) {
        // Both ends are given, so lists of different length compare correctly: 5 keys that match
        // the first 5 of 6 old ones give a change at index 5.
        const auto [mine, theirs] = std::mismatch(keys.begin(), keys.end(), keys_.begin(), keys_.end());
        if (mine == keys.end() && theirs == keys_.end())
            return false;
        changed = static_cast<size_t>(mine - keys.begin());
    } else {
        // `changed` stays 0 on this path, so base_ remains empty and all layers go straight into
        // picture_.
        view_ = view;
        picture_ = Surface(view.width, view.height);
        base_ = Surface(view.width, view.height);
        base_depth_ = 0;
    }
    // After a throw the next call therefore starts over with new surfaces instead of trusting a
    // base_ that may hold part of the layers.
    drawn_ = false;  // until every layer is drawn (a missing bitmap throws half way)
    // Layers cannot be taken out of base_ again, so a change below its depth means clearing it and
    // starting from the background.
    if (changed < base_depth_) {
        compositor.fill(base_, base_.bounds(), 0);
        base_depth_ = 0;
    }
    draw_layers(base_, elements, base_depth_, changed, bitmaps, compositor, module, gauge);
    base_depth_ = changed;
    // Copy replaces the transparent pixels too; blending over would leave the previous needle
    // position visible.
    compositor.composite(picture_, placed_at(base_, 0, 0), picture_.bounds(), Blend::Copy);
    draw_layers(picture_, elements, changed, elements.size(), bitmaps, compositor, module, gauge);
    keys_ = std::move(keys);
    drawn_ = true;
    return true;
}

Image render_elements(const std::vector<ElementState>& elements, const BitmapLookup& bitmaps,
                      const RenderOptions& options, const std::string& module, const std::string& gauge)
{
    if (elements.empty())
        throw BenchError(module + ": gauge '" + gauge + "' has no elements to draw");
    const double s = options.scale;
    // The finite test is needed for NaN, which would pass both comparisons.
    if (!std::isfinite(s) || s < kMinRenderScale || s > kMaxRenderScale)
        throw BenchError(range_text("render scale " + limit_text(s) + " is out of range: it wants a scale",
                                    kMinRenderScale, kMaxRenderScale));
    std::map<uint32_t, GaugePicture::BitmapPictures> no_pictures;
    // Only bitmap() is called on this planner, which uses neither the view nor the pictures. The
    // temporary view lives until the end of the statement, and so does the planner that refers to
    // it.
    const Bitmap& background = LayerPlanner(no_pictures, bitmaps, GaugeView{}, module, gauge)
                                   .bitmap(elements[0], elements[0].element->resource_id, "background");
    // The size stays in double until it has been checked, so the casts to int below cannot
    // overflow. A 333 pixel side at scale 0.5 gives 166.5 and rounds to 167, while the layers
    // still use the exact scale.
    const double w = std::round(background.width * s);
    const double h = std::round(background.height * s);
    if (w < 1 || h < 1 || w * h > 16384.0 * 16384.0)
        throw BenchError("render scale " + std::to_string(s) + " gives a " + std::to_string(w) + "x" +
                         std::to_string(h) + " image");
    GaugePicture picture;
    const GaugeView view{static_cast<int>(w), static_cast<int>(h), s, s, 0, 0, options.night};
    picture.update(elements, bitmaps, view, *make_compositor(), module, gauge);
    return image_from_surface(picture.surface());
}

Image render_gauge(const Gauge& gauge, const RenderOptions& options)
{
    const Module& module = gauge.module();
    // A missing id comes back as null, so that LayerPlanner::bitmap can report it with the gauge
    // and depth.
    BitmapLookup lookup = [&module](uint32_t id) -> const Bitmap* {
        return module.has_bitmap(id) ? &module.bitmap(id) : nullptr;
    };
    return render_elements(gauge.elements(), lookup, options, module.name(), gauge.name());
}

}  // namespace gaugebench
