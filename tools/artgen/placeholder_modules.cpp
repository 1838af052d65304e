// Module catalogues. Each module's bitmaps are listed here by id and size.
#include "artwork.h"

#include <cmath>

namespace artgen {
namespace {

// A dark instrument case: the background that every round gauge starts from.
void paint_case(cairo_t* cr, int w, int h)
{
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.06);
    cairo_arc(cr, w / 2.0, h / 2.0, std::min(w, h) * 0.46, 0, 2 * M_PI);
    cairo_fill(cr);
}

Bitmap case_bitmap(uint32_t id, int w, int h)
{
    return Bitmap{id, w, h, 8, [w, h](cairo_t* cr) { paint_case(cr, w, h); }};
}

}  // namespace

ModuleArtwork landing_gauges_artwork() { return {"landing_gauges", {case_bitmap(17984, 404, 200)}, {}}; }
ModuleArtwork pressure_gauges_artwork() { return {"pressure_gauges", {case_bitmap(9472, 150, 183)}, {}}; }
ModuleArtwork timepiece_gauges_artwork() { return {"timepiece_gauges", {case_bitmap(4096, 220, 206)}, {}}; }

}  // namespace artgen
