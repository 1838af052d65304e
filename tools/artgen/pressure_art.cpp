// pressure_gauges: the altimeter (bezel, pressure ring, dial, index marks,
// needles, magnified pressure window) and the airspeed indicators and
// variometers. Every mark stands where the gauge's own scale or calibration
// table turns the needle, ring or strip for that value.
#include "art_common.h"

#include "frame/calibration.h"
#include "pressure/pressure_scale.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace artgen {
namespace {

namespace ps = pressure_scale;

constexpr double kC = ps::kDialCentrePx;  // dial centre (75,75)

// ---- Altimeter -------------------------------------------------------------

constexpr double kRingLabelR = 37;            // gauge pixels from the centre
constexpr double kRingTickR0 = 28, kRingTickR1 = 31.5;
// Window through the dial at 3 o'clock (or at 6 o'clock on the variant).
constexpr double kWinX = 101, kWinY = 68, kWinW = 21, kWinH = 14;

// One turn is 1000 m, 36 degrees for each 100 m, so 250 m lies 90 degrees past twelve, at 3
// o'clock.
double metre_angle(double metres) { return ps::kTwelveOClockDeg + ps::kMetreNeedleDegPerMetre * metres; }

// The ring: label p stands (p - 760) x 3 degrees clockwise of 3 o'clock, its
// baseline along the radius so that it reads level in the window.
void paint_pressure_ring(cairo_t* cr, double label_step)
{
    // The centre of the 256 by 256 texture. Radii are written in gauge pixels and multiplied by k,
    // so they can be compared directly with those in paint_ring_mask.
    const double c = 128, k = ps::kRingTextureScale;
    cairo_new_path(cr);
    cairo_arc(cr, c, c, 47 * k, 0, 2 * kPi);
    // The inner arc runs against the outer one, so the two cancel under cairo's default winding
    // rule and the middle stays open. Drawn in the same direction, the ring would fill as a solid
    // disc.
    cairo_arc_negative(cr, c, c, 26 * k, 2 * kPi, 0);
    set_colour(cr, {0.17, 0.17, 0.18});
    cairo_fill(cr);
    for (double p = ps::kRingLowMmHg; p <= ps::kRingHighMmHg + 1e-9; p += 1.0) {
        // The reference setting lies at angle 0, 3 o'clock, where the dial's window is; 770 comes
        // out 30 degrees clockwise of it.
        const double a = (p - ps::kRingReferenceMmHg) * ps::kRingDegPerMmHg;
        const bool labelled = std::fmod(p - ps::kRingLowMmHg, label_step) == 0;
        tick(cr, c, c, a, kRingTickR0 * k, (labelled ? kRingTickR1 + 1.5 : kRingTickR1) * k, labelled ? 2.4 : 1.4,
             colour::white);
        if (std::fmod(p, label_step) == 0)
            text_rotated(cr, std::to_string(static_cast<int>(p)), polar_x(c, kRingLabelR * k, a),
                         polar_y(c, kRingLabelR * k, a), 7 * k, a, colour::white, true);
    }
}

// The same 26 to 47 pixel band as the painted ring, but in gauge pixels about the dial centre, so
// there is no texture scale here. Change both together.
void paint_ring_mask(cairo_t* cr)
{
    cairo_new_path(cr);
    cairo_arc(cr, kC, kC, 47, 0, 2 * kPi);
    cairo_arc_negative(cr, kC, kC, 26, 2 * kPi, 0);
    set_colour(cr, colour::white);
    cairo_fill(cr);
}

void paint_altimeter_bezel(cairo_t* cr)
{
    case_plate(cr, 150, 183);
    metal_ring(cr, kC, kC, 73, 66);
    // The dark disc fills the opening that the dial face, of the same 66-pixel radius, is painted
    // for.
    fill_circle(cr, kC, kC, 66, colour::face_deep);
    fill_rounded_rect(cr, 55, 140, 40, 30, 5, colour::face_deep);
    knob(cr, 75, 155, 13);
    text(cr, "◄", 61, 176, 6, colour::white);
    text(cr, "►", 89, 176, 6, colour::white);
}

// The dial face: the outer scale 0-9 (hundreds of metres for the long
// needle, kilometres for the short one: both turn 36 degrees per digit), a
// window through which the ring shows.
void paint_altimeter_dial(cairo_t* cr, bool window_below)
{
    fill_circle(cr, kC, kC, 66, colour::face);
    // A tick every 20 m gives five to each digit, 7.2 degrees apart.
    for (int m = 0; m < 1000; m += 20) {
        const bool major = m % 100 == 0, half = m % 50 == 0;
        tick(cr, kC, kC, metre_angle(m), major ? 55 : half ? 59 : 61, 65.5, major ? 2.4 : 1.2, colour::white);
    }
    // Digit d stands at d x 100 m for the long needle. The short needle can share the digits
    // because it also turns 36 degrees for each of them.
    for (int d = 0; d <= 9; ++d)
        polar_text(cr, std::to_string(d), kC, kC, 48, metre_angle(d * 100.0), 11, colour::white, true);
    if (window_below) {
        // The cut is 20 pixels square, centred on the dial's vertical axis, and spans radii 26 to
        // 46, so it opens onto the ring's band.
        clear_rect(cr, kC - kWinH / 2 - 3, kC + 26, kWinH + 6, 20);
    } else {
        // The window runs from x = 101 to 122, that is from 26 to 47 pixels right of the centre,
        // exactly the band the ring occupies. It has to be cut after the face and the ticks have
        // been painted.
        clear_rect(cr, kWinX, kWinY, kWinW, kWinH);
        set_colour(cr, colour::metal);
        cairo_set_line_width(cr, 1);
        // Half a pixel outside the cut with a 1-pixel line, so the frame borders the opening
        // without covering any of it.
        cairo_rectangle(cr, kWinX - 0.5, kWinY - 0.5, kWinW + 1, kWinH + 1);
        cairo_stroke(cr);
    }
    text(cr, "мм рт. ст.", 112, 90, 5, colour::white);
}

void paint_altimeter_markings(cairo_t* cr, Rgb c)
{
    for (int d = 0; d <= 9; ++d) {
        const double a = metre_angle(d * 100.0);
        // The dots fall on the long ticks of the dial, which run from radius 55 to 65.5 at the
        // same angles.
        fill_circle(cr, polar_x(kC, 63, a), polar_y(kC, 63, a), 1.4, c);
    }
    text(cr, "ВЫСОТА", kC, 45, 7, c, true);
    text(cr, "М", kC, 54, 7, c, true);
    text(cr, "КМ", kC, 103, 8, c, true);
    fill_rect(cr, kC - 6, 109, 12, 1.2, c);
}

// The turning centre is the bitmap's left edge at row pivot_y, and the mark fills the last 8
// pixels at the right. length must therefore equal the bitmap's width, as in the 42 and 64 pixel
// entries below.
void paint_index_mark(cairo_t* cr, double length, double pivot_y, double half)
{
    triangle_mark(cr, 0, pivot_y, 0.0, length - 8, length - 0.3, half, colour::lum_yellow);
}

void paint_pressure_window_back(cairo_t* cr) { fill_rect(cr, 0, 0, 50, 50, {0.17, 0.17, 0.18}); }

// The magnified strip: setting p stands kStripPxPerMmHg pixels apart from
// 710 at the top, centred in the window when the element's value is p - 710.
void paint_pressure_strip(cairo_t* cr)
{
    fill_rect(cr, 0, 0, ps::kStripWidthPx, ps::kStripHeightPx, {0.88, 0.88, 0.84});
    const Rgb ink{0.15, 0.15, 0.16};
    // No tolerance is needed at the end, because adding 1.0 to whole numbers of this size is
    // exact.
    for (double p = ps::kRingLowMmHg; p <= ps::kRingHighMmHg; p += 1.0) {
        // the mark fills the pixel row under the window's middle and the one above
        const double y = ps::kStripWindowPx / 2 + ps::kStripPxPerMmHg * (p - ps::kRingLowMmHg);
        const bool five = std::fmod(p, 5.0) == 0;
        // Every fifth setting has a mark twice as long, 10 pixels against 5, and only those are
        // numbered.
        fill_rect(cr, 2, y - 1, five ? 10 : 5, 2, ink);
        if (five)
            text(cr, std::to_string(static_cast<int>(p)), 30, y, 13, ink, true);
    }
}

void paint_pressure_frame(cairo_t* cr)
{
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 50, 50);
    cairo_rectangle(cr, 4, 4, 42, 42);
    // Even-odd filling keeps the inner 42 by 42 square open and leaves a frame 4 pixels wide. The
    // rule is reset straight after, since it would otherwise apply to the triangles and whatever
    // follows.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    set_colour(cr, colour::metal_dark);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The two red marks point at each other along row 25, the middle of the window, where the
    // strip brings the current setting.
    triangle_mark(cr, 0, 25, 0.0, 12, 3, 3.5, colour::red);
    triangle_mark(cr, 50, 25, 180.0, 12, 3, 3.5, colour::red);
}

// ---- Airspeed indicators and variometers -----------------------------------

// A dial's calibration table as its needle turns about the dial centre.
template <size_t N>
std::vector<CalibrationRow> rows_of(const DialMark (&marks)[N])
{
    // Uses the dial centre as the pivot, so it suits only gauges whose needle turns about (75,75).
    return calibration_rows(marks, kC, kC);
}

// The dial stays 75 pixels below the top whatever the height h; a taller case only adds room
// underneath, which is where the large screw at row 158 goes.
void paint_round_bezel(cairo_t* cr, double h, bool screw_below)
{
    case_plate(cr, 150, h, !screw_below);
    metal_ring(cr, kC, kC, 73, 66);
    fill_circle(cr, kC, kC, 66, colour::face);
    if (screw_below) {
        screw(cr, kC, 158, 7);
        screw(cr, 8, 8, 4);
        screw(cr, 142, 8, 4);
    }
}

// All that paint_table_dial needs to know of one dial. Values are in the units of the calibration
// table, and the labelled ones are drawn as listed, without a check that they lie between from and
// to.
struct ScaleSpec {
    std::vector<CalibrationRow> rows;
    double from, to;
    double minor_until, minor_step, far_step;  // ticks every minor_step up to minor_until, then far_step
    std::vector<double> labelled;
    // Shortens the printed numbers: with a divisor of 10 the mark for 450 reads "45".
    double label_divisor;
};

void paint_table_dial(cairo_t* cr, const ScaleSpec& s, const std::string& unit, const std::string& name)
{
    // The step is chosen from the current value, so the spacing changes exactly at minor_until: on
    // the 800 dial the ticks go 290, 300, 320. The small tolerance keeps the last tick if the sum
    // should end a hair above s.to.
    for (double v = s.from; v <= s.to + 1e-9; v += v < s.minor_until ? s.minor_step : s.far_step)
        tick(cr, kC, kC, calibrated_angle(s.rows, v), 59, 65.5, 1.2, colour::white);
    for (double v : s.labelled) {
        const double a = calibrated_angle(s.rows, v);
        tick(cr, kC, kC, a, 54, 65.5, 2.4, colour::white);
        fill_circle(cr, polar_x(kC, 51, a), polar_y(kC, 51, a), 1.3, colour::lum_green);
        // The sign is dropped, so -20 and 20 both read "20"; on the variometer the arrows added by
        // paint_vario30_dial tell climb from descent. Rounding guards against a quotient just
        // under a whole number, which a plain cast would cut down.
        const int shown = static_cast<int>(std::lround(std::fabs(v) / s.label_divisor));
        polar_text(cr, std::to_string(shown), kC, kC, 43, a, 10, colour::white, true);
    }
    text(cr, unit, kC, 100, 7, colour::white);
    text(cr, name, kC, 52, 7, colour::white, true);
}

ScaleSpec airspeed_450()
{
    // minor_until equals the end of the scale, so the spacing is 10 all the way round.
    return {rows_of(ps::kAirspeed450Marks), 0, 450, 450, 10, 10, {50, 100, 150, 200, 250, 300, 350, 400, 450}, 10};
}

ScaleSpec airspeed_800()
{
    // Ticks every 10 and labels every 50 up to 300, then ticks every 20 and labels every 100.
    return {rows_of(ps::kAirspeed800Marks), 0, 800, 300, 10, 20,
            {50, 100, 150, 200, 250, 300, 400, 500, 600, 700, 800}, 10};
}

ScaleSpec vario_30()
{
    return {rows_of(ps::kVario30Marks), -30, 30, 10, 1, 2, {-30, -20, -10, -5, 0, 5, 10, 20}, 1};
}

// This scale is linear, so it needs no calibration table, unlike the other variometer.
double vario10_angle(double v) { return v * ps::kVario10DegPerMs + ps::kVario10ZeroDeg; }

void paint_vario10_dial(cairo_t* cr)
{
    for (double v = -10; v <= 10 + 1e-9; v += 0.5) {
        const bool whole = std::fmod(std::fabs(v), 1.0) == 0;
        // Whole values up to 5 are all numbered, beyond that only the even ones: 6, 8 and 10 have
        // numbers, 7 and 9 just a middle-length tick. The tests are exact because steps of 0.5
        // have no rounding error in binary.
        const bool labelled = whole && (std::fabs(v) <= 5 || std::fmod(v, 2.0) == 0 || std::fabs(v) == 10);
        const double a = vario10_angle(v);
        if (v == -10)
            continue;  // the same mark as +10
        tick(cr, kC, kC, a, labelled ? 54 : whole ? 57 : 60, 65.5, labelled ? 2.4 : 1.2, colour::white);
        if (labelled) {
            // Printed without a sign; the two captions below tell which half is climb and which is
            // descent.
            polar_text(cr, std::to_string(static_cast<int>(std::fabs(v))), kC, kC, 45, a, 9, colour::white, true);
            fill_circle(cr, polar_x(kC, 51, a), polar_y(kC, 51, a), 1.2, colour::lum_green);
        }
    }
    text(cr, "▲ ПОДЪЕМ", 60, 52, 6, colour::white);
    text(cr, "▼ СПУСК", 60, 100, 6, colour::white);
    text(cr, "м/с", 100, 75, 7, colour::white);
}

void paint_vario30_dial(cairo_t* cr)
{
    paint_table_dial(cr, vario_30(), "м/с", "ВАР-30");
    text(cr, "▲", 95, 60, 6, colour::white);
    text(cr, "▼", 95, 90, 6, colour::white);
}

// px and py are the pivot within the bitmap, and the needle points right from there. The green
// stripe comes last so that it lies on top of the white blade.
void paint_speed_needle(cairo_t* cr, double px, double py, double half)
{
    needle(cr, px, py, {57.5, px - 1, half, 1.0, half + 3, colour::white, colour::metal_dark});
    tick(cr, px, py, 0, 14, 50, 1.2, colour::lum_green);
}

}  // namespace

// Builds the catalogue entry by entry. Pieces that lie over one another on a gauge share its size,
// so that their painters can use the same coordinates, while turning parts have small bitmaps with
// pivots of their own.
ModuleArtwork pressure_gauges_artwork()
{
    ModuleArtwork art{"pressure_gauges", {}, {}};
    auto& out = art.bitmaps;
    // Altimeter
    out.push_back(bmp(9472, 150, 183, paint_altimeter_bezel));
    // The ring is a texture of 256 by 256, while its mask in the next entry has the gauge's 150 by
    // 183.
    out.push_back(bmp(9488, 256, 256, [](cairo_t* cr) { paint_pressure_ring(cr, ps::kRingLabelStepMmHg); }));
    out.push_back(bmp(9489, 150, 183, paint_ring_mask));
    out.push_back(bmp(9504, 150, 183, [](cairo_t* cr) { paint_altimeter_dial(cr, false); }));
    out.push_back(bmp(9520, 150, 183, [](cairo_t* cr) { paint_altimeter_markings(cr, colour::lum_yellow); }));
    out.push_back(bmp(9536, 42, 7, [](cairo_t* cr) { paint_index_mark(cr, 42, 3.5, 3.5); }));
    out.push_back(bmp(9541, 64, 6, [](cairo_t* cr) { paint_index_mark(cr, 64, 2.5, 3); }));
    out.push_back(bmp(9552, 50, 13, [](cairo_t* cr) {
        needle(cr, 15, 6.5, {34.5, 14, 4.5, 2.0, 5, colour::white, colour::metal_dark});
        tick(cr, 15, 6.5, 0, 8, 30, 2.0, colour::lum_green);
    }));
    // The long needle: pivot at x = 27, tip at 27 + 57.5 = 84.5, just inside the 85-pixel width.
    // Lengthening it means widening the bitmap as well.
    out.push_back(bmp(9557, 85, 10, [](cairo_t* cr) {
        needle(cr, 27, 5, {57.5, 26, 3, 1.0, 4.5, colour::white, colour::metal_dark});
        tick(cr, 27, 5, 0, 8, 52, 1.2, colour::lum_green);
    }));
    out.push_back(bmp(9568, 50, 50, paint_pressure_window_back));
    out.push_back(bmp(9573, ps::kStripWidthPx, ps::kStripHeightPx, paint_pressure_strip));
    // The white square is the same 42 by 42 opening at (4,4) that paint_pressure_frame leaves
    // free, so the two have to agree.
    out.push_back(bmp(9574, ps::kStripWidthPx, ps::kStripWindowPx, [](cairo_t* cr) {
        fill_rect(cr, 4, 4, 42, 42, colour::white);
    }));
    out.push_back(bmp(9584, 50, 50, paint_pressure_frame));
    // variants no gauge draws
    out.push_back(bmp(9493, 256, 256, [](cairo_t* cr) { paint_pressure_ring(cr, 10.0); }));
    out.push_back(bmp(9494, 150, 183, paint_ring_mask));
    out.push_back(bmp(9509, 150, 183, [](cairo_t* cr) { paint_altimeter_dial(cr, true); }));
    out.push_back(bmp(9525, 150, 183, [](cairo_t* cr) { paint_altimeter_markings(cr, colour::lum_green); }));

    // Airspeed indicators
    out.push_back(bmp(9632, 150, 150, [](cairo_t* cr) { paint_round_bezel(cr, 150, false); }));
    out.push_back(bmp(9637, 150, 150, [](cairo_t* cr) { paint_table_dial(cr, airspeed_450(), "км/ч", "УС-450"); }));
    out.push_back(bmp(9648, 150, 150, [](cairo_t* cr) { paint_table_dial(cr, airspeed_800(), "км/ч", "УС-800"); }));
    // The pivot row 4.5 is the middle of the 9-pixel height, so the needle is symmetrical about
    // its turning point.
    out.push_back(bmp(9653, 86, 9, [](cairo_t* cr) { paint_speed_needle(cr, 27, 4.5, 2.6); }));
    // Variometers
    out.push_back(bmp(9728, 150, 172, [](cairo_t* cr) { paint_round_bezel(cr, 172, true); }));
    out.push_back(bmp(9733, 150, 172, paint_vario10_dial));
    out.push_back(bmp(9744, 150, 172, paint_vario30_dial));
    // A thicker needle than the airspeed one, with its pivot 2 pixels further right and again in
    // the middle row, 6.5 of 13.
    out.push_back(bmp(9749, 86, 13, [](cairo_t* cr) { paint_speed_needle(cr, 29, 6.5, 3.2); }));
    return art;
}

}  // namespace artgen
