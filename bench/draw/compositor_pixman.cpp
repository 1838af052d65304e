// The compositor on pixman: each layer is one pixman_image_composite32()
// with the source's (and mask's) transform and filter set on it.
#include "bench/draw/surface.h"

#include <pixman.h>

namespace gaugebench {
namespace {

pixman_image_t* image_of(const Surface& surface)
{
    if (!surface.handle) {
        pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, surface.width(), surface.height(),
                                                         const_cast<uint32_t*>(surface.data()), surface.width() * 4);
        if (image == nullptr)
            return nullptr;
        surface.handle = std::shared_ptr<void>(image, [](void* p) { pixman_image_unref(static_cast<pixman_image_t*>(p)); });
    }
    return static_cast<pixman_image_t*>(surface.handle.get());
}

// Sets the map from target to source on `image`. A whole-pixel shift
// becomes an offset (so pixman takes its untransformed fast paths);
// anything else a transform. Returns false when the map does not fit
// pixman's 16.16 numbers (nothing is drawn then).
bool place(pixman_image_t* image, const Affine& m, Filter filter, int x, int y, int& source_x, int& source_y)
{
    pixman_image_set_filter(image, filter == Filter::Bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
    if (m.is_whole_translation()) {
        pixman_image_set_transform(image, nullptr);
        source_x = x + static_cast<int>(m.x0);
        source_y = y + static_cast<int>(m.y0);
        return true;
    }
    // pixman's nearest sample takes the pixel holding (u - e, v - e), one
    // step of 1/65536 back; shifting by that step takes the pixel holding
    // (u, v), as the plain compositor does, also where a point falls on a
    // pixel's edge.
    const double nudge = filter == Filter::Nearest ? pixman_fixed_to_double(pixman_fixed_e) : 0.0;
    pixman_f_transform f = {{{m.xx, m.xy, m.x0 + nudge}, {m.yx, m.yy, m.y0 + nudge}, {0, 0, 1}}};
    pixman_transform t;
    if (!pixman_transform_from_pixman_f_transform(&t, &f))
        return false;
    pixman_image_set_transform(image, &t);
    source_x = x;
    source_y = y;
    return true;
}

class PixmanCompositor final : public Compositor {
public:
    void composite(Surface& target, const Layer& layer, PixelRect area, Blend blend) override
    {
        area = intersect(area, target.bounds());
        if (area.empty() || layer.source == nullptr || layer.source->width() == 0 || layer.source->height() == 0)
            return;
        pixman_image_t* destination = image_of(target);
        pixman_image_t* source = image_of(*layer.source);
        if (destination == nullptr || source == nullptr)
            return;
        int sx = 0, sy = 0, mx = 0, my = 0;
        if (!place(source, layer.to_source, layer.filter, area.x, area.y, sx, sy))
            return;
        pixman_image_t* mask = nullptr;
        if (layer.mask != nullptr) {
            if (layer.mask->width() == 0 || layer.mask->height() == 0)
                return;
            mask = image_of(*layer.mask);
            if (mask == nullptr || !place(mask, layer.to_mask, Filter::Nearest, area.x, area.y, mx, my))
                return;
        }
        pixman_image_composite32(blend == Blend::Copy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, source, mask, destination, sx,
                                 sy, mx, my, area.x, area.y, area.width, area.height);
    }

    void fill(Surface& target, PixelRect area, uint32_t argb) override
    {
        area = intersect(area, target.bounds());
        if (area.empty())
            return;
        pixman_fill(target.data(), target.width(), 32, area.x, area.y, area.width, area.height, argb);
    }
};

}  // namespace

std::unique_ptr<Compositor> make_compositor() { return std::make_unique<PixmanCompositor>(); }

}  // namespace gaugebench
