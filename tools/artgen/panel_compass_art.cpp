// panel_gauges: the compass system's artwork. GIK_2K2 (card, course arrow,
// ADF pointer), GIK_Ext (heading and course-mark tapes), GPK (semicompass
// tapes and caging flag), Sogl_GIK (fast-alignment button) and the toggle
// breakers shared by the whole panel.
#include "art_common.h"
#include "panel_art.h"

#include "compass/compass_scale.h"
#include "frame/breaker_records.h"

#include <cmath>
#include <string>

namespace artgen {
namespace {

namespace cs = compass_scale;

// ---- GIK_2K2 -------------------------------------------------------------

constexpr double kDialC = cs::kGikDialCentre;       // dial centre in gauge pixels
// Card radius in gauge pixels. paint_card multiplies it by the texture scale and paint_card_mask
// uses it as it stands, so a change here keeps the card and its mask the same size. It has to stay
// below 60, where the bezel's ring begins.
constexpr double kCardRadiusPx = 58.0;              // card radius on the gauge
// The knob is painted by both the case and the bezel, so both take its place from here.
constexpr double kKnobX = 16.0, kKnobY = 135.0;     // course knob at the lower left

// Gives tens of degrees, with letters for north and south alone: 90 becomes "9" and 270 becomes
// "27". The argument must already lie in 0 to 359, because 360 would come out as "36" instead of
// the north letter; paint_ext_tape wraps its headings before it calls this.
std::string card_label(int deg)
{
    if (deg == 0)
        return "С";
    if (deg == 180)
        return "Ю";
    return std::to_string(deg / 10);
}

// The card texture: label v stands v degrees clockwise from 12 o'clock, so a
// counter-clockwise turn by v brings it under the lubber mark.
void paint_card(cairo_t* cr, Rgb marks, Rgb labels)
{
    const double c = cs::kGikCardTexturePx / 2.0;
    // Only the radius is scaled by k. Tick lengths, label insets and font sizes below are plain
    // texels, so a new texture scale would change their size relative to the card.
    const double k = cs::kGikCardTextureScale;  // texels per gauge pixel
    const double r = kCardRadiusPx * k;
    fill_circle(cr, c, c, r, {0.15, 0.15, 0.16});
    stroke_circle(cr, c, c, r - 1.5, 2.0, {0.30, 0.30, 0.31});
    for (int d = 0; d < 360; d += cs::kGikCardTickEveryDeg) {
        // Drawing angles run clockwise from 3 o'clock, headings from 12 o'clock, hence the 90
        // degrees: heading 0 is drawn at -90 (top) and heading 90 at 0 (right).
        const double a = d - 90.0;
        const bool major = d % 10 == 0;
        tick(cr, c, c, a, r - (major ? 16 : 9), r - 2, major ? 2.6 : 1.8, marks);
    }
    for (int d = 0; d < 360; d += cs::kGikCardLabelEveryDeg) {
        const double a = d - 90.0;
        const bool cardinal = d % 90 == 0;
        // The place uses a but the rotation uses d, so each label stands with its foot towards the
        // centre and reads upright once the card has turned back by d. The label for 90, for
        // instance, lies on its side at 3 o'clock until then.
        text_rotated(cr, card_label(d), polar_x(c, r - 32, a), polar_y(c, r - 32, a), cardinal ? 24 : 20, d,
                     d == 0 ? colour::lum_yellow : labels, true);
    }
    // the aircraft silhouette in the middle of the card
    fill_circle(cr, c, c, 10, {0.22, 0.22, 0.23});
}

// Drawn in gauge pixels about the dial centre, unlike the card itself, which is drawn in texels
// about the middle of its texture.
void paint_card_mask(cairo_t* cr) { fill_circle(cr, kDialC, kDialC, kCardRadiusPx, colour::white); }

void paint_gik_case(cairo_t* cr, bool variant)
{
    case_plate(cr, 150, 150);
    // The grey disc goes first and the smaller face disc covers all but its outer 6 pixels, which
    // remain as a rim.
    fill_circle(cr, kDialC, kDialC, 68, colour::case_grey);
    fill_circle(cr, kDialC, kDialC, 62, colour::face);
    text(cr, "ГИК", kDialC, 139, 8, variant ? colour::lum_green : colour::white, true);
    knob(cr, kKnobX, kKnobY, 13);
    text(cr, "◄ КУРС ►", 33, 147, 5, colour::white);
}

// Nothing is painted between the cap at the centre and the ring, which leaves that band of the
// dial free for the card. The variant changes only the colour of the aircraft symbol.
void paint_gik_bezel(cairo_t* cr, bool variant)
{
    metal_ring(cr, kDialC, kDialC, 70, 60);
    stroke_circle(cr, kDialC, kDialC, 60, 1.2, colour::face_deep);
    // the cap over the card's centre with the aircraft symbol
    fill_circle(cr, kDialC, kDialC, 9, colour::metal_dark);
    stroke_circle(cr, kDialC, kDialC, 9, 1.0, colour::metal);
    set_colour(cr, variant ? colour::lum_green : colour::white);
    // Fuselage, wings and tailplane are three separate segments in one path, so the single
    // cairo_stroke at the end draws them all with the same width and colour.
    cairo_set_line_width(cr, 1.6);
    cairo_move_to(cr, kDialC, kDialC - 7);
    cairo_line_to(cr, kDialC, kDialC + 6);
    cairo_move_to(cr, kDialC - 6, kDialC - 1);
    cairo_line_to(cr, kDialC + 6, kDialC - 1);
    cairo_move_to(cr, kDialC - 3, kDialC + 5);
    cairo_line_to(cr, kDialC + 3, kDialC + 5);
    cairo_stroke(cr);
    knob(cr, kKnobX, kKnobY, 13);
}

void paint_gik_index(cairo_t* cr)
{
    // Starts at 45 rather than 0 to leave 12 o'clock to the triangle below; the ticks run from 45
    // to 315.
    for (int d = 45; d < 360; d += 45)
        tick(cr, kDialC, kDialC, d - 90.0, 60, 66, 2.0, colour::lum_yellow);
    triangle_mark(cr, kDialC, kDialC, -90.0, 57, 67, 5, colour::lum_yellow);
}

// Course arrow: arrowhead at the left end, feathered tail at the right.
void paint_course_arrow(cairo_t* cr, Rgb c)
{
    // Only the row and the small ring follow the pivot constants. The shaft, head and feathers
    // have fixed x values, so moving kGikArrowPivotX shifts the ring and not the arrow.
    const double y = cs::kGikArrowPivotY;
    set_colour(cr, c);
    cairo_set_line_width(cr, 2.4);
    cairo_move_to(cr, 12, y);
    cairo_line_to(cr, 92, y);
    cairo_stroke(cr);
    // The third point, at x = 14, lies 3 pixels ahead of the barbs at 17 and gives the head its
    // notched back. The shaft has been stroked already, because cairo_stroke clears the path and
    // the fill must see the head alone.
    cairo_move_to(cr, 0.5, y);
    cairo_line_to(cr, 17, y - 7);
    cairo_line_to(cr, 14, y);
    cairo_line_to(cr, 17, y + 7);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The last feather starts at 92 and ends at 95, the full width of the bitmap that
    // add_compass_art gives this arrow. A wider tail needs a wider bitmap.
    for (double x : {82.0, 87.0, 92.0}) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 3, y - 6);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 3, y + 6);
    }
    // Cairo reads the line width when it strokes, not when the path is built, so 1.4 applies to
    // all the feathers collected in the loop.
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    stroke_circle(cr, cs::kGikArrowPivotX, y, 5, 1.6, c);
}

// ADF bearing pointer: arrowhead at the right end, forked tail at the left.
void paint_adf_pointer(cairo_t* cr, Rgb c)
{
    const double y = cs::kGikPointerPivotY;
    set_colour(cr, c);
    cairo_set_line_width(cr, 2.2);
    cairo_move_to(cr, 6, y);
    cairo_line_to(cr, 95, y);
    cairo_stroke(cr);
    // The tip at 107.5 just fits the 108-pixel bitmap. This pointer faces right while the course
    // arrow faces left, so their drawings are not interchangeable at the same rotation.
    cairo_move_to(cr, 107.5, y);
    cairo_line_to(cr, 91, y - 6);
    cairo_line_to(cr, 91, y + 6);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The fork's two prongs meet at x = 10, inside the shaft, which begins at 6, so no gap shows
    // at the joint.
    cairo_move_to(cr, 10, y);
    cairo_line_to(cr, 1, y - 5.5);
    cairo_move_to(cr, 10, y);
    cairo_line_to(cr, 1, y + 5.5);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    fill_circle(cr, cs::kGikPointerPivotX, y, 4, c);
}

// ---- GIK_Ext -------------------------------------------------------------

constexpr double kExtTapeTop = 25.0;  // the strip shows in the window's lower 55 rows

// Heading H stands at strip x = index + 2.5 H, for H from -40 to 400.
void paint_ext_tape(cairo_t* cr, Rgb marks)
{
    fill_rect(cr, 0, 0, cs::kExtTapeStripPx, 55, {0.16, 0.16, 0.17});
    // The heading at the strip's left edge, rounded up so that no mark starts before x = 0. The
    // strip runs on below 0 and above 360 because the window shows 92 pixels either side of the
    // index, 36.8 degrees at 2.5 pixels per degree; the 40 spare degrees keep it filled around
    // north.
    const int first = static_cast<int>(std::ceil(-cs::kExtTapeIndexX / cs::kExtTapePxPerDeg));
    const int last = static_cast<int>((cs::kExtTapeStripPx - cs::kExtTapeIndexX) / cs::kExtTapePxPerDeg);
    for (int h = first; h <= last; ++h) {
        // Also right for headings below zero, since the C++ remainder of -35 by 5 is 0.
        if (h % 5 != 0)
            continue;
        // centred on the pixel column that comes under the index
        const double x = cs::kExtTapeIndexX + cs::kExtTapePxPerDeg * h + 0.5;
        const bool major = h % 10 == 0;
        fill_rect(cr, x - (major ? 1.0 : 0.6), 0, major ? 2.0 : 1.2, major ? 14 : 8, marks);
        // Works only if the label step divides 360. With a step of 30, heading -30 gives 0 + 360,
        // whose remainder is 0, and is labelled; with a step of 50 the same sum would leave 10 and
        // no multiple of 50 would get a label.
        if (((h % cs::kExtTapeLabelEveryDeg) + 360) % cs::kExtTapeLabelEveryDeg == 0) {
            // Wraps the overrun at both ends: -40 becomes 320 and is labelled "32", 370 becomes 10
            // and is labelled "1", and 360 gets the north letter just as 0 does.
            const int d = ((h % 360) + 360) % 360;
            text(cr, card_label(d), x, 32, d % 90 == 0 ? 19 : 17, d == 0 ? colour::lum_yellow : marks, true);
        }
    }
}

// Two equal triangles stand one mark spacing apart, the first at the index column. They occupy
// rows 42 to 54, below the heading labels centred on row 32, on a strip of the same size as the
// heading tape.
void paint_ext_course_tape(cairo_t* cr, Rgb c)
{
    for (double x : {double(cs::kExtTapeIndexX), double(cs::kExtTapeIndexX + cs::kExtCourseMarkSpacingPx)}) {
        cairo_move_to(cr, x, 42);
        cairo_line_to(cr, x - 8, 54);
        cairo_line_to(cr, x + 8, 54);
        cairo_close_path(cr);
        set_colour(cr, c);
        cairo_fill(cr);
    }
}

// Covers x 8 to 192 and rows 25 to 76. paint_ext_frame leaves out the same rectangle, so the two
// must be changed together.
void paint_ext_window(cairo_t* cr) { fill_rect(cr, 8, kExtTapeTop, 184, 80 - kExtTapeTop - 4, colour::white); }

void paint_ext_background(cairo_t* cr)
{
    fill_rounded_rect(cr, 0, 0, 200, 80, 6, colour::case_grey);
    // The dark slot is larger than the window, by 2 pixels at each side and 3 at the top, so its
    // edges lie behind the frame.
    fill_rect(cr, 6, 22, 188, 54, colour::face_deep);
}

void paint_ext_frame(cairo_t* cr, bool variant)
{
    // a frame around the window, the index above the tape
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 200, 80);
    cairo_rectangle(cr, 8, kExtTapeTop, 184, 80 - kExtTapeTop - 4);
    // Under the even-odd rule the inner rectangle counts as outside, so only the surround is
    // filled and the window stays open. The rule is part of the cairo state and is put back
    // afterwards, or later fills of overlapping shapes would get holes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    set_colour(cr, colour::case_grey);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    set_colour(cr, colour::metal_dark);
    cairo_set_line_width(cr, 1.5);
    // The outline lies 0.75 pixel outside the window, half its own width of 1.5, so its inner edge
    // falls exactly on the opening and hides none of the tape.
    cairo_rectangle(cr, 7.25, kExtTapeTop - 0.75, 185.5, 80 - kExtTapeTop - 2.5);
    cairo_stroke(cr);
    screw(cr, 5, 5, 3);
    screw(cr, 195, 5, 3);
    text(cr, "КУРС", 40, 12, 9, variant ? colour::lum_green : colour::white, true);
    text(cr, "ГИК", 160, 12, 9, variant ? colour::lum_green : colour::white, true);
    // At 90 degrees from row 0 the two radii are simply rows: the mark spans rows 17 to 29 and its
    // last 4 rows reach over the window, which begins at row 25.
    triangle_mark(cr, 100, 0, 90.0, 29, 17, 6, colour::white);
}

// Same column as the white index in paint_ext_frame, but 2 pixels shorter at each end and
// narrower.
void paint_ext_index_lum(cairo_t* cr) { triangle_mark(cr, 100, 0, 90.0, 27, 19, 4, colour::lum_yellow); }

// ---- GPK -----------------------------------------------------------------

constexpr double kGpkDialX = 52.5, kGpkDialY = 47.0;
constexpr double kGpkKnobX = 14.5, kGpkKnobY = 109.0;
constexpr double kGpkTapeTop = 30.0;           // the strip shows in the window's lower 30 rows
constexpr double kGpkWindowLeft = 13.0;         // window x, in window pixels (gauge x 20)
// Window pixels 13 to 78 are gauge pixels 20 to 85, the same span that paint_gpk_bezel cuts out
// with literal numbers, so a change here needs one there too.
constexpr double kGpkWindowWidth = 65.0;

// Heading H stands at strip x = index + 3 (360 - H): labels decrease to the right.
void paint_gpk_tape(cairo_t* cr, int tick_every, Rgb marks)
{
    fill_rect(cr, 0, 0, cs::kGpkTapeStripPx, 30, {0.16, 0.16, 0.17});
    const double px = cs::kGpkTapePxPerDeg;
    // The heading at the strip's left edge. It exceeds 360 because headings fall to the right: at
    // 3 pixels per degree, 370 stands 30 pixels left of the index and 350 stands 30 pixels right
    // of it.
    const int h_first = static_cast<int>(std::floor(360.0 + cs::kGpkTapeIndexX / px));
    const int h_last = static_cast<int>(std::ceil(360.0 - (cs::kGpkTapeStripPx - cs::kGpkTapeIndexX) / px));
    for (int h = h_first; h >= h_last; --h) {
        // tick_every should divide 10. Labels are written only for headings that pass this test,
        // so a step of 4 would leave just the multiples of 20 labelled.
        if (h % tick_every != 0)
            continue;
        const double x = cs::kGpkTapeIndexX + px * (360 - h) + 0.5;
        const bool ten = h % 10 == 0, five = h % 5 == 0;
        const double len = ten ? 11 : five ? 8 : 5;
        // Every tick ends on the strip's bottom row 30 and grows upwards by its length, 11, 8 or
        // 5, which leaves the top of the strip to the numerals.
        fill_rect(cr, x - (ten ? 0.9 : 0.6), 30 - len, ten ? 1.8 : 1.2, len, marks);
        if (ten) {
            // Wraps before dividing, so 360 reads "0" and 370 reads "1". North is a numeral on
            // this tape, not a letter as on the GIK_Ext one.
            const int d = ((h % 360) + 360) % 360;
            text(cr, std::to_string(d / 10), x, 9, 11, marks, true);
        }
    }
}

void paint_gpk_window(cairo_t* cr)
{
    fill_rect(cr, kGpkWindowLeft, kGpkTapeTop, kGpkWindowWidth, 28, colour::white);
    fill_rect(cr, cs::kGpkTapeIndexX, kGpkTapeTop, 1.0, 30, colour::white);
}

void paint_gpk_case(cairo_t* cr, bool variant)
{
    case_plate(cr, 105, 123);
    fill_circle(cr, kGpkDialX, kGpkDialY, 45, colour::case_grey);
    fill_circle(cr, kGpkDialX, kGpkDialY, 40, colour::face);
    knob(cr, kGpkKnobX, kGpkKnobY, 9, variant ? Rgb{0.45, 0.15, 0.12} : colour::metal_dark);
    text(cr, "◄ ▲ ►", kGpkKnobX + 2, 98, 5, colour::white);
    text(cr, "ГПК", 78, 110, 9, variant ? colour::lum_green : colour::white, true);
}

void paint_gpk_bezel(cairo_t* cr, bool variant)
{
    // the dial face with the tape window and the flag window cut out
    cairo_new_path(cr);
    cairo_arc(cr, kGpkDialX, kGpkDialY, 40, 0, 2 * kPi);
    set_colour(cr, colour::face);
    cairo_fill(cr);
    // Both cuts must follow the face, which would otherwise fill them again, and precede the index
    // line, which has to cross the open window. The second cut is 15 by 15, the size of the flag
    // bitmap.
    clear_rect(cr, 20, 30, 65, 28);
    clear_rect(cr, 45, 68, 15, 15);
    metal_ring(cr, kGpkDialX, kGpkDialY, 46, 40);
    set_colour(cr, colour::metal_dark);
    cairo_set_line_width(cr, 1.5);
    // Both outlines sit 0.75 pixel outside their cuts, so the 1.5-pixel stroke ends at the
    // opening: 19.25 + 0.75 = 20.
    cairo_rectangle(cr, 19.25, 29.25, 66.5, 29.5);
    cairo_rectangle(cr, 44.25, 67.25, 16.5, 16.5);
    cairo_stroke(cr);
    const Rgb index = variant ? colour::lum_green : colour::white;
    // Runs from row 24 to row 60, right across the window's rows 30 to 58.
    fill_rect(cr, kGpkDialX - 0.75, 24, 1.5, 36, index);
    triangle_mark(cr, kGpkDialX, 0, 90.0, 30, 22, 4, index);
    text(cr, "С", kGpkDialX - 24, 22, 7, index, true);
    text(cr, "АРРЕТИР", kGpkDialX, 64, 5, colour::white);
}

void paint_gpk_flag(cairo_t* cr, Rgb c)
{
    fill_rect(cr, 0, 0, 15, 15, c);
    fill_rect(cr, 0, 6, 15, 3, colour::white);
}

// ---- Sogl_GIK ------------------------------------------------------------

void paint_sogl_button(cairo_t* cr, bool pressed)
{
    fill_rounded_rect(cr, 0, 0, 105, 103, 8, colour::panel);
    metal_ring(cr, 53.5, 50.5, 38, 31);
    // The inner circle is set up and to the left of the button's centre, so the highlight looks
    // lit from that side.
    cairo_pattern_t* p = cairo_pattern_create_radial(45, 42, 3, 53.5, 50.5, 31);
    // Pressed, both gradient stops are darkened by a fifth: 0.45 becomes 0.36 and 0.20 becomes
    // 0.16.
    const double lift = pressed ? 0.8 : 1.0;
    cairo_pattern_add_color_stop_rgb(p, 0, 0.45 * lift, 0.45 * lift, 0.46 * lift);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.20 * lift, 0.20 * lift, 0.21 * lift);
    cairo_new_path(cr);
    cairo_arc(cr, 53.5, 50.5, 31, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // cairo_set_source holds its own reference, so this releases only the one made by the create
    // call; without it each painting would leak a pattern.
    cairo_pattern_destroy(p);
    screw(cr, 6, 6, 3);
    screw(cr, 99, 6, 3);
    screw(cr, 6, 97, 3);
    screw(cr, 99, 97, 3);
}

// Kept apart from the button so that the luminous bitmap can hold the lettering alone, at the same
// positions as on the button bitmaps.
void paint_sogl_legend(cairo_t* cr, Rgb c)
{
    text(cr, "БЫСТРОЕ", 53.5, 44, 9, c, true);
    text(cr, "СОГЛАС.", 53.5, 57, 9, c, true);
    text(cr, "ГИК", 53.5, 7, 7, c, true);
}

// ---- breakers --------------------------------------------------------------

void paint_breaker_base(cairo_t* cr, double x, double y)
{
    // All parts are offset by x and y, so one 16 by 34 cell can be repeated to build the row and
    // the column of breakers in add_compass_art.
    fill_rounded_rect(cr, x, y, 16, 34, 2, colour::panel);
    fill_rounded_rect(cr, x + 3, y + 10, 10, 14, 2, colour::face_deep);
    fill_circle(cr, x + 8, y + 17, 3, colour::metal_dark);
    fill_rect(cr, x + 5, y + 2, 6, 1.2, colour::white);  // "on" mark above
}

}  // namespace

// Each size given here must match the coordinates its painter uses. Painters that need more than
// the cairo context are wrapped in lambdas which fix the extra arguments.
void add_compass_art(std::vector<Bitmap>& out)
{
    const int tex = cs::kGikCardTexturePx;
    // GIK_2K2
    out.push_back(bmp(8768, 150, 150, [](cairo_t* cr) { paint_gik_case(cr, false); }));
    // The card is a square texture in texels, while its mask in the next entry has the gauge's own
    // 150 by 150 pixels.
    out.push_back(bmp(8773, tex, tex, [](cairo_t* cr) { paint_card(cr, colour::white, colour::white); }));
    out.push_back(bmp(8774, 150, 150, paint_card_mask));
    out.push_back(bmp(8800, 150, 150, [](cairo_t* cr) { paint_gik_bezel(cr, false); }));
    out.push_back(bmp(8816, 150, 150, paint_gik_index));
    out.push_back(bmp(8821, 95, 18, [](cairo_t* cr) { paint_course_arrow(cr, colour::lum_yellow); }));
    out.push_back(bmp(8848, 108, 14, [](cairo_t* cr) { paint_adf_pointer(cr, colour::white); }));
    // variants no gauge names: a card with green luminous marks and its
    // mask, a plain card and mask, a bezel, course arrows and a pointer, a case
    out.push_back(bmp(8784, tex, tex, [](cairo_t* cr) { paint_card(cr, colour::lum_green, colour::lum_green); }));
    out.push_back(bmp(8785, 150, 150, paint_card_mask));
    out.push_back(bmp(8789, tex, tex, [](cairo_t* cr) { paint_card(cr, colour::metal_light, colour::white); }));
    out.push_back(bmp(8790, 150, 150, paint_card_mask));
    out.push_back(bmp(8805, 150, 150, [](cairo_t* cr) { paint_gik_bezel(cr, true); }));
    out.push_back(bmp(8832, 95, 18, [](cairo_t* cr) { paint_course_arrow(cr, colour::lum_green); }));
    out.push_back(bmp(8837, 95, 18, [](cairo_t* cr) { paint_course_arrow(cr, colour::white); }));
    out.push_back(bmp(8853, 108, 14, [](cairo_t* cr) { paint_adf_pointer(cr, colour::lum_green); }));
    out.push_back(bmp(8864, 150, 150, [](cairo_t* cr) { paint_gik_case(cr, true); }));

    // Sogl_GIK
    out.push_back(bmp(8896, 105, 103, [](cairo_t* cr) {
        paint_sogl_button(cr, false);
        paint_sogl_legend(cr, colour::white);
    }));
    out.push_back(bmp(8912, 105, 103, [](cairo_t* cr) { paint_sogl_legend(cr, colour::lum_green); }));
    out.push_back(bmp(8901, 105, 103, [](cairo_t* cr) {
        paint_sogl_button(cr, true);
        paint_sogl_legend(cr, colour::white);
    }));

    // GIK_Ext
    const int strip = cs::kExtTapeStripPx;
    out.push_back(bmp(13312, 200, 80, paint_ext_background));
    out.push_back(bmp(13317, strip, 55, [](cairo_t* cr) { paint_ext_tape(cr, colour::white); }));
    out.push_back(bmp(13318, 200, 80, paint_ext_window));
    out.push_back(bmp(13333, strip, 55, [](cairo_t* cr) { paint_ext_course_tape(cr, colour::white); }));
    out.push_back(bmp(13334, 200, 80, paint_ext_window));
    out.push_back(bmp(13349, 200, 80, [](cairo_t* cr) { paint_ext_frame(cr, false); }));
    out.push_back(bmp(13365, 200, 80, paint_ext_index_lum));
    out.push_back(bmp(13328, strip, 55, [](cairo_t* cr) { paint_ext_tape(cr, colour::lum_green); }));
    out.push_back(bmp(13329, 200, 80, paint_ext_window));
    out.push_back(bmp(13344, strip, 55, [](cairo_t* cr) { paint_ext_course_tape(cr, colour::lum_green); }));
    out.push_back(bmp(13345, 200, 80, paint_ext_window));
    out.push_back(bmp(13360, 200, 80, [](cairo_t* cr) { paint_ext_frame(cr, true); }));

    // GPK
    const int gstrip = cs::kGpkTapeStripPx;
    out.push_back(bmp(10320, 105, 123, [](cairo_t* cr) { paint_gpk_case(cr, false); }));
    out.push_back(bmp(10336, gstrip, 30, [](cairo_t* cr) { paint_gpk_tape(cr, cs::kGpkFineTickEveryDeg, colour::white); }));
    out.push_back(bmp(10337, 90, 60, paint_gpk_window));
    out.push_back(bmp(10352, gstrip, 30, [](cairo_t* cr) { paint_gpk_tape(cr, cs::kGpkCoarseTickEveryDeg, colour::white); }));
    out.push_back(bmp(10353, 90, 60, paint_gpk_window));
    // 4 bits, here and for the luminous flag (10373): two flat colours each.
    out.push_back(bmp(10368, 15, 15, [](cairo_t* cr) { paint_gpk_flag(cr, {1.0, 0.0, 0.0}); }, 4));
    out.push_back(bmp(10384, 105, 123, [](cairo_t* cr) { paint_gpk_bezel(cr, false); }));
    out.push_back(bmp(10325, 105, 123, [](cairo_t* cr) { paint_gpk_case(cr, true); }));
    out.push_back(bmp(10389, 105, 123, [](cairo_t* cr) { paint_gpk_bezel(cr, true); }));
    // Case and bezel share one surface here, so the bezel's two cuts also go through what the case
    // has painted beneath them.
    out.push_back(bmp(10400, 105, 123, [](cairo_t* cr) {
        paint_gpk_case(cr, false);
        paint_gpk_bezel(cr, false);
    }));
    out.push_back(bmp(10341, gstrip, 30, [](cairo_t* cr) { paint_gpk_tape(cr, cs::kGpkFineTickEveryDeg, colour::lum_green); }));
    out.push_back(bmp(10342, 90, 60, paint_gpk_window));
    out.push_back(bmp(10357, gstrip, 30, [](cairo_t* cr) { paint_gpk_tape(cr, cs::kGpkCoarseTickEveryDeg, colour::lum_green); }));
    out.push_back(bmp(10358, 90, 60, paint_gpk_window));
    out.push_back(bmp(10373, 15, 15, [](cairo_t* cr) { paint_gpk_flag(cr, colour::orange); }, 4));

    // breakers and the levers that the ADF's switches share
    out.push_back(bmp(kBreakerBaseBitmap, 16, 34, [](cairo_t* cr) { paint_breaker_base(cr, 0, 0); }));
    out.push_back(bmp(8208, 166, 34, [](cairo_t* cr) {
        fill_rect(cr, 0, 0, 166, 34, colour::panel);
        // The tenth cell starts at 3 + 9 x 16.2 = 148.8 and ends at 164.8, inside the 166-pixel
        // width.
        for (int i = 0; i < 10; ++i)
            paint_breaker_base(cr, 3 + i * 16.2, 0);
    }));
    out.push_back(bmp(8224, 16, 170, [](cairo_t* cr) {
        for (int i = 0; i < 5; ++i)
            paint_breaker_base(cr, 0, i * 34);
    }));
    for (int pos = 0; pos < 3; ++pos) {
        // The three lever positions take consecutive ids. pos is captured by value because the
        // painter is kept in the bitmap and must not refer to the loop variable.
        out.push_back(bmp(kBreakerLeverBitmap + pos, 16, 34,
                          [pos](cairo_t* cr) { lever_vertical(cr, 16, 34, pos, false); }));
        out.push_back(bmp(kBreakerLeverLuminousBitmap + pos, 16, 34,
                          [pos](cairo_t* cr) { lever_vertical(cr, 16, 34, pos, true); }));
        out.push_back(bmp(8480 + pos, 16, 34, [pos](cairo_t* cr) {
            lever_vertical(cr, 16, 34, pos, false);
            // Position 2 is lever up, 1 the middle and 0 down, so the red tip sits at row 5, 17 or
            // 29 of 34.
            const double tip_y = pos == 2 ? 5.0 : pos == 1 ? 17.0 : 29.0;
            fill_circle(cr, 8, tip_y, 3.0, colour::red);
        }));
    }
}

}  // namespace artgen
