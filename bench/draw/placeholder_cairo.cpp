// Placeholders natively: the label set in type with cairo, over the box.
#include "bench/draw/placeholder.h"
#include "bench/draw/placeholder_box.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

namespace gaugebench {

Surface placeholder_picture(const std::vector<std::string>& lines, int width, int height, const PixelRect& part,
                            bool night)
{
    Surface surface = placeholder_box(width, height, part, night);
    // cairo's ARGB32 is this Surface's layout: premultiplied words, native order.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> target(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(surface.data()), CAIRO_FORMAT_ARGB32,
                                            surface.width(), surface.height(), surface.width() * 4),
        cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> holder(cairo_create(target.get()), cairo_destroy);
    cairo_t* cr = holder.get();
    cairo_translate(cr, -part.x, -part.y);
    cairo_rectangle(cr, 3, 3, std::max(0, width - 6), std::max(0, height - 6));
    cairo_clip(cr);
    const uint32_t text = placeholder_colour(kPlaceholderText, night);
    cairo_set_source_rgb(cr, ((text >> 16) & 0xFF) / 255.0, ((text >> 8) & 0xFF) / 255.0, (text & 0xFF) / 255.0);
    // Type that fits the box: 11 px, smaller in a small box, at least 7;
    // lines too wide for it broken, and cut where a word alone is.
    const double size = std::clamp(std::min(width / 9.0, height / (lines.size() * 1.3 + 0.5)), 7.0, 11.0);
    cairo_set_font_size(cr, size);
    auto weight = [&](bool bold) {
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    };
    auto text_width = [&](const std::string& text) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.c_str(), &extents);
        return extents.x_advance;
    };
    const double room = width - 2.0 * kPlaceholderTextInset;
    double y = 4 + size;
    for (size_t i = 0; i < lines.size(); ++i) {
        weight(i == 0);
        for (const std::string& line : lines_that_fit({lines[i]}, room, text_width)) {
            cairo_move_to(cr, kPlaceholderTextInset, y);
            cairo_show_text(cr, line.c_str());
            y += size * 1.3;
        }
    }
    cairo_surface_flush(target.get());
    return surface;
}

}  // namespace gaugebench
