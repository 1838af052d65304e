/*
 * Paints the parts of the instrument artwork with cairo: plates, rings, screws, knobs, dial marks,
 * text, needles and levers. The larger shapes are put together from the small fill, stroke and
 * polar helpers, and all of them paint straight onto the caller's context, so later paint covers
 * earlier. Source colour, line width and line cap stay changed after most calls; the clearing and
 * text helpers restore the state they found.
 */
#include "art_common.h"

#include <cmath>

namespace artgen {

double rad(double deg) { return deg * kPi / 180.0; }
double polar_x(double cx, double r, double deg) { return cx + r * std::cos(rad(deg)); }
// Cairo's y axis points down, which is why growing angles turn clockwise: cy 50, r 40 and -90
// degrees give y 10, above the centre.
double polar_y(double cy, double r, double deg) { return cy + r * std::sin(rad(deg)); }

void set_colour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void fill_rect(cairo_t* cr, double x, double y, double w, double h, Rgb c)
{
    set_colour(cr, c);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void fill_rounded_rect(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb c)
{
    // Without a new sub-path the first arc would be joined by a line to any leftover current
    // point. The four quarter arcs run clockwise from the top right, and cairo_arc adds the
    // straight edges between them. The radius must not exceed half the shorter side, or the
    // corners overlap.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, kPi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    set_colour(cr, c);
    cairo_fill(cr);
}

void fill_circle(cairo_t* cr, double cx, double cy, double r, Rgb c)
{
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    set_colour(cr, c);
    cairo_fill(cr);
}

void stroke_circle(cairo_t* cr, double cx, double cy, double r, double width, Rgb c)
{
    // The stroke is centred on r: radius 20 with width 2 covers 19 to 21.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    set_colour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void clear_circle(cairo_t* cr, double cx, double cy, double r)
{
    // The operator is part of the saved state; left at CLEAR, it would make all later painting
    // erase instead.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
}

void clear_rect(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
}

void metal_ring(cairo_t* cr, double cx, double cy, double r_outer, double r_inner)
{
    // The gradient runs along the diagonal of the ring's bounding square, light at the upper left
    // and dark at the lower right.
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - r_outer, cy - r_outer, cx + r_outer, cy + r_outer);
    cairo_pattern_add_color_stop_rgb(p, 0.0, 0.70, 0.71, 0.72);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.40, 0.41, 0.42);
    cairo_pattern_add_color_stop_rgb(p, 1.0, 0.22, 0.22, 0.23);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r_outer, 0, 2 * kPi);
    // The inner circle runs the opposite way, so under cairo's default winding rule the two cancel
    // and the middle stays unpainted. Drawn in the same direction, it would leave a full disc.
    cairo_arc_negative(cr, cx, cy, r_inner, 2 * kPi, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this releases only the local one.
    cairo_pattern_destroy(p);
    // a dark chamfer on the inner edge
    stroke_circle(cr, cx, cy, r_inner + 0.5, 1.0, {0.16, 0.16, 0.17});
}

void screw(cairo_t* cr, double x, double y, double r)
{
    fill_circle(cr, x, y, r, colour::metal);
    // Half the line width is taken off the radius, so the rim's outer edge lands on r exactly.
    stroke_circle(cr, x, y, r - 0.3, 0.6, colour::metal_dark);
    // The slot is at least one pixel wide: radius 2 would give 0.7 and is raised to 1.0.
    cairo_set_line_width(cr, std::max(1.0, r * 0.35));
    set_colour(cr, colour::metal_dark);
    cairo_move_to(cr, x - r * 0.7, y - r * 0.3);
    cairo_line_to(cr, x + r * 0.7, y + r * 0.3);
    cairo_stroke(cr);
}

void case_plate(cairo_t* cr, double w, double h, bool screws)
{
    fill_rounded_rect(cr, 0, 0, w, h, std::min(w, h) * 0.08, colour::case_grey);
    // The inset of 1.5 leaves the case colour showing as a thin rim around the plate.
    fill_rounded_rect(cr, 1.5, 1.5, w - 3, h - 3, std::min(w, h) * 0.07, colour::panel);
    if (screws) {
        // On a 100 x 100 plate s is 7.5, so the screws have radius 6 and sit 9.5 in from the
        // edges, clear of the rim.
        const double s = std::min(w, h) * 0.075;
        screw(cr, s + 2, s + 2, s * 0.8);
        screw(cr, w - s - 2, s + 2, s * 0.8);
        screw(cr, s + 2, h - s - 2, s * 0.8);
        screw(cr, w - s - 2, h - s - 2, s * 0.8);
    }
}

void knob(cairo_t* cr, double cx, double cy, double r, Rgb body)
{
    fill_circle(cr, cx, cy, r, {body.r * 0.6, body.g * 0.6, body.b * 0.6});
    // The number of flutes grows with the knob: radius 10 gives 16, spaced 22.5 degrees apart,
    // while radius 5 would give 8 and is raised to 12.
    const int flutes = std::max(12, static_cast<int>(r * 1.6));
    for (int i = 0; i < flutes; ++i) {
        double a = 360.0 * i / flutes;
        // Cairo clamps colour parts above 1, so a light body needs no limit here.
        tick(cr, cx, cy, a, r * 0.72, r - 0.3, std::max(0.8, r * 0.09), {body.r * 1.3, body.g * 1.3, body.b * 1.3});
    }
    // The inner circle is shifted up and left to place the highlight there. The face is painted
    // after the flutes and reaches out to 0.72 r, where they begin.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r * 0.75);
    cairo_pattern_add_color_stop_rgb(p, 0, std::min(1.0, body.r * 1.8), std::min(1.0, body.g * 1.8),
                                     std::min(1.0, body.b * 1.8));
    cairo_pattern_add_color_stop_rgb(p, 1, body.r, body.g, body.b);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void tick(cairo_t* cr, double cx, double cy, double deg, double r0, double r1, double width, Rgb c)
{
    set_colour(cr, c);
    cairo_set_line_width(cr, width);
    // Butt caps end the mark exactly at r0 and r1, and undo the round cap that the lever functions
    // leave set.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, polar_x(cx, r0, deg), polar_y(cy, r0, deg));
    cairo_line_to(cr, polar_x(cx, r1, deg), polar_y(cy, r1, deg));
    cairo_stroke(cr);
}

void triangle_mark(cairo_t* cr, double cx, double cy, double deg, double r_apex, double r_base, double half_width,
                   Rgb c)
{
    // The base corners lie half_width to either side of the base's midpoint, at right angles to
    // the radius; the negative radius gives the opposite corner. With centre (0, 0), deg 0, r_base
    // 50 and half_width 3 they are (50, 3) and (50, -3). The apex points inward when r_apex is
    // less than r_base.
    const double perp = deg + 90.0;
    const double bx = polar_x(cx, r_base, deg), by = polar_y(cy, r_base, deg);
    cairo_move_to(cr, polar_x(cx, r_apex, deg), polar_y(cy, r_apex, deg));
    cairo_line_to(cr, polar_x(bx, half_width, perp), polar_y(by, half_width, perp));
    cairo_line_to(cr, polar_x(bx, -half_width, perp), polar_y(by, -half_width, perp));
    cairo_close_path(cr);
    set_colour(cr, c);
    cairo_fill(cr);
}

namespace {

void select_font(cairo_t* cr, double size, bool bold)
{
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    // Grey antialiasing avoids coloured fringes, and with hinting off glyphs and their measures
    // are not snapped to whole pixels, which keeps small and rotated text centred. The context
    // copies the options, so they can be destroyed here.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace

void text_rotated(cairo_t* cr, const std::string& s, double x, double y, double size, double deg, Rgb c, bool bold)
{
    cairo_save(cr);
    select_font(cr, size, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rad(deg));
    // This centres the ink box, not the advance width or the baseline. With x_bearing 1, width 20,
    // y_bearing -8 and height 8 the text starts at (-11, 4), and its ink spans -10 to 10 by -4 to
    // 4. Strings with descenders therefore get a different baseline from those without.
    cairo_move_to(cr, -e.x_bearing - e.width / 2, -e.y_bearing - e.height / 2);
    set_colour(cr, c);
    cairo_show_text(cr, s.c_str());
    cairo_restore(cr);
    // Showing text leaves a current point, and cairo_restore does not restore the path; a
    // following arc would be joined to it by a line.
    cairo_new_path(cr);
}

void text(cairo_t* cr, const std::string& s, double x, double y, double size, Rgb c, bool bold)
{
    text_rotated(cr, s, x, y, size, 0.0, c, bold);
}

void polar_text(cairo_t* cr, const std::string& s, double cx, double cy, double r, double deg, double size, Rgb c,
                bool bold)
{
    text(cr, s, polar_x(cx, r, deg), polar_y(cy, r, deg), size, c, bold);
}

void needle(cairo_t* cr, double px, double py, const NeedleStyle& s)
{
    cairo_new_path(cr);
    // The outline is widest at the pivot and narrows to 0.8 of that at the tail. With length 40
    // and tip_half_width 1, the blade is 1 to each side at px + 38 and comes to a point at px +
    // 40.
    cairo_move_to(cr, px - s.tail, py - s.root_half_width * 0.8);
    cairo_line_to(cr, px, py - s.root_half_width);
    cairo_line_to(cr, px + s.length - s.tip_half_width * 2, py - s.tip_half_width);
    cairo_line_to(cr, px + s.length, py);
    cairo_line_to(cr, px + s.length - s.tip_half_width * 2, py + s.tip_half_width);
    cairo_line_to(cr, px, py + s.root_half_width);
    cairo_line_to(cr, px - s.tail, py + s.root_half_width * 0.8);
    cairo_close_path(cr);
    set_colour(cr, s.blade);
    cairo_fill(cr);
    // A hub radius of zero leaves the bare blade.
    if (s.hub_radius > 0) {
        fill_circle(cr, px, py, s.hub_radius, s.hub);
        fill_circle(cr, px, py, s.hub_radius * 0.35, colour::metal_dark);
    }
}

void lever_vertical(cairo_t* cr, double w, double h, int position, bool luminous)
{
    // The lever pivots at the plate's middle; its knob sits near the top
    // (up), in the middle or near the bottom (down).
    const double cx = w / 2, cy = h / 2;
    // Any position other than 1 or 2 counts as down. For h 40 the tip is at 5, 20 or 35.
    const double tip_y = position == 2 ? 5.0 : position == 1 ? cy : h - 5.0;
    if (!luminous) {
        set_colour(cr, colour::metal_light);
        cairo_set_line_width(cr, 3.0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, tip_y);
        cairo_stroke(cr);
        fill_circle(cr, cx, cy, 3.5, colour::metal_dark);
        fill_circle(cr, cx, tip_y, 4.5, colour::metal);
        fill_circle(cr, cx - 1, tip_y - 1, 2.0, colour::metal_light);
    } else {
        // The dot uses the same tip position as the ordinary image, so the two line up when
        // overlaid.
        fill_circle(cr, cx, tip_y, 2.0, colour::lum_green);
    }
}

void lever_horizontal(cairo_t* cr, double w, double h, int position, bool luminous)
{
    const double cx = w / 2, cy = h / 2;
    // Any position other than 0 or 1 counts as right.
    const double tip_x = position == 0 ? 5.0 : position == 1 ? cx : w - 5.0;
    if (!luminous) {
        fill_rounded_rect(cr, cx - 8, cy - 4, 16, 8, 3, colour::metal_dark);
        set_colour(cr, colour::metal_light);
        cairo_set_line_width(cr, 3.0);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, tip_x, cy);
        cairo_stroke(cr);
        fill_circle(cr, tip_x, cy, 4.5, colour::metal);
        fill_circle(cr, tip_x - 1, cy - 1, 2.0, colour::metal_light);
    } else {
        fill_circle(cr, tip_x, cy, 2.0, colour::lum_green);
    }
}

void mask_fill(cairo_t* cr)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
}

// The painter is only stored, not run, so anything it captures by reference must outlive the
// entry.
Bitmap bmp(uint32_t id, int w, int h, std::function<void(cairo_t*)> paint, int bits)
{
    return Bitmap{id, w, h, bits, std::move(paint)};
}

}  // namespace artgen
