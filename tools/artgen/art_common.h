// Drawing helpers shared by the module catalogues: colours, dial marks,
// labels, knobs, levers, needles and masks. Angles are degrees clockwise from
// 3 o'clock (the needle convention: 0 = pointing right, -90 = 12 o'clock);
// lengths are pixels of the bitmap being painted.
#pragma once

#include "artwork.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Rgb {
    double r, g, b;
};

// Opaque dark areas are dark grey, never pure black: pure black is the
// host's transparent colour.
namespace colour {
constexpr Rgb face{0.13, 0.13, 0.14};       // dial faces
constexpr Rgb face_deep{0.09, 0.09, 0.10};  // wells, windows, drum gaps
constexpr Rgb panel{0.20, 0.21, 0.22};      // panel plates
constexpr Rgb case_grey{0.26, 0.27, 0.28};  // instrument cases
constexpr Rgb metal_dark{0.35, 0.36, 0.37};
constexpr Rgb metal{0.62, 0.63, 0.64};
constexpr Rgb metal_light{0.85, 0.86, 0.87};
constexpr Rgb white{0.94, 0.94, 0.90};
constexpr Rgb lum_green{0.62, 0.92, 0.45};  // luminous paint
constexpr Rgb lum_yellow{0.95, 0.88, 0.45};
constexpr Rgb red{0.85, 0.12, 0.10};
constexpr Rgb orange{0.95, 0.55, 0.10};
constexpr Rgb lamp_green{0.35, 0.95, 0.35};
constexpr Rgb lamp_amber{1.0, 0.75, 0.15};
}  // namespace colour

constexpr double kPi = 3.14159265358979323846;

double rad(double deg);
double polar_x(double cx, double r, double deg);
double polar_y(double cy, double r, double deg);

void set_colour(cairo_t* cr, Rgb c, double alpha = 1.0);
void fill_rect(cairo_t* cr, double x, double y, double w, double h, Rgb c);
void fill_rounded_rect(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb c);
void fill_circle(cairo_t* cr, double cx, double cy, double r, Rgb c);
void stroke_circle(cairo_t* cr, double cx, double cy, double r, double width, Rgb c);
// Clears a disc back to transparent (a hole through an overlay).
void clear_circle(cairo_t* cr, double cx, double cy, double r);
void clear_rect(cairo_t* cr, double x, double y, double w, double h);

// A turned metal ring between two radii, lit from the upper left.
void metal_ring(cairo_t* cr, double cx, double cy, double r_outer, double r_inner);
// A square instrument case with rounded corners and four screws.
void case_plate(cairo_t* cr, double w, double h, bool screws = true);
void screw(cairo_t* cr, double x, double y, double r);
// A fluted knob seen from the front.
void knob(cairo_t* cr, double cx, double cy, double r, Rgb body = colour::metal_dark);

// A radial mark from r0 to r1 at angle deg.
void tick(cairo_t* cr, double cx, double cy, double deg, double r0, double r1, double width, Rgb c);
// A triangle on the ring of radius r at deg, apex pointing towards the centre
// (inward) or away from it.
void triangle_mark(cairo_t* cr, double cx, double cy, double deg, double r_apex, double r_base, double half_width,
                   Rgb c);

// Text in DejaVu Sans, UTF-8 (Cyrillic included), centred on (x, y).
void text(cairo_t* cr, const std::string& s, double x, double y, double size, Rgb c, bool bold = false);
// The same, turned clockwise by deg about its centre.
void text_rotated(cairo_t* cr, const std::string& s, double x, double y, double size, double deg, Rgb c,
                  bool bold = false);
// Upright text centred on the point at radius r and angle deg.
void polar_text(cairo_t* cr, const std::string& s, double cx, double cy, double r, double deg, double size, Rgb c,
                bool bold = false);

// A needle or hand drawn pointing right from its pivot (px, py): a tapered
// blade of `length` to the right, a tail of `tail` to the left, a hub disc.
struct NeedleStyle {
    double length;
    double tail;
    double root_half_width;
    double tip_half_width;
    double hub_radius;
    Rgb blade;
    Rgb hub;
};
void needle(cairo_t* cr, double px, double py, const NeedleStyle& s);

// Toggle lever images (breakers, switches): position 0, 1, 2. Vertical
// levers go down, middle, up; horizontal levers go left, centre, right.
// `luminous` paints only the luminous tip.
void lever_vertical(cairo_t* cr, double w, double h, int position, bool luminous);
void lever_horizontal(cairo_t* cr, double w, double h, int position, bool luminous);

// A window (mask) bitmap: white where the element below shows.
void mask_fill(cairo_t* cr);

// Shorthand for a catalogue entry.
Bitmap bmp(uint32_t id, int w, int h, std::function<void(cairo_t*)> paint, int bits = 8);

}  // namespace artgen
