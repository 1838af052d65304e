// panel_link: the Link gauge's lamp, unlit in its bezel, and its two lit
// images (amber: waiting for a bench; green: sending).
#include "art_common.h"

#include "link/link_lamp.h"

namespace artgen {
namespace {

constexpr double kCentre = link_lamp::kSizePx / 2.0;
constexpr double kLensRadius = 5.0;

void paint_unlit_lamp(cairo_t* cr)
{
    metal_ring(cr, kCentre, kCentre, kCentre - 0.5, kLensRadius);
    fill_circle(cr, kCentre, kCentre, kLensRadius, colour::face_deep);
    fill_circle(cr, kCentre - 1.5, kCentre - 1.5, 1.2, colour::metal_dark);  // the lens' glint
}

void paint_lit_lens(cairo_t* cr, Rgb glow)
{
    fill_circle(cr, kCentre, kCentre, kLensRadius, glow);
    fill_circle(cr, kCentre - 1.5, kCentre - 1.5, 1.5, colour::white);
}

}  // namespace

ModuleArtwork panel_link_artwork()
{
    ModuleArtwork art{"panel_link", {}, {}};
    const int size = link_lamp::kSizePx;
    art.bitmaps.push_back(bmp(link_lamp::kOffBitmap, size, size, paint_unlit_lamp));
    art.bitmaps.push_back(bmp(link_lamp::kLitBitmaps, size, size,
                              [](cairo_t* cr) { paint_lit_lens(cr, colour::lamp_amber); }));
    art.bitmaps.push_back(bmp(link_lamp::kLitBitmaps + 1, size, size,
                              [](cairo_t* cr) { paint_lit_lens(cr, colour::lamp_green); }));
    return art;
}

}  // namespace artgen
