// A gauge's picture kept between frames. The layers below the lowest
// element that changed come from a cached composite (the base); a gauge
// whose elements all stand as they did is not drawn again.
#pragma once

#include "bench/draw/render.h"
#include "bench/draw/surface.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gaugebench {

// Which part of a scaled gauge a picture shows: `width` x `height` pixels
// of the gauge scaled by (scale_x, scale_y), from its pixel (origin_x,
// origin_y) on (a gauge partly outside its window is cut at the edge).
struct GaugeView {
    int width = 0, height = 0;
    double scale_x = 1, scale_y = 1;
    int origin_x = 0, origin_y = 0;
    bool night = false;
    bool operator==(const GaugeView&) const = default;
};

class GaugePicture {
public:
    // Brings the picture up to date with the elements (as the element pass
    // left them); returns whether it was drawn again. `module` and `gauge`
    // name the gauge in errors (a missing bitmap throws BenchError).
    bool update(const std::vector<ElementState>& elements, const BitmapLookup& bitmaps, const GaugeView& view,
                Compositor& compositor, const std::string& module, const std::string& gauge);
    // A placeholder's picture, drawn by `draw` when `key` (what it depends
    // on) differs from the last; returns whether it was drawn again.
    bool update_placeholder(const std::string& key, const std::function<Surface()>& draw);
    const Surface& surface() const { return picture_; }
    // Forgets the drawn layers, keeping the bitmaps' pictures: the next
    // update draws every layer.
    void forget() { drawn_ = false; }

    // What of an element the picture depends on; equal keys draw alike.
    struct ElementKey {
        const ELEMENT_HEADER* element = nullptr;
        uint32_t flags = 0, resource_id = 0;
        int32_t x = 0, y = 0, ofs_x = 0, ofs_y = 0;
        uint64_t value = 0, value_y = 0;  // the shown numbers' bits (NaN equals NaN)
        int32_t icon_image = 0;
        bool operator==(const ElementKey&) const = default;
    };
    // A bitmap as pictures, by day and (made when first needed) at night.
    struct BitmapPictures {
        const Bitmap* bitmap = nullptr;
        Surface day;
        Surface night;
    };

private:
    void draw_layers(Surface& target, const std::vector<ElementState>& elements, size_t from, size_t to,
                     const BitmapLookup& bitmaps, Compositor& compositor, const std::string& module,
                     const std::string& gauge);

    std::map<uint32_t, BitmapPictures> bitmaps_;
    GaugeView view_;
    Surface base_;            // layers [0, base_depth_)
    size_t base_depth_ = 0;
    Surface picture_;         // every layer
    std::vector<ElementKey> keys_;  // as last drawn
    bool drawn_ = false;
    std::string placeholder_key_;
};

}  // namespace gaugebench
