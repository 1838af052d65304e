// panel_gauges: the ADF control panel, its channel key and the loop switch.
// The dials carry their numbers where the dial callbacks' fixed angles bring
// them under the index at 12 o'clock; the mode legends and the units digits
// stand where the knob and the units index point for each step.
#include "art_common.h"
#include "panel_art.h"

#include "adf/adf_scale.h"

#include <cmath>
#include <string>

namespace artgen {
namespace {

namespace as = adf_scale;

constexpr double kW = 396, kH = 253;
struct Channel {
    double dial_x, dial_y;    // hundreds and tens dials, tens knob
    double units_x, units_y;  // units index pivot
    double lamp_x, lamp_y;    // lamp bitmap position
};
constexpr Channel kChannels[2] = {{139, 189, 46, 189, 45, 131}, {324, 189, 231, 189, 230, 131}};
constexpr double kMeterX = 130, kMeterY = 55;       // tuning needle pivot
constexpr double kMeterR = 34;                      // the needle's length
constexpr double kModeX = 231, kModeY = 64;         // mode knob pivot
constexpr double kScaleX = 95, kScaleY = 14;        // position of the luminous scale bitmap
constexpr double kDialHoleR = 62;                   // windows in the face around the dials
constexpr double kHundredsR = 56, kTensR = 40;      // dial radii (bitmap 112 and 80 wide)

// The units index (4x9, pivot (16,2)) stands, before turning, with its
// middle at this angle and distance from the pivot.
const double kUnitsIndexDeg = std::atan2(4.5 - 2.0, 2.0 - 16.0) * 180.0 / kPi;
const double kUnitsIndexR = std::hypot(4.5 - 2.0, 2.0 - 16.0);

const char* const kModeLegends[4] = {"ВЫК", "КОМП", "АНТ", "РАМК"};
constexpr double kModeArmDeg = 45.0;  // the mode knob's arm as drawn, toward the lower right

void paint_adf_background(cairo_t* cr)
{
    fill_rounded_rect(cr, 0, 0, kW, kH, 8, colour::case_grey);
    for (const Channel& ch : kChannels)
        fill_circle(cr, ch.dial_x, ch.dial_y, kDialHoleR, colour::face_deep);
    fill_circle(cr, kMeterX, kMeterY, 44, colour::face);
}

// Cuts the face's windows: the two dial windows and the meter window.
void cut_face_windows(cairo_t* cr)
{
    for (const Channel& ch : kChannels)
        clear_circle(cr, ch.dial_x, ch.dial_y, kDialHoleR);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, kW, kMeterY + 8);
    cairo_clip(cr);
    clear_circle(cr, kMeterX, kMeterY, 42);
    cairo_restore(cr);
}

void paint_adf_face(cairo_t* cr, bool variant)
{
    fill_rounded_rect(cr, 0, 0, kW, kH, 8, colour::panel);
    cut_face_windows(cr);
    for (const Channel& ch : kChannels) {
        stroke_circle(cr, ch.dial_x, ch.dial_y, kDialHoleR + 1.5, 3, colour::metal_dark);
        // units knob, lamp socket
        knob(cr, ch.units_x, ch.units_y, 10);
        stroke_circle(cr, ch.units_x, ch.units_y, kUnitsIndexR + 3, 0.8, colour::metal_dark);
        fill_circle(cr, ch.lamp_x + 12.5, ch.lamp_y + 13, 12.5, colour::metal_dark);
        fill_circle(cr, ch.lamp_x + 12.5, ch.lamp_y + 13, 9, {0.10, 0.22, 0.12});
    }
    // meter window rim
    cairo_new_path(cr);
    cairo_arc(cr, kMeterX, kMeterY, 43, kPi, 2 * kPi);
    set_colour(cr, colour::metal_dark);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // mode knob well, switch plates
    fill_circle(cr, kModeX, kModeY, 24, colour::face_deep);
    fill_rounded_rect(cr, 279, 18, 40, 22, 4, colour::face_deep);
    fill_rounded_rect(cr, 13, 79, 22, 40, 4, colour::face_deep);
    for (double x : {6.0, kW - 6}) {
        screw(cr, x, 6, 3.5);
        screw(cr, x, kH - 6, 3.5);
    }
    if (variant)
        fill_rect(cr, 170, 4, 56, 2, colour::red);
}

void paint_adf_legends(cairo_t* cr, Rgb c)
{
    text(cr, "АРК", 198, 12, 11, c, true);
    text(cr, "150 – 1250 кГц", 335, 110, 8, c);
    for (int m = 0; m < 4; ++m)
        polar_text(cr, kModeLegends[m], kModeX, kModeY, m == 1 || m == 2 ? 47 : 42,
                   kModeArmDeg + as::kModeDegPerStep * m, 6, c, true);
    text(cr, "РЕЖИМ", kModeX, 25, 7, c);
    text(cr, "РАМКА", 299, 9, 7, c);
    text(cr, "Л", 274, 29, 7, c, true);
    text(cr, "П", 324, 29, 7, c, true);
    text(cr, "ТЛФ", 24, 74, 7, c, true);
    text(cr, "ТЛГ", 24, 125, 7, c, true);
    text(cr, "НАСТРОЙКА", kMeterX, 74, 7, c);
    text(cr, "ПОДСТР. РЕЗ.", kChannels[0].units_x, 236, 7, c);
    text(cr, "ПОДСТР. ОСН.", kChannels[1].units_x, 236, 7, c);
    text(cr, "1 КАНАЛ", 139, 246, 7, c);
    text(cr, "2 КАНАЛ", 324, 246, 7, c);
    // units digits where the index points for each step
    for (const Channel& ch : kChannels)
        for (int u = 0; u <= 9; ++u)
            polar_text(cr, std::to_string(u), ch.units_x, ch.units_y, kUnitsIndexR + 9,
                       kUnitsIndexDeg + as::kUnitsDegPerStep * u, 7, c, true);
}

// Luminous scale of the tuning meter and the dials' index marks, in the
// coordinates of the 256x184 bitmap placed at (95,14).
void paint_adf_scale(cairo_t* cr, Rgb c)
{
    const double mx = kMeterX - kScaleX, my = kMeterY - kScaleY;
    const double span = as::kTuningFullScaleDeg - as::kTuningZeroDeg;
    for (int i = 0; i <= 12; ++i) {
        const double a = as::kTuningZeroDeg + span * i / 12.0;
        tick(cr, mx, my, a, kMeterR - (i % 3 == 0 ? 7 : 4), kMeterR + 1, i % 3 == 0 ? 1.6 : 1.0, c);
    }
    cairo_new_path(cr);
    cairo_arc(cr, mx, my, kMeterR + 1, rad(as::kTuningZeroDeg), rad(as::kTuningFullScaleDeg));
    set_colour(cr, c);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    polar_text(cr, "0", mx, my, kMeterR + 6, as::kTuningZeroDeg, 7, c, true);
    for (const Channel& ch : kChannels)
        triangle_mark(cr, ch.dial_x - kScaleX, ch.dial_y - kScaleY, -90.0, kHundredsR + 0.5, kDialHoleR - 0.5, 3.5,
                      c);
}

// Numbers on a rotating dial: n stands at 12 o'clock after a turn of
// n * step clockwise.
void dial_numbers(cairo_t* cr, double c, int count, double step, double r, double size, Rgb col)
{
    for (int n = 0; n < count; ++n) {
        const double a = -90.0 - step * n;
        text_rotated(cr, std::to_string(n), polar_x(c, r, a), polar_y(c, r, a), size, a + 90.0, col, true);
    }
}

void paint_hundreds_dial(cairo_t* cr, Rgb col)
{
    fill_circle(cr, 56, 56, kHundredsR - 0.5, {0.17, 0.17, 0.18});
    stroke_circle(cr, 56, 56, kTensR + 1.5, 1.0, colour::metal_dark);
    dial_numbers(cr, 56, 13, as::kHundredsDegPerStep, 48.5, 10, col);
}

void paint_tens_dial(cairo_t* cr, Rgb col)
{
    // the bitmap is 80 wide with its pivot at (41,41)
    fill_circle(cr, 41, 41, kTensR - 1, {0.22, 0.22, 0.23});
    dial_numbers(cr, 41, 10, as::kTensDegPerStep, 32, 9, col);
}

void paint_tuning_needle(cairo_t* cr, Rgb col)
{
    needle(cr, 0, 5, {33.5, 0, 1.6, 0.7, 0, col, col});
}

// The units index: one flat bar across its whole bitmap.
void paint_units_index(cairo_t* cr, Rgb col) { fill_rect(cr, 0, 0, 4, 9, col); }

// Tens knob (54x54, pivot (39,39)) with its grip arm toward the upper left.
void paint_tens_knob(cairo_t* cr, Rgb body)
{
    set_colour(cr, colour::metal);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 39, 39);
    cairo_line_to(cr, 8, 8);
    cairo_stroke(cr);
    fill_circle(cr, 8, 8, 4, colour::metal_light);
    knob(cr, 39, 39, 14, body);
}

// Mode knob (63x63, pivot (23,23)) with its pointer arm toward the lower right.
void paint_mode_knob(cairo_t* cr, Rgb body)
{
    set_colour(cr, colour::metal);
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 23, 23);
    cairo_line_to(cr, 50, 50);
    cairo_stroke(cr);
    tick(cr, 23, 23, kModeArmDeg, 16, 37, 1.6, colour::white);
    knob(cr, 23, 23, 18, body);
}

void paint_lamp(cairo_t* cr)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(10, 10, 1, 12.5, 13, 10);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.85, 1.0, 0.85);
    cairo_pattern_add_color_stop_rgb(p, 0.4, colour::lamp_green.r, colour::lamp_green.g, colour::lamp_green.b);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.15, 0.55, 0.15);
    cairo_new_path(cr);
    cairo_arc(cr, 12.5, 13, 9.5, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void paint_channel_plate(cairo_t* cr)
{
    fill_rounded_rect(cr, 0, 0, 68, 30, 4, colour::panel);
    fill_rounded_rect(cr, 15, 5, 38, 20, 4, colour::face_deep);
}

void paint_channel_legend(cairo_t* cr, Rgb c)
{
    text(cr, "Р", 8, 15, 8, c, true);
    text(cr, "О", 60, 15, 8, c, true);
    text(cr, "АРК", 34, 28, 5, c, true);
}

}  // namespace

void add_adf_art(std::vector<Bitmap>& out)
{
    out.push_back(bmp(13568, 396, 253, paint_adf_background));
    out.push_back(bmp(13573, 256, 184, [](cairo_t* cr) { paint_adf_scale(cr, colour::lum_yellow); }));
    out.push_back(bmp(13589, 112, 112, [](cairo_t* cr) { paint_hundreds_dial(cr, colour::white); }));
    out.push_back(bmp(13605, 80, 80, [](cairo_t* cr) { paint_tens_dial(cr, colour::white); }));
    out.push_back(bmp(13621, 34, 10, [](cairo_t* cr) { paint_tuning_needle(cr, colour::white); }));
    out.push_back(bmp(13637, 396, 253, [](cairo_t* cr) { paint_adf_face(cr, false); }));
    out.push_back(bmp(13653, 396, 253, [](cairo_t* cr) { paint_adf_legends(cr, colour::lum_yellow); }));
    out.push_back(bmp(13669, 25, 26, paint_lamp));
    // 4 bits, here and for the luminous index (13685): one flat colour each.
    out.push_back(bmp(13680, 4, 9, [](cairo_t* cr) { paint_units_index(cr, colour::white); }, 4));
    out.push_back(bmp(13696, 54, 54, [](cairo_t* cr) { paint_tens_knob(cr, colour::metal_dark); }));
    out.push_back(bmp(13712, 63, 63, [](cairo_t* cr) { paint_mode_knob(cr, colour::metal_dark); }));
    // variants no gauge names
    out.push_back(bmp(13584, 256, 184, [](cairo_t* cr) { paint_adf_scale(cr, colour::lum_green); }));
    out.push_back(bmp(13600, 112, 112, [](cairo_t* cr) { paint_hundreds_dial(cr, colour::lum_green); }));
    out.push_back(bmp(13616, 80, 80, [](cairo_t* cr) { paint_tens_dial(cr, colour::lum_green); }));
    out.push_back(bmp(13632, 34, 10, [](cairo_t* cr) { paint_tuning_needle(cr, colour::lum_green); }));
    out.push_back(bmp(13648, 396, 253, [](cairo_t* cr) { paint_adf_face(cr, true); }));
    out.push_back(bmp(13664, 396, 253, [](cairo_t* cr) { paint_adf_legends(cr, colour::lum_green); }));
    out.push_back(bmp(13685, 4, 9, [](cairo_t* cr) { paint_units_index(cr, colour::lum_green); }, 4));
    out.push_back(bmp(13701, 54, 54, [](cairo_t* cr) { paint_tens_knob(cr, {0.40, 0.16, 0.12}); }));
    out.push_back(bmp(13717, 63, 63, [](cairo_t* cr) { paint_mode_knob(cr, {0.40, 0.16, 0.12}); }));

    // AdfExtKey and the horizontal lever that the loop switch shares
    out.push_back(bmp(9872, 68, 30, [](cairo_t* cr) {
        paint_channel_plate(cr);
        paint_channel_legend(cr, colour::white);
    }));
    out.push_back(bmp(9877, 68, 30, [](cairo_t* cr) { paint_channel_legend(cr, colour::lum_green); }));
    for (int pos = 0; pos < 3; ++pos) {
        out.push_back(bmp(9882 + pos, 34, 16, [pos](cairo_t* cr) { lever_horizontal(cr, 34, 16, pos, false); }));
        out.push_back(bmp(9893 + pos, 34, 16, [pos](cairo_t* cr) { lever_horizontal(cr, 34, 16, pos, true); }));
        out.push_back(bmp(9888 + pos, 34, 16, [pos](cairo_t* cr) {
            lever_horizontal(cr, 34, 16, pos, false);
            const double tip_x = pos == 0 ? 5.0 : pos == 1 ? 17.0 : 29.0;
            fill_circle(cr, tip_x, 8, 3.0, colour::red);
        }));
    }
}

}  // namespace artgen
