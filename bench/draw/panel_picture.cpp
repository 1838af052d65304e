/*
 * Turns a panel window into pixels in three steps: a background surface, a list of slots saying
 * where the gauges show and which part of each, and a picture per slot. gauge_slots() settles the
 * geometry, and update_gauge_picture() works from the slot alone, so a caller can keep slots and
 * pictures from frame to frame. render_window() runs the whole chain once with new pictures and
 * composites them in slot order. render_panel() hands the job to a PanelRenderer used for a single
 * update.
 */
#include "bench/draw/panel_picture.h"

#include "bench/draw/panel_renderer.h"
#include "bench/draw/placeholder.h"
#include "bench/draw/window_layers.h"

#include <algorithm>
#include <cmath>

namespace gaugebench {
namespace {

constexpr double kNightShade = 0.25;  // how much of a window's background shows at night
constexpr uint8_t kBareWindowGrey = 40;  // a window without a background bitmap

uint32_t shaded(uint32_t rgb, double shade)
{
    // The product is truncated, and alpha becomes FF whatever the input held: 0x282828 at 0.25
    // gives 40 * 0.25 = 10 per channel, so 0xFF0A0A0A.
    auto c = [&](int shift) { return static_cast<uint32_t>(static_cast<uint8_t>(((rgb >> shift) & 0xFF) * shade)); };
    return 0xFF000000u | (c(16) << 16) | (c(8) << 8) | c(0);
}

// A placeholder's label: its gauge, its module and why it runs no gauge,
// and its rectangle.
std::vector<std::string> placeholder_label(const PlacedGauge& g)
{
    return {g.name, g.module + (g.module_loaded ? " has no such gauge" : " (not loaded)"),
            std::to_string(g.x) + ", " + std::to_string(g.y) + ", " + std::to_string(g.width) + " x " +
                std::to_string(g.height)};
}

}  // namespace

Surface window_background(const PanelWindow& window, bool night)
{
    return window_background(window, night, window.width_px, window.height_px,
                             PixelRect{0, 0, window.width_px, window.height_px});
}

Surface window_background(const PanelWindow& window, bool night, int width, int height, PixelRect part)
{
    // Clipping first keeps x below width and y below height in the loop below, so sampling stays
    // inside the bitmap.
    part = intersect(part, PixelRect{0, 0, width, height});
    if (!window.missing_background.empty())
        return placeholder_picture({window.config.title, window.missing_background + " (not found)"}, width, height,
                                   part, night);
    Surface surface(std::max(0, part.width), std::max(0, part.height));
    const double shade = night ? kNightShade : 1.0;
    uint32_t* out = surface.data();
    if (!window.background) {
        std::fill_n(out, static_cast<size_t>(surface.width()) * surface.height(),
                    shaded(kBareWindowGrey * 0x010101u, shade));
        return surface;
    }
    // Takes the nearest bitmap pixel: a bitmap 1000 wide shown 500 wide reads column 3 * 1000 /
    // 500 = 6 for x = 3. The product is 64-bit because it could overflow an int.
    const ArgbImage& bg = *window.background;
    for (int y = part.y; y < part.y + surface.height(); ++y)
        for (int x = part.x; x < part.x + surface.width(); ++x)
            *out++ = shaded(bg.at(static_cast<int>(static_cast<int64_t>(x) * bg.width / width),
                                  static_cast<int>(static_cast<int64_t>(y) * bg.height / height)),
                            shade);
    return surface;
}

// Rounds edges, not sizes; callers get a size by subtracting two rounded edges. At scale 1.5 with
// no offset, a gauge over 1..2 covers pixels 2..3 and its neighbour over 2..3 covers 3..5, without
// gap or overlap. A width rounded by itself (1.5 to 2) would run into the neighbour.
int SlotPlacement::at_x(int window_x) const { return static_cast<int>(std::lround((x + window_x) * scale)); }
int SlotPlacement::at_y(int window_y) const { return static_cast<int>(std::lround((y + window_y) * scale)); }

std::vector<GaugeSlot> gauge_slots(const PanelWindow& window, bool night, const SlotPlacement& at)
{
    std::vector<GaugeSlot> slots;
    const PixelRect window_rect{at.at_x(0), at.at_y(0), at.at_x(window.width_px) - at.at_x(0),
                                at.at_y(window.height_px) - at.at_y(0)};
    // An empty clip means no clip at all, so a caller whose own clip came out empty has to skip
    // the call.
    const PixelRect inside = at.clip.empty() ? window_rect : intersect(window_rect, at.clip);
    for (const PlacedGauge& g : window.gauges) {
        const PanelBox box = Panel::box_in_window(window, g);
        const PixelRect whole{at.at_x(box.x), at.at_y(box.y), at.at_x(box.x + box.width) - at.at_x(box.x),
                              at.at_y(box.y + box.height) - at.at_y(box.y)};
        const PixelRect shown = intersect(whole, inside);
        if (shown.empty())
            continue;
        if (g.placeholder()) {
            // The scale is 1 because a placeholder is drawn directly at its final size; at.scale
            // is already in `whole`.
            GaugeView view{shown.width, shown.height, 1, 1, shown.x - whole.x, shown.y - whole.y, night};
            GaugeSlot slot{nullptr, shown, view, placeholder_label(g), whole.width, whole.height};
            slots.push_back(std::move(slot));
            continue;
        }
        const int bw = g.gauge->width_px(), bh = g.gauge->height_px();
        // Keeps a zero size out of the divisions below.
        if (bw <= 0 || bh <= 0)
            continue;
        // One scale for both axes when it gives the placed size to within a
        // pixel (a height that follows the aspect is rounded): the gauge
        // keeps its shape and the extra pixel is cut. A placement of another
        // shape stretches each axis to it.
        double sx = static_cast<double>(box.width) / bw, sy = static_cast<double>(box.height) / bh;
        // A 100 x 75 gauge placed at 133 x 100 has scales 1.33 and 1.3333; the larger gives 133.33
        // x 100, within the limit, so both axes take it. A 100 x 100 gauge placed at 200 x 100
        // would become 200 high, so it keeps 2 and 1.
        const double s = std::max(sx, sy);
        if (bw * s < box.width + 1.5 && bh * s < box.height + 1.5)
            sx = sy = s;
        // Applied after the choice above, so that whether a gauge keeps its shape does not depend
        // on the zoom.
        sx *= at.scale;
        sy *= at.scale;
        GaugeView view{shown.width, shown.height, sx, sy, shown.x - whole.x, shown.y - whole.y, night};
        slots.push_back({g.gauge, shown, view, {}, whole.width, whole.height});
    }
    return slots;
}

bool update_gauge_picture(GaugePicture& picture, const GaugeSlot& slot, Compositor& compositor)
{
    if (slot.gauge == nullptr) {
        const GaugeView& v = slot.view;
        // The key has to hold whatever the drawing lambda below reads (whole size, part, night,
        // label); a value left out could change without the picture being drawn again.
        std::string key = std::to_string(slot.whole_width) + "x" + std::to_string(slot.whole_height) + " " +
                          std::to_string(v.origin_x) + "," + std::to_string(v.origin_y) + " " +
                          std::to_string(v.width) + "x" + std::to_string(v.height) + (v.night ? " night" : "");
        for (const std::string& line : slot.label)
            key += "\n" + line;
        return picture.update_placeholder(key, [&] {
            return placeholder_picture(slot.label, slot.whole_width, slot.whole_height,
                                       PixelRect{v.origin_x, v.origin_y, v.width, v.height}, v.night);
        });
    }
    const Module& module = slot.gauge->module();
    BitmapLookup lookup = [&module](uint32_t id) -> const Bitmap* {
        return module.has_bitmap(id) ? &module.bitmap(id) : nullptr;
    };
    return picture.update(slot.gauge->elements(), lookup, slot.view, compositor, module.name(), slot.gauge->name());
}

Image render_window(const PanelWindow& window, const RenderOptions& options)
{
    const std::unique_ptr<Compositor> compositor = make_compositor();
    Surface surface = window_background(window, options.night);
    for (const GaugeSlot& slot : gauge_slots(window, options.night)) {
        GaugePicture picture;
        update_gauge_picture(picture, slot, *compositor);
        compositor->composite(surface, placed_at(picture.surface(), slot.rect.x, slot.rect.y),
                              slot.rect, Blend::Over);
    }
    return image_from_surface(surface);
}

Image render_panel(const Panel& panel, const Bench& bench, const RenderOptions& options)
{
    PanelRenderer renderer;
    renderer.update(panel, bench, options);
    return renderer.image();
}

}  // namespace gaugebench
