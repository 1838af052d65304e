// timepiece_gauges: the two clock artworks. The hour, minute and subdial
// marks stand at the degrees per unit that the hands turn by, counted
// clockwise from 12 o'clock.
#include "art_common.h"

#include "clocks/clock_scale.h"

#include <string>

namespace artgen {
namespace {

namespace cl = clock_scale;

// Builds the bitmaps of a clock in a small and a large size by running one set of painting
// routines over two layout records. A record holds the measurements, and the painters draw in
// pixel coordinates of the bitmap they are given. Face, markings and bezel are separate bitmaps of
// the full clock size, so they line up when laid over each other. Hands and window images get
// small bitmaps of their own. The function at the end pairs each resource id with a size and a
// painter, and collects the results in one list.
struct ClockLayout {
    double w, h;
    // The first three are centres of dials, while window is the top left corner of its rectangle.
    cl::Point centre, upper, lower, window;
    double window_w, window_h;
    double main_r, sub_r;
    cl::Box left_knob, right_knob;
    double scale;  // 1 for the small artwork
};

// The values are matched to the fields by position. Neighbouring fields share a type, so two
// swapped points or knob boxes would still compile and only show up as a wrong picture.
const ClockLayout kSmall{cl::small::kWidthPx,
                         cl::small::kHeightPx,
                         cl::small::kDialCentre,
                         cl::small::kFlightDialCentre,
                         cl::small::kStopwatchDialCentre,
                         cl::small::kWindow,
                         cl::small::kWindowWidthPx,
                         cl::small::kWindowHeightPx,
                         cl::small::kMainDialRadiusPx,
                         cl::small::kSubdialRadiusPx,
                         cl::small::kLeftKnob,
                         cl::small::kRightKnob,
                         1.0};
// Positions and radii come ready in large pixels; the 1.8 multiplies only details such as tick
// lengths, line widths and text heights. The main numerals, 12 high in the small artwork, become
// 21.6 here.
const ClockLayout kLarge{cl::large::kWidthPx,
                         cl::large::kHeightPx,
                         cl::large::kDialCentre,
                         cl::large::kFlightDialCentre,
                         cl::large::kStopwatchDialCentre,
                         cl::large::kWindow,
                         cl::large::kWindowWidthPx,
                         cl::large::kWindowHeightPx,
                         cl::large::kMainDialRadiusPx,
                         cl::large::kSubdialRadiusPx,
                         cl::large::kLeftKnob,
                         cl::large::kRightKnob,
                         1.8};

// Adds the direction of 12 o'clock to an angle counted from there. Cairo's y axis points down, so
// growing angles run clockwise, as on a clock face.
double clock_angle(double deg_from_twelve) { return cl::kTwelveOClockDeg + deg_from_twelve; }

// Each knob is centred in its box with a radius of half the box width less 1, so it stays inside
// the sides; the box height only sets the centre. Just the right knob's body colour varies between
// callers.
void paint_knobs(cairo_t* cr, const ClockLayout& l, Rgb right_body)
{
    const auto& lk = l.left_knob;
    const auto& rk = l.right_knob;
    knob(cr, lk.x + lk.width / 2.0, lk.y + lk.height / 2.0, lk.width / 2.0 - 1, {0.62, 0.12, 0.10});
    knob(cr, rk.x + rk.width / 2.0, rk.y + rk.height / 2.0, rk.width / 2.0 - 1, right_body);
}

// The ring's inner edge, main_r + 1, equals the radius of the painted face and of the hole in the
// bezel, so no gap shows between them. Change all three together.
void paint_bezel_ring(cairo_t* cr, const ClockLayout& l)
{
    metal_ring(cr, l.centre.x, l.centre.y, l.main_r + 8 * l.scale, l.main_r + 1);
}

// Paints from back to front: case, face, subdial rims, then window and knobs. The large clock gets
// its ring here because its bitmap list has no bezel, while the small one leaves the ring to
// paint_clock_bezel.
void paint_clock_background(cairo_t* cr, const ClockLayout& l, bool large)
{
    fill_rounded_rect(cr, 0, 0, l.w, l.h, 10 * l.scale, colour::case_grey);
    fill_circle(cr, l.centre.x, l.centre.y, l.main_r + 1, colour::face);
    for (const cl::Point& p : {l.upper, l.lower})
        stroke_circle(cr, p.x, p.y, l.sub_r + 1.5 * l.scale, 1.2 * l.scale, {0.24, 0.24, 0.25});
    if (large) {
        paint_bezel_ring(cr, l);
        const double fx = l.window.x, fy = l.window.y;
        // The second rectangle covers all but the outer 2 pixels of this one, which leaves a metal
        // frame around a dark opening 1 pixel larger than the window on each side.
        fill_rect(cr, fx - 3, fy - 3, l.window_w + 6, l.window_h + 6, colour::metal);
        fill_rect(cr, fx - 1, fy - 1, l.window_w + 2, l.window_h + 2, colour::face_deep);
        paint_knobs(cr, l, colour::metal_dark);
    } else {
        fill_rect(cr, l.window.x - 1, l.window.y - 1, l.window_w + 2, l.window_h + 2, colour::metal_dark);
        paint_knobs(cr, l, colour::metal);
    }
}

void paint_clock_bezel(cairo_t* cr, const ClockLayout& l)
{
    // Clears any path left on the context, which would otherwise be filled along with the case.
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, l.w, l.h);
    // Cairo joins the rectangle's corner to the start of the arc with a line. The fill closes the
    // path back along that same line, so it encloses no area.
    cairo_arc(cr, l.centre.x, l.centre.y, l.main_r + 1, 0, 2 * kPi);
    // Rectangle and circle run in the same direction, so the winding rule would fill the disc too.
    // Even-odd counts the disc as crossed twice and leaves it unpainted, so the face can show
    // through.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    set_colour(cr, colour::case_grey);
    cairo_fill(cr);
    // The fill rule stays set on the context, so it is put back before the ring and knobs are
    // drawn.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    paint_bezel_ring(cr, l);
    paint_knobs(cr, l, colour::metal);
}

// Luminous markings: main dial, flight-time subdial (1-12) and the
// stopwatch subdial (0-55 for one turn an hour, 0-30 for one per 30 minutes).
void paint_clock_markings(cairo_t* cr, const ClockLayout& l, bool half_hour)
{
    // Every tick length, line width and text height below is given for the small artwork and
    // multiplied by this.
    const double s = l.scale;
    const Rgb c = colour::lum_yellow;
    const Rgb w = colour::white;
    for (int m = 0; m < 60; ++m) {
        const double a = clock_angle(m * cl::kMainDialDegPerMinute);
        const bool hour = m % 5 == 0;
        // Ticks end half a pixel inside the dial radius and grow inwards. In the large artwork an
        // hour tick starts 9 * 1.8 = 16.2 pixels inside the radius and a minute tick 9 pixels.
        tick(cr, l.centre.x, l.centre.y, a, l.main_r - (hour ? 9 : 5) * s, l.main_r - 0.5, hour ? 2.6 * s : 1.1 * s, w);
    }
    // Counts from 1 to 12 rather than from 0, so that the top of the dial reads 12.
    for (int h = 1; h <= 12; ++h) {
        const double a = clock_angle(h * cl::kMainDialDegPerHour);
        polar_text(cr, std::to_string(h), l.centre.x, l.centre.y, l.main_r - 18 * s, a, 12 * s, c, true);
    }
    // flight-time subdial: hours 1-12 with minute ticks
    for (int m = 0; m < 60; ++m) {
        const bool five = m % 5 == 0;
        tick(cr, l.upper.x, l.upper.y, clock_angle(m * cl::kFlightDialDegPerMinute), l.sub_r - (five ? 5 : 2.5) * s,
             l.sub_r, five ? 1.4 * s : 0.7 * s, w);
    }
    for (int h = 1; h <= 12; ++h) {
        if (h == 6)
            continue;  // the window stands there
        polar_text(cr, std::to_string(h), l.upper.x, l.upper.y, l.sub_r - 11 * s,
                   clock_angle(h * cl::kFlightDialDegPerHour), 7 * s, c, true);
    }
    // stopwatch subdial
    const double per_minute = half_hour ? cl::kHalfHourStopwatchDegPerMinute : cl::kHourStopwatchDegPerMinute;
    // One full turn of the dial in minutes. The loop stops before this count, as that mark would
    // fall on top of the one for 0.
    const int minutes = half_hour ? 30 : 60;
    for (int m = 0; m < minutes; ++m) {
        const bool five = m % cl::kStopwatchLabelEveryMinutes == 0;
        tick(cr, l.lower.x, l.lower.y, clock_angle(m * per_minute), l.sub_r - (five ? 5 : 2.5) * s, l.sub_r,
             five ? 1.4 * s : 0.7 * s, w);
        // The label uses the same angle as its tick. A one-hour dial packs twice the minutes into
        // a turn, and its text is smaller, 6 instead of 7.
        if (five)
            polar_text(cr, std::to_string(m), l.lower.x, l.lower.y, l.sub_r - 11 * s, clock_angle(m * per_minute),
                       (half_hour ? 7 : 6) * s, c, true);
    }
}

void paint_window_image(cairo_t* cr, double w, double h, int image)
{
    const Rgb white{1, 1, 1}, red{1, 0, 0};
    // Image 0 is all white, 1 all red, and 2 starts white and then has its left half painted red.
    fill_rect(cr, 0, 0, w, h, image == 1 ? red : white);
    if (image == 2)
        fill_rect(cr, 0, 0, w / 2, h, red);
}

// A hand drawn pointing right from its pivot, filling its bitmap.
void paint_hand(cairo_t* cr, const cl::HandBitmap& b, double hub, Rgb blade, bool luminous_fill)
{
    // The pivot's x comes from the bitmap record, but the hand always lies on the middle line of
    // the bitmap; pivot.y is not read.
    const double px = b.pivot.x, py = b.height / 2.0;
    // Half the height less half a pixel, which keeps the outline off the bitmap's edge.
    const double half = b.height / 2.0 - 0.5;
    // A hand without a hub gets the broader blade. At a height of 14, half is 6.5, which gives
    // 4.55 without a hub and 3.575 with one.
    NeedleStyle s{b.width - px - 0.5, static_cast<double>(px), half * (hub > 0 ? 0.55 : 0.7),
                  std::max(0.6, half * 0.25), hub, blade, colour::metal_dark};
    if (px > 0 && hub == 0)
        s.tail = px;
    needle(cr, px, py, s);
    // Drawn after the needle so that it lies on the blade, from 35% to 85% of the way from pivot
    // to right edge. Angle 0 points right, as the hand does.
    if (luminous_fill)
        tick(cr, px, py, 0, (b.width - px) * 0.35, (b.width - px) * 0.85, std::max(1.0, half * 0.6), colour::lum_green);
}

// The tail ends at x = 14, within the disc centred at x = 12, so the two join. With a height of 16
// the disc's radius is 7 and it spans x from 5 to 19. The pivot must lie to the right of x = 14.
void paint_counterweight_hand(cairo_t* cr, const cl::HandBitmap& b)
{
    const double px = b.pivot.x, py = b.height / 2.0;
    needle(cr, px, py, {b.width - px - 0.5, px - 14, 2.2, 0.8, 6, colour::red, colour::metal_dark});
    fill_circle(cr, 12, py, b.height / 2.0 - 1, colour::red);
}

}  // namespace

ModuleArtwork timepiece_gauges_artwork()
{
    ModuleArtwork art{"timepiece_gauges", {}, {}};
    auto& out = art.bitmaps;
    namespace sm = cl::small;
    namespace lg = cl::large;
    const int sw = sm::kWidthPx, shh = sm::kHeightPx, lw = lg::kWidthPx, lh = lg::kHeightPx;

    out.push_back(bmp(sm::kBackground, sw, shh, [](cairo_t* cr) { paint_clock_background(cr, kSmall, false); }));
    out.push_back(bmp(sm::kMarkingsOneHour, sw, shh, [](cairo_t* cr) { paint_clock_markings(cr, kSmall, false); }));
    out.push_back(bmp(sm::kMarkingsHalfHour, sw, shh, [](cairo_t* cr) { paint_clock_markings(cr, kSmall, true); }));
    out.push_back(bmp(sm::kBezel, sw, shh, [](cairo_t* cr) { paint_clock_bezel(cr, kSmall); }));
    // The three window images take consecutive ids from kWindowImages, so the two ids after it
    // must stay free for them.
    for (int i = 0; i < 3; ++i)
        out.push_back(bmp(sm::kWindowImages + i, sm::kWindowWidthPx, sm::kWindowHeightPx,
                          [i](cairo_t* cr) { paint_window_image(cr, sm::kWindowWidthPx, sm::kWindowHeightPx, i); }));
    // The bitmap size is written out here, while paint_hand reads it from the HandBitmap. The two
    // must agree, or the hand is cut off or leaves part of the bitmap empty.
    out.push_back(bmp(sm::kShortSubdialHand.id, 26, 8, [](cairo_t* cr) {
        paint_hand(cr, sm::kShortSubdialHand, 0, colour::white, false);
    }));
    out.push_back(bmp(sm::kLongSubdialHand.id, 36, 8, [](cairo_t* cr) {
        paint_hand(cr, sm::kLongSubdialHand, 3.5, colour::white, false);
    }));
    out.push_back(bmp(sm::kHourHand.id, 75, 14, [](cairo_t* cr) { paint_hand(cr, sm::kHourHand, 0, colour::white, true); }));
    out.push_back(bmp(sm::kMinuteHand.id, 85, 8, [](cairo_t* cr) { paint_hand(cr, sm::kMinuteHand, 0, colour::white, true); }));
    out.push_back(bmp(sm::kSecondsHand.id, 85, 10, [](cairo_t* cr) {
        paint_hand(cr, sm::kSecondsHand, 4.5, colour::red, false);
    }));

    out.push_back(bmp(lg::kBackground, lw, lh, [](cairo_t* cr) { paint_clock_background(cr, kLarge, true); }));
    // The large clock has a single set of markings, with the 30-minute stopwatch scale.
    out.push_back(bmp(lg::kMarkings, lw, lh, [](cairo_t* cr) { paint_clock_markings(cr, kLarge, true); }));
    for (int i = 0; i < 3; ++i)
        out.push_back(bmp(lg::kWindowImages + i, lg::kWindowWidthPx, lg::kWindowHeightPx,
                          [i](cairo_t* cr) { paint_window_image(cr, lg::kWindowWidthPx, lg::kWindowHeightPx, i); }));
    out.push_back(bmp(lg::kStopwatchMinutesHand.id, 93, 14, [](cairo_t* cr) {
        paint_hand(cr, lg::kStopwatchMinutesHand, 5, colour::white, false);
    }));
    out.push_back(bmp(lg::kFlightHoursHand.id, 57, 14, [](cairo_t* cr) {
        paint_hand(cr, lg::kFlightHoursHand, 5.5, colour::white, true);
    }));
    out.push_back(bmp(lg::kFlightMinutesHand.id, 67, 12, [](cairo_t* cr) {
        paint_hand(cr, lg::kFlightMinutesHand, 5, colour::white, false);
    }));
    out.push_back(bmp(lg::kHourHand.id, 134, 24, [](cairo_t* cr) { paint_hand(cr, lg::kHourHand, 11, colour::white, true); }));
    out.push_back(bmp(lg::kMinuteHand.id, 151, 20, [](cairo_t* cr) { paint_hand(cr, lg::kMinuteHand, 8.5, colour::white, true); }));
    // This hand has its own painter because its tail carries a disc.
    out.push_back(bmp(lg::kStopwatchSecondsHand.id, 216, 16, [](cairo_t* cr) {
        paint_counterweight_hand(cr, lg::kStopwatchSecondsHand);
    }));
    return art;
}

}  // namespace artgen
