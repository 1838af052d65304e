// panel_gauges: the radio altimeter (indicator, warning knob, lamp) and the
// COM radio's control head. The indicator's marks stand where its needle's
// calibration table points for each height; the knob's labels where the
// knob's angle puts it for each position; the drum digits where the drum
// value brings each digit into its window.
#include "art_common.h"
#include "panel_art.h"

#include "com_radio/com_radio_scale.h"
#include "frame/calibration.h"
#include "radio_altimeter/radio_altimeter_scale.h"

#include <cmath>
#include <string>

namespace artgen {
namespace {

// The indicator's marks stand where its needle's calibration table turns
// the needle for each height.
double rv_angle(double value)
{
    namespace scale = radio_altimeter_scale;
    // Built on the first call and then reused, since this function runs for every tick, label and
    // dot on the dial.
    static const std::vector<CalibrationRow> rows =
        calibration_rows(scale::kDialMarks, scale::kNeedlePivotX, scale::kNeedlePivotY);
    return calibrated_angle(rows, value);
}

constexpr double kRvC = 75;

// Holds the case and the name only. The scale is painted by paint_rv_scale into a bitmap of the
// same size, so both share the centre kRvC.
void paint_rv_face(cairo_t* cr)
{
    case_plate(cr, 150, 150);
    metal_ring(cr, kRvC, kRvC, 72, 67);
    fill_circle(cr, kRvC, kRvC, 67, colour::face);
    text(cr, "РВ", kRvC, 104, 9, colour::white, true);
}

void paint_rv_scale(cairo_t* cr)
{
    const double cx = kRvC, cy = kRvC;
    const Rgb c = colour::white;
    // minor marks every 5 up to 100, every 25 to 300, every 50 to 600
    for (double v = 0; v <= 600; v += v < 100 ? 5 : v < 300 ? 25 : 50) {
        // Decides which ticks are long: multiples of 10 below 100 and multiples of 50 from there
        // on. So 15 is short and 20 long, 125 short and 150 long. The comparison with zero is
        // exact because every step is a whole number.
        const bool row = std::fmod(v, v < 100 ? 10.0 : 50.0) == 0 || v == 100;
        tick(cr, cx, cy, rv_angle(v), row ? 55 : 59, 65, row ? 2.0 : 1.0, c);
    }
    for (int v : {0, 20, 40, 60, 80, 100, 150, 200, 250, 300, 400, 500, 600}) {
        // Three-digit labels are set smaller and 2 pixels nearer the centre, so that they keep
        // clear of the long ticks, which begin at radius 55.
        polar_text(cr, std::to_string(v), cx, cy, v >= 100 ? 44 : 46, rv_angle(v), v >= 100 ? 8 : 9, c, true);
        const double a = rv_angle(v);
        // The green dot lies on the tick itself, between radii 55 and 65, and therefore has to be
        // painted after the loop above.
        fill_circle(cr, polar_x(cx, 62, a), polar_y(cy, 62, a), 1.3, colour::lum_green);
    }
    // the rest mark below zero
    triangle_mark(cr, cx, cy, rv_angle(radio_altimeter_scale::kHeightMin), 58, 65, 2.5, colour::red);
    text(cr, "H, м", cx, 118, 8, c);
}

void paint_rv_needle(cairo_t* cr, bool luminous)
{
    // Both needle bitmaps use this pivot and point right at angle 0, so the luminous stripe falls
    // on the white needle when both are turned alike.
    const double px = radio_altimeter_scale::kNeedleBitmapPivotX, py = radio_altimeter_scale::kNeedleBitmapPivotY;
    if (!luminous) {
        // Painted first, so that the needle lies over the counterweight.
        fill_circle(cr, px - 17, py, 6, colour::metal_dark);  // counterweight
        needle(cr, px, py, {58, 18, 2.6, 1.2, 10, colour::white, colour::metal_dark});
    } else {
        tick(cr, px, py, 0, 16, 52, 1.4, colour::lum_green);
    }
}

void paint_knob_plate(cairo_t* cr)
{
    case_plate(cr, 150, 150);
    fill_circle(cr, radio_altimeter_scale::kKnobPivotX, radio_altimeter_scale::kKnobPivotY, 40, colour::face_deep);
    text(cr, "ОПАСНАЯ ВЫСОТА", 75, 138, 7, colour::white);
}

// Turns a position index into a dial angle in two linear steps, index to setting and setting to
// angle. Labels placed with it follow the knob constants when those change.
double knob_angle(int position)
{
    const int setting = radio_altimeter_scale::kKnobSettingMin + radio_altimeter_scale::kKnobSettingStep * position;
    return setting * radio_altimeter_scale::kKnobAnglePerSetting + radio_altimeter_scale::kKnobAngleOffset;
}

void paint_knob_labels(cairo_t* cr)
{
    const double cx = radio_altimeter_scale::kKnobPivotX, cy = radio_altimeter_scale::kKnobPivotY;
    // kKnobMarks must hold at least nine entries, one for each position from 0 to 8.
    for (int i = 0; i < 9; ++i) {
        const int mark = radio_altimeter_scale::kKnobMarks[i];
        // -1 and 0 are codes for the two worded positions; any other mark is printed as its
        // number.
        const std::string label = mark == -1 ? "ВЫКЛ" : mark == 0 ? "КОНТР" : std::to_string(mark);
        const double a = knob_angle(i);
        tick(cr, cx, cy, a, 42, 48, 1.8, colour::lum_yellow);
        // The words are longer than the numbers, so they are set smaller (7 against 9) and 3
        // pixels further out.
        polar_text(cr, label, cx, cy, mark <= 0 ? 60 : 57, a, mark <= 0 ? 7 : 9, colour::lum_yellow, true);
    }
}

void paint_rv_knob(cairo_t* cr, bool luminous)
{
    const double px = radio_altimeter_scale::kKnobBitmapPivotX, py = radio_altimeter_scale::kKnobBitmapPivotY;
    // The luminous bitmap carries the stripe alone, hence the early return before any of the body
    // is painted.
    if (luminous) {
        tick(cr, px, py, 0, 12, 44, 1.6, colour::lum_yellow);
        return;
    }
    // a pointer knob: round body with a tapered arm to the right
    cairo_move_to(cr, px, py - 9);
    cairo_line_to(cr, 84, py - 2);
    cairo_line_to(cr, 84, py + 2);
    cairo_line_to(cr, px, py + 9);
    cairo_close_path(cr);
    set_colour(cr, colour::metal_dark);
    cairo_fill(cr);
    // The round body goes over the wide root of the arm, and the white line goes over both, so the
    // three must stay in this order.
    knob(cr, px, py, 26);
    tick(cr, px, py, 0, 10, 81, 1.6, colour::white);
}

void paint_lamp_plate(cairo_t* cr)
{
    fill_rounded_rect(cr, 0, 0, 60, 64, 5, colour::panel);
    fill_circle(cr, 28, 39.5, 19, colour::metal);
    fill_circle(cr, 28, 39.5, 16.5, {0.35, 0.24, 0.08});
    fill_circle(cr, 23, 34, 3, {0.50, 0.40, 0.22});
    text(cr, "ОПАСН.", 30, 7, 7, colour::white, true);
    text(cr, "ВЫСОТА", 30, 15, 7, colour::white, true);
}

// Paints only the glowing lens, with the same centre and 16.5-pixel radius as the dark lens in
// paint_lamp_plate, so that it covers that lens and leaves the metal rim alone.
void paint_lamp_lit(cairo_t* cr)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(24, 35, 1, 28, 39.5, 16.5);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 1.0, 0.85);
    // Amber is reached at 45 per cent of the way out; inside that the colour runs up to near
    // white, outside it darkens towards the edge.
    cairo_pattern_add_color_stop_rgb(p, 0.45, colour::lamp_amber.r, colour::lamp_amber.g, colour::lamp_amber.b);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.45, 0.05);
    cairo_new_path(cr);
    cairo_arc(cr, 28, 39.5, 16.5, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// ---- COM radio -------------------------------------------------------------

namespace cm = com_radio_scale;
constexpr double kComLeftKnobX = 96, kComRightKnobX = 312, kComKnobY = 111;

void paint_com_face(cairo_t* cr)
{
    fill_rounded_rect(cr, 0, 0, 400, 186, 8, colour::panel);
    fill_rounded_rect(cr, 146, 28, 128, 64, 5, colour::metal_dark);
    fill_rounded_rect(cr, 149, 31, 122, 58, 4, colour::face_deep);
    for (double x : {kComLeftKnobX, kComRightKnobX}) {
        fill_circle(cr, x, kComKnobY, 38, colour::face_deep);
        knob(cr, x, kComKnobY, 32);
        knob(cr, x, kComKnobY, 16, colour::metal);
    }
    // 2 pixels wider than the 36-pixel switch bitmap at each side, which leaves a dark border
    // around it.
    fill_rounded_rect(cr, cm::kSwitchXPx - 2, cm::kSwitchYPx - 2, 40, 74, 4, colour::face_deep);
    for (double x : {7.0, 393.0}) {
        screw(cr, x, 7, 3.5);
        screw(cr, x, 179, 3.5);
    }
}

void paint_com_markings(cairo_t* cr, Rgb c)
{
    // The middle row of the drum windows, so the printed "1" and the decimal point line up with
    // the digits on the drums.
    const double digit_y = cm::kDrumYPx + cm::kDrumWindowHeightPx / 2.0;
    // The leading 1 is printed on the face rather than carried by a drum, so it never turns.
    text(cr, "1", cm::kDrumTensXPx - 10, digit_y, 20, c, true);
    fill_circle(cr, (cm::kDrumUnitsXPx + 20 + cm::kDrumTenthsXPx) / 2.0, digit_y + 12, 2.2, c);
    text(cr, "МГц", 265, 24, 8, c);
    text(cr, "УКВ РАДИОСТАНЦИЯ", 200, 12, 9, c, true);
    text(cr, "◄ МГц ►", kComLeftKnobX, 164, 8, c, true);
    text(cr, "◄ кГц ►", kComRightKnobX, 164, 8, c, true);
    text(cr, "ПШ", cm::kSwitchXPx + 18, 106, 8, c, true);
}

// Digit d (0..9, then a second 0) is centred where the window shows it:
// pitch x d below the strip's top, plus half a window.
void paint_com_drum(cairo_t* cr)
{
    fill_rect(cr, 0, 0, cm::kDrumStripWidthPx, cm::kDrumStripHeightPx, {0.16, 0.16, 0.17});
    // The eleventh digit repeats 0 below 9, so the strip can roll on from 9 to 0 without a blank.
    // The strip must be at least ten pitches plus one window high to hold it.
    for (int d = 0; d <= 10; ++d) {
        const double y = cm::kDrumDigitPitchPx * d + cm::kDrumWindowHeightPx / 2.0;
        text(cr, std::to_string(d % 10), cm::kDrumStripWidthPx / 2.0, y, 22, colour::white, true);
    }
}

void paint_com_switch(cairo_t* cr, int image)
{
    // image 0: lever down, image 1: lever up
    fill_rounded_rect(cr, 4, 14, 28, 44, 4, colour::metal_dark);
    text(cr, "ВКЛ", 18, 6, 7, colour::white, true);
    text(cr, "ВЫКЛ", 18, 66, 7, colour::white, true);
    cairo_save(cr);
    // Centres the 16 by 32 lever in the 36 by 72 bitmap: (36 - 16) / 2 = 10 and (72 - 32) / 2 =
    // 20. The save and restore keep the shift from reaching later drawing.
    cairo_translate(cr, 10, 20);
    // lever_vertical knows three positions; this switch uses only its two ends, 0 for down and 2
    // for up.
    lever_vertical(cr, 16, 32, image == 1 ? 2 : 0, false);
    cairo_restore(cr);
}

}  // namespace

void add_radio_altimeter_art(std::vector<Bitmap>& out)
{
    using namespace radio_altimeter_scale;
    out.push_back(bmp(kDialBitmap, 150, 150, paint_rv_face));
    out.push_back(bmp(kDialLuminousBitmap, 150, 150, paint_rv_scale));
    out.push_back(bmp(kNeedleBitmap, 85, 49, [](cairo_t* cr) { paint_rv_needle(cr, false); }));
    out.push_back(bmp(kNeedleLuminousBitmap, 85, 49, [](cairo_t* cr) { paint_rv_needle(cr, true); }));
    out.push_back(bmp(kKnobPlateBitmap, 150, 150, paint_knob_plate));
    // Labels and plate are separate bitmaps of equal size, so both use the same knob pivot without
    // any offset.
    out.push_back(bmp(kKnobLabelsBitmap, 150, 150, paint_knob_labels));
    out.push_back(bmp(kKnobBitmap, 85, 62, [](cairo_t* cr) { paint_rv_knob(cr, false); }));
    out.push_back(bmp(kKnobLuminousBitmap, 85, 62, [](cairo_t* cr) { paint_rv_knob(cr, true); }));
    out.push_back(bmp(kLampUnlitBitmap, 60, 64, paint_lamp_plate));
    out.push_back(bmp(kLampLitBitmap, 60, 64, paint_lamp_lit));
}

void add_com_art(std::vector<Bitmap>& out)
{
    using namespace com_radio_scale;
    out.push_back(bmp(kFaceBitmap, 400, 186, paint_com_face));
    out.push_back(bmp(kFaceLuminousBitmap, 400, 186, [](cairo_t* cr) { paint_com_markings(cr, colour::lum_yellow); }));
    out.push_back(bmp(kDrumBitmap, kDrumStripWidthPx, kDrumStripHeightPx, paint_com_drum));
    // As wide as the strip but only one window high, and filled completely.
    out.push_back(bmp(kDrumWindowBitmap, kDrumStripWidthPx, kDrumWindowHeightPx,
                      [](cairo_t* cr) { mask_fill(cr); }));
    out.push_back(bmp(kSwitchBitmap, 36, 72, [](cairo_t* cr) { paint_com_switch(cr, 0); }));
    out.push_back(bmp(kSwitchBitmap + 1, 36, 72, [](cairo_t* cr) { paint_com_switch(cr, 1); }));
}

}  // namespace artgen
