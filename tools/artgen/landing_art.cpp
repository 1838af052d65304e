// landing_gauges: the course and glide-slope indicator PSP-48 and its
// control panel PSP48_Pult. The drum digits stand one cell apart, where the
// drum value (digit x 100 on 0..1000) brings each into its window.
#include "art_common.h"

#include "landing/landing_scale.h"

#include <string>

namespace artgen {
namespace {

namespace ls = landing_scale;

// ---- PSP48_Pult --------------------------------------------------------------

constexpr double kSwitchX = 46, kSwitchY = 127;  // lever bitmap position
// Centres of the three test buttons. The loop over their symbols in paint_pult_face uses the index
// as well as the position, so the order must stay left to right; kTestX[1] also centres the
// caption in paint_pult_legends.
const double kTestX[3] = {142, 211, 279};
constexpr double kTestY = 149, kTestR = 17;
constexpr double kKnobY = 96;

void paint_pult_face(cairo_t* cr)
{
    fill_rounded_rect(cr, 0, 0, ls::kPultWidthPx, ls::kPultHeightPx, 8, colour::panel);
    // drum window
    const double left = ls::kDrumLeftPx[0] - 26, right = ls::kDrumLeftPx[3] + ls::kDrumWidthPx + 6;
    // The window starts 26 px left of the first drum to leave room for the fixed "1" that
    // paint_pult_legends centres 12 px left of it. The rim goes down first and shows 3 px on each
    // side of the window painted over it.
    fill_rounded_rect(cr, left - 3, ls::kDrumTopPx - 7, right - left + 6, ls::kDrumWindowHeightPx + 14, 4,
                      colour::metal_dark);
    fill_rect(cr, left, ls::kDrumTopPx - 4, right - left, ls::kDrumWindowHeightPx + 8, colour::face_deep);
    // a knob under each pair of drums: left half steps down, right half up
    for (int pair = 0; pair < 2; ++pair) {
        const double x = ls::kDrumLeftPx[pair * 2 + 1];
        fill_circle(cr, x, kKnobY, 17, colour::face_deep);
        knob(cr, x, kKnobY, 14);
    }
    // ring around the power switch, test buttons
    fill_circle(cr, kSwitchX + 7.5, kSwitchY + 29, 24, colour::face_deep);
    // The centre is the lever bitmap's position plus half its 15x58 size, (46 + 7.5, 127 + 29), so
    // the ring surrounds the pivot that paint_pult_switch draws at (7.5, 29).
    stroke_circle(cr, kSwitchX + 7.5, kSwitchY + 29, 24, 2, colour::metal);
    for (double x : kTestX) {
        fill_circle(cr, x, kTestY, kTestR + 3, colour::metal_dark);
        knob(cr, x, kTestY, kTestR, {0.30, 0.30, 0.32});
    }
    // test symbols: where each test drives the bars
    const Rgb s = colour::white;
    for (int i = 0; i < 3; ++i) {
        // off takes -5, 0 and 5, so the middle button shows a centred cross. Since y grows
        // downward, the first button's glide bar lies at 149 + 5 = 154, below the centre.
        const double x = kTestX[i], y = kTestY, off = (i - 1) * 5.0;
        fill_rect(cr, x - 8, y + off * -1 - 0.8, 16, 1.6, s);  // glide bar: left test low, right test high
        fill_rect(cr, x - off - 0.8, y - 8, 1.6, 16, s);       // course bar: left test left, right test right
    }
    for (double x : {7.0, 397.0}) {
        screw(cr, x, 7, 3.5);
        screw(cr, x, 193, 3.5);
    }
}

// Shares the size and coordinates of the face, so both bitmaps must be moved together. What is not
// painted here stays transparent and lets the face show through.
void paint_pult_legends(cairo_t* cr, Rgb c)
{
    const double mid = ls::kDrumTopPx + ls::kDrumWindowHeightPx / 2.0;
    text(cr, "1", ls::kDrumLeftPx[0] - 12, mid, 20, c, true);
    // The decimal point, at the left edge of the third drum: with the fixed "1" the window reads
    // 1dd.dd.
    fill_circle(cr, ls::kDrumLeftPx[2], ls::kDrumTopPx + ls::kDrumWindowHeightPx - 3, 2.2, c);
    text(cr, "МГц", ls::kDrumLeftPx[3] + ls::kDrumWidthPx + 22, mid, 9, c);
    text(cr, "ПСП-48", 60, 22, 13, c, true);
    text(cr, "▼       ▲", ls::kDrumLeftPx[1], kKnobY + 22, 7, c);
    text(cr, "▼       ▲", ls::kDrumLeftPx[3], kKnobY + 22, 7, c);
    text(cr, "ВКЛ", kSwitchX + 7.5, kSwitchY - 10, 8, c, true);
    text(cr, "КОНТРОЛЬ  110.1  110.3", kTestX[1], kTestY + 31, 9, c, true);
    text(cr, "ПИТАНИЕ", kSwitchX + 7.5, 192, 7, c);
}

// Digit d (0..9, then 0 again) fills cell d of the strip.
void paint_drum(cairo_t* cr)
{
    fill_rect(cr, 0, 0, ls::kDrumWidthPx, ls::kDrumStripHeightPx, {0.16, 0.16, 0.17});
    // Eleven cells: the second 0 follows 9, so a drum rolling on from 9 finds a digit there
    // instead of the strip's end. Digit 3 is centred 3.5 pitches from the top.
    for (int d = 0; d <= 10; ++d) {
        const double y = ls::kDrumDigitPitchPx * (d + 0.5);
        text(cr, std::to_string(d % 10), ls::kDrumWidthPx / 2.0, y, 19, colour::white, true);
    }
}

void paint_pult_switch(cairo_t* cr, bool on)
{
    // The shift puts the middle of the 16x34 lever at (8 - 0.5, 17 + 12) = (7.5, 29), the pivot
    // used below. The restore returns to plain bitmap pixels for the longer shaft.
    cairo_save(cr);
    cairo_translate(cr, -0.5, 12);
    lever_vertical(cr, 16, 34, on ? 2 : 0, false);
    cairo_restore(cr);
    // longer lever body on the taller bitmap
    const double tip = on ? 3.0 : 55.0;
    set_colour(cr, colour::metal_light);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, 7.5, 29);
    cairo_line_to(cr, 7.5, tip + 3);
    cairo_stroke(cr);
    // The knob's centre is 24 px from the pivot either way, at 5 or 53. With radius 5 it just
    // touches the top or bottom edge of the 58 px bitmap, so a longer throw would be cut off.
    fill_circle(cr, 7.5, on ? 5.0 : 53.0, 5, colour::metal);
    fill_circle(cr, 6.5, on ? 4.0 : 52.0, 2, colour::metal_light);
    // The pivot cap comes last to cover the root of the shaft.
    fill_circle(cr, 7.5, 29, 4, colour::metal_dark);
}

// ---- PSP-48 -------------------------------------------------------------------

constexpr double kPc = ls::kIndicatorCentrePx;
constexpr double kDotStep = 14;

void paint_psp_face(cairo_t* cr)
{
    fill_rounded_rect(cr, 0, 0, ls::kIndicatorSizePx, ls::kIndicatorSizePx, 14, colour::case_grey);
    fill_circle(cr, kPc, kPc, 128, colour::face);
    // flag windows: right of centre and below it
    fill_rect(cr, 176, 113, 24, 20, colour::metal_dark);
    // The opening inside this frame is 20x16, the size of the glide flag bitmap; the one below is
    // 15x22, that of the course flag. Change window and flag together.
    fill_rect(cr, 178, 115, 20, 16, colour::face_deep);
    fill_rect(cr, 149, 178, 19, 26, colour::metal_dark);
    fill_rect(cr, 151, 180, 15, 22, colour::face_deep);
    for (double x : {10.0, 271.0}) {
        screw(cr, x, 10, 5);
        screw(cr, x, 271, 5);
    }
}

// Draws in the coordinates of the whole indicator, although its bitmap is only 206x201. Cairo
// drops whatever passes the right or bottom edge, so more dots or a wider step may need a larger
// bitmap in landing_gauges_artwork.
void paint_dot_scales(cairo_t* cr)
{
    const Rgb c = colour::white;
    for (int k = -ls::kDotsEachWay; k <= ls::kDotsEachWay; ++k) {
        // The centre belongs to the aircraft symbol, and both axes would otherwise put a dot
        // there.
        if (k == 0)
            continue;
        stroke_circle(cr, kPc + k * kDotStep, kPc, 2.6, 1.4, c);
        stroke_circle(cr, kPc, kPc + k * kDotStep, 2.6, 1.4, c);
    }
    // the aircraft symbol
    stroke_circle(cr, kPc, kPc, 6, 2, colour::lum_yellow);
    // The wings reach from 6 to 26 px out and so cross the first dot on either side, at 14 px; the
    // symbol is drawn after the dots to lie on top.
    fill_rect(cr, kPc - 26, kPc - 1, 20, 2, colour::lum_yellow);
    fill_rect(cr, kPc + 6, kPc - 1, 20, 2, colour::lum_yellow);
    fill_rect(cr, kPc - 1, kPc - 14, 2, 8, colour::lum_yellow);
}

void paint_flag(cairo_t* cr, double w, double h, const char* letter)
{
    fill_rect(cr, 0, 0, w, h, colour::red);
    // Each stripe climbs from the bottom edge to the top at 45 degrees. Starting at -h brings the
    // first one through the top left corner; a 20x16 flag gets six, from x = -16 to 14. They form
    // one path and are stroked once.
    for (double x = -h; x < w; x += 6) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0);
    }
    set_colour(cr, colour::white);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // Blanks the stripes behind the letter so that it stays readable.
    fill_rect(cr, w / 2 - 5, h / 2 - 5, 10, 10, colour::red);
    text(cr, letter, w / 2, h / 2, 9, colour::white, true);
}

void paint_bar(cairo_t* cr)
{
    fill_rect(cr, 0, 0.5, 158, 4, colour::lum_yellow);
    fill_rect(cr, 0, 2, 158, 1, colour::white);
}

void paint_psp_bezel(cairo_t* cr)
{
    // Drops any path left over, which would otherwise join the even-odd fill below.
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, ls::kIndicatorSizePx, ls::kIndicatorSizePx);
    cairo_arc(cr, kPc, kPc, 128, 0, 2 * kPi);
    // Rectangle and circle run the same way round, so the winding rule would fill the opening too.
    // Even-odd leaves it transparent and the face shows through it.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    set_colour(cr, colour::case_grey);
    cairo_fill(cr);
    // Back to cairo's default rule for the drawing that follows.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The ring's radii, 138 and 122, lie either side of the opening's edge at 128 and hide it.
    metal_ring(cr, kPc, kPc, 138, 122);
    for (double x : {10.0, 271.0}) {
        screw(cr, x, 10, 5);
        screw(cr, x, 271, 5);
    }
    text(cr, "ПСП-48", kPc, 269, 10, colour::white, true);
}

}  // namespace

// Only lists sizes, ids and paint callbacks; nothing is drawn until paint_bitmap runs each
// callback. Ids must differ, or generate_module throws.
ModuleArtwork landing_gauges_artwork()
{
    ModuleArtwork art{"landing_gauges", {}, {}};
    auto& out = art.bitmaps;
    out.push_back(bmp(ls::kPultFaceBitmap, ls::kPultWidthPx, ls::kPultHeightPx, paint_pult_face));
    out.push_back(bmp(ls::kPultLegendBitmap, ls::kPultWidthPx, ls::kPultHeightPx,
                      [](cairo_t* cr) { paint_pult_legends(cr, colour::lum_yellow); }));
    // Each drum takes two ids, the digit strip and, at id + 1, a mask as high as the window, so
    // the id after each drum id must stay free.
    for (uint32_t id : {ls::kFourthDrumBitmap, ls::kDrumBitmap}) {
        out.push_back(bmp(id, ls::kDrumWidthPx, ls::kDrumStripHeightPx, paint_drum));
        out.push_back(bmp(id + 1, ls::kDrumWidthPx, ls::kDrumWindowHeightPx, [](cairo_t* cr) { mask_fill(cr); }));
    }
    // The 15x58 size is built into the coordinates of paint_pult_switch.
    out.push_back(bmp(ls::kSwitchOffBitmap, 15, 58, [](cairo_t* cr) { paint_pult_switch(cr, false); }));
    out.push_back(bmp(ls::kSwitchOnBitmap, 15, 58, [](cairo_t* cr) { paint_pult_switch(cr, true); }));

    out.push_back(bmp(ls::kIndicatorFaceBitmap, ls::kIndicatorSizePx, ls::kIndicatorSizePx, paint_psp_face));
    out.push_back(bmp(ls::kDotScaleBitmap, 206, 201, paint_dot_scales));
    out.push_back(bmp(ls::kGlideFlagBitmap, 20, 16, [](cairo_t* cr) { paint_flag(cr, 20, 16, "Г"); }));
    out.push_back(bmp(ls::kCourseFlagBitmap, 15, 22, [](cairo_t* cr) { paint_flag(cr, 15, 22, "К"); }));
    out.push_back(bmp(ls::kBarBitmap, 158, 5, paint_bar));
    out.push_back(bmp(ls::kBezelBitmap, ls::kIndicatorSizePx, ls::kIndicatorSizePx, paint_psp_bezel));
    return art;
}

}  // namespace artgen
