// PSP-48: course and glide-slope indicator. A vertical course bar and a
// horizontal glide-slope bar over dot scales, and two warning flags.
//
// Reads: token 40, course deviation (double, 0.268 degrees of bar per unit);
//        token 41, glide-slope deviation (double, 0.285 degrees per unit);
//        token 42, receiver flags word (32-bit; bit 1 = localizer received),
//        every frame; token 43, course signal (32-bit, non-zero = present);
//        token 44, glide-slope signal (double, 1 = present).
// Owns:  localizer_signal. Reads the power switch and self-test state of
//        PSP48_Pult (psp48_state.h).
//
// The bars show the receiver while it has the localizer, the power is on and
// no self-test runs; during a test they show the test position of the first
// test flag set (left, middle, right) and both flags retract; otherwise they
// rest at the centre. The host turns each bar by at most 20 degrees a frame.
#include "frame/host_tokens.h"
#include "frame/records.h"
#include "landing/landing_gauges.h"
#include "landing/landing_scale.h"
#include "landing/psp48_state.h"

namespace {

using namespace landing_scale;

MODULE_VAR receiver_flags_var = module_var(host_token::kNavFlags);
int localizer_signal = 0;

constexpr uint32_t kLocalizerBit = 1;  // bit 1 (value 2) of the receiver flags word

bool psp_live()
{
    return localizer_signal == 1 && psp_bus_power * psp_power_switch == 1 && psp_test_frames == 0;
}

bool psp_test_active() { return psp_test_left == 1 || psp_test_middle == 1 || psp_test_right == 1; }

// Where a bar stands: the live reading, else the running test's position
// (left before middle before right), else at rest.
struct BarPositions {
    double rest_deg;
    double left_test_deg;
    double middle_test_deg;
    double right_test_deg;
};
//                                      rest   left   middle right
constexpr BarPositions kGlideBar = {0.0, 26.7, 0.0, -26.7};    // left test lowers the free end
constexpr BarPositions kCourseBar = {90.0, 116.7, 90.0, 63.3};  // left test moves the bar left

double bar_angle(double live_deg, const BarPositions& bar)
{
    if (psp_live())
        return live_deg;
    if (psp_test_left == 1)
        return bar.left_test_deg;
    if (psp_test_middle == 1)
        return bar.middle_test_deg;
    if (psp_test_right == 1)
        return bar.right_test_deg;
    return bar.rest_deg;
}

// --- Gauge callback ----------------------------------------------------------

void GAUGE_CALL psp_gauge_callback(GAUGEHDR*, int32_t service_id, uintptr_t)
{
    if (service_id != PANEL_SERVICE_PRE_UPDATE)
        return;
    host_services()->lookup_var(&receiver_flags_var);
    localizer_signal = static_cast<int>((receiver_flags_var.var_value.d >> kLocalizerBit) & 1u);
}

// --- Element callbacks -------------------------------------------------------

// Glide-slope bar: positive lowers its free end; the left test lowers it.
double GAUGE_CALL glide_needle_cb(ELEMENT_NEEDLE* needle)
{
    return bar_angle(needle->source_var.var_value.n * kGlideDegPerUnit, kGlideBar);
}

// Course bar: 90 hangs vertical; less moves it right. The left test moves it left.
double GAUGE_CALL course_needle_cb(ELEMENT_NEEDLE* needle)
{
    return bar_angle(kCourseRestDeg - needle->source_var.var_value.n * kCourseDegPerUnit, kCourseBar);
}

// Flags: -1 retracts the flag (nothing drawn), 0 shows it.
double GAUGE_CALL glide_flag_cb(ELEMENT_ICON* flag)
{
    const bool signal = psp_live() && flag->source_var.var_value.n == 1.0;
    return signal || psp_test_active() ? -1.0 : 0.0;
}

double GAUGE_CALL course_flag_cb(ELEMENT_ICON* flag)
{
    const bool signal = psp_live() && flag->source_var.var_value.b != 0;
    return signal || psp_test_active() ? -1.0 : 0.0;
}

// --- Records -------------------------------------------------------------------

// Element chain, from the bezel (top layer) down to the face.
ELEMENT_ICON bezel = icon({kBezelBitmap, {0, 0}, {0, 0}, FLAGS_PLAIN}, {0, 1, nullptr}, &psp48_gauge, nullptr);
ELEMENT_HEADER* bezel_list[] = {&bezel.header, nullptr};

constexpr int32_t kBarMaxDegreesPerFrame = 20;
//                                   bitmap       position   pivot     flags
ELEMENT_NEEDLE course_bar = needle({kBarBitmap, {141, 53}, {0, 2}, FLAGS_LUMINOUS_ROTATED},
                                   {host_token::kCourseDeviation, course_needle_cb, nullptr, 0, kBarMaxDegreesPerFrame}, &psp48_gauge,
                                   bezel_list);
ELEMENT_HEADER* course_bar_list[] = {&course_bar.header, nullptr};
ELEMENT_NEEDLE glide_bar = needle({kBarBitmap, {56, 142}, {0, 2}, FLAGS_LUMINOUS_ROTATED},
                                  {host_token::kGlideSlopeDeviation, glide_needle_cb, nullptr, 0, kBarMaxDegreesPerFrame}, &psp48_gauge,
                                  course_bar_list);
ELEMENT_HEADER* glide_bar_list[] = {&glide_bar.header, nullptr};

ELEMENT_ICON course_flag = icon({kCourseFlagBitmap, {151, 180}, {0, 0}, FLAGS_LUMINOUS}, {host_token::kCourseSignal, 1, course_flag_cb},
                                &psp48_gauge, glide_bar_list);
ELEMENT_HEADER* course_flag_list[] = {&course_flag.header, nullptr};
ELEMENT_ICON glide_flag = icon({kGlideFlagBitmap, {178, 115}, {0, 0}, FLAGS_LUMINOUS}, {host_token::kGlideSlopeSignal, 1, glide_flag_cb},
                               &psp48_gauge, course_flag_list);
ELEMENT_HEADER* glide_flag_list[] = {&glide_flag.header, nullptr};

ELEMENT_ICON dot_scales = icon({kDotScaleBitmap, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, nullptr}, &psp48_gauge,
                               glide_flag_list);
ELEMENT_HEADER* dot_scales_list[] = {&dot_scales.header, nullptr};

ELEMENT_STATIC_IMAGE face = static_image({kIndicatorFaceBitmap, {0, 0}, {0, 0}, FLAGS_PLAIN}, &psp48_gauge,
                                         dot_scales_list);
ELEMENT_HEADER* face_list[] = {&face.header, nullptr};

MOUSERECT psp_mouse_rects[] = {mouse_parent(), mouse_end_parent(), mouse_end_of_list()};

}  // namespace

GAUGEHDR psp48_gauge = gauge_header(GAUGE_HEADER_VERSION_800, "PSP-48", face_list, 100, psp_mouse_rects,
                                    psp_gauge_callback);
