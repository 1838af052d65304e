// AirSpeed_US450, AirSpeed_US800, VariometrVAR10 and VariometrVAR30: one
// needle over a dial each. The needle's callback converts the host's value to
// the dial's unit and clamps it to the dial's range; a calibration table places
// it on the dial, except on VariometrVAR10, whose callback gives the needle
// angle itself. No state, no mouse actions, no gauge logic.
//
// Reads: token 61, indicated airspeed (double, knots; x 1.852 = km/h);
//        token 65, vertical speed (double, m/s x 256).
//
// The four gauges differ only in their numbers: NeedleDial holds them and
// NeedleDialGauge lays out the same three-element chain for each.
#include "frame/dial_marks.h"
#include "frame/host_tokens.h"
#include "frame/records.h"
#include "pressure/pressure_gauges.h"
#include "pressure/pressure_scale.h"

#include <array>
#include <cstddef>

namespace {

using namespace pressure_scale;

// --- Conversions ---------------------------------------------------------------

struct DialRange {
    double units_per_host_unit;  // host value to the dial's unit
    double low;
    double high;
};

constexpr DialRange kAirspeed450Range = {kKnotsToKmh, 0.0, 450.0};
constexpr DialRange kAirspeed800Range = {kKnotsToKmh, 0.0, 800.0};
constexpr DialRange kVario10Range = {1.0 / kVerticalSpeedUnitsPerMs, -10.0, 10.0};
constexpr DialRange kVario30Range = {1.0 / kVerticalSpeedUnitsPerMs, -30.0, 30.0};

// The needle's host value in the dial's unit, clamped to the dial (upper
// bound first; a bound itself passes unchanged).
double dial_reading(const ELEMENT_NEEDLE* needle, const DialRange& range)
{
    const double x = needle->source_var.var_value.n * range.units_per_host_unit;
    if (x > range.high)
        return range.high;
    if (x < range.low)
        return range.low;
    return x;
}

double GAUGE_CALL airspeed_450_cb(ELEMENT_NEEDLE* needle) { return dial_reading(needle, kAirspeed450Range); }
double GAUGE_CALL airspeed_800_cb(ELEMENT_NEEDLE* needle) { return dial_reading(needle, kAirspeed800Range); }
double GAUGE_CALL vario_30_cb(ELEMENT_NEEDLE* needle) { return dial_reading(needle, kVario30Range); }

// No table: 0 m/s at 9 o'clock, 18 degrees per m/s clockwise.
double GAUGE_CALL vario_10_cb(ELEMENT_NEEDLE* needle)
{
    return dial_reading(needle, kVario10Range) * kVario10DegPerMs + kVario10ZeroDeg;
}

// --- Calibration tables ----------------------------------------------------------

std::array airspeed_450_table = nonlinearity_table(kAirspeed450Marks);
std::array airspeed_800_table = nonlinearity_table(kAirspeed800Marks);
std::array vario_30_table = nonlinearity_table(kVario30Marks);

FAILURE_RECORD airspeed_failures[] = {{6, 1, nullptr}, {0, 0, nullptr}};
FAILURE_RECORD vario_failures[] = {{3, 1, nullptr}, {19, 1, nullptr}, {0, 0, nullptr}};

// --- Records -------------------------------------------------------------------

struct NeedleDial {
    const char* name;
    uint32_t bezel_bitmap;
    uint32_t dial_bitmap;
    uint32_t needle_bitmap;
    PIXPOINT needle_pivot;  // inside the needle bitmap
    NeedleSource source;
    FAILURE_RECORD* failures;
};

constexpr PIXPOINT kNeedlePosition = {75, 75};
constexpr uint32_t kSizeXmm = 100;

// Bezel, dial icon and needle of one gauge, and its empty mouse list.
struct NeedleDialGauge {
    ELEMENT_NEEDLE pointer;
    ELEMENT_HEADER* pointer_list[2];
    ELEMENT_ICON dial;
    ELEMENT_HEADER* dial_list[2];
    ELEMENT_STATIC_IMAGE bezel;
    ELEMENT_HEADER* bezel_list[2];
    MOUSERECT mouse_rects[3];

    constexpr NeedleDialGauge(const NeedleDial& d, GAUGEHDR* gauge)
        : pointer(needle({d.needle_bitmap, kNeedlePosition, d.needle_pivot, FLAGS_LUMINOUS_ROTATED}, d.source, gauge,
                         nullptr, d.failures)),
          pointer_list{&pointer.header, nullptr},
          dial(icon({d.dial_bitmap, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, nullptr}, gauge, pointer_list)),
          dial_list{&dial.header, nullptr},
          bezel(static_image({d.bezel_bitmap, {0, 0}, {0, 0}, FLAGS_PLAIN}, gauge, dial_list)),
          bezel_list{&bezel.header, nullptr},
          mouse_rects{mouse_parent(), mouse_end_parent(), mouse_end_of_list()}
    {
    }
};

constexpr int32_t kVarioMaxDegreesPerFrame = 6;

// name, bezel, dial, needle bitmap, needle pivot; needle source: token, callback, table, rows, degrees per frame; failures
constexpr NeedleDial kAirspeed450 = {
    "AirSpeed_US450", 9632, 9637, 9653, {27, 4},
    {host_token::kIndicatedAirspeed, airspeed_450_cb, airspeed_450_table.data(), airspeed_450_table.size(), 0},
    airspeed_failures};
constexpr NeedleDial kAirspeed800 = {
    "AirSpeed_US800", 9632, 9648, 9653, {27, 4},
    {host_token::kIndicatedAirspeed, airspeed_800_cb, airspeed_800_table.data(), airspeed_800_table.size(), 0},
    airspeed_failures};
constexpr NeedleDial kVario10 = {
    "VariometrVAR10", 9728, 9733, 9749, {29, 6},
    {host_token::kVerticalSpeed, vario_10_cb, nullptr, 0, kVarioMaxDegreesPerFrame},
    vario_failures};
constexpr NeedleDial kVario30 = {
    "VariometrVAR30", 9728, 9744, 9749, {29, 6},
    {host_token::kVerticalSpeed, vario_30_cb, vario_30_table.data(), vario_30_table.size(), kVarioMaxDegreesPerFrame},
    vario_failures};

constinit NeedleDialGauge airspeed_450{kAirspeed450, &airspeed_us450_gauge};
constinit NeedleDialGauge airspeed_800{kAirspeed800, &airspeed_us800_gauge};
constinit NeedleDialGauge vario_10{kVario10, &variometr_var10_gauge};
constinit NeedleDialGauge vario_30{kVario30, &variometr_var30_gauge};

constexpr GAUGEHDR dial_header(const NeedleDial& d, NeedleDialGauge& g)
{
    return gauge_header(GAUGE_HEADER_VERSION_700, d.name, g.bezel_list, kSizeXmm, g.mouse_rects, empty_gauge_callback);
}

}  // namespace

constinit GAUGEHDR airspeed_us450_gauge = dial_header(kAirspeed450, airspeed_450);
constinit GAUGEHDR variometr_var10_gauge = dial_header(kVario10, vario_10);
constinit GAUGEHDR airspeed_us800_gauge = dial_header(kAirspeed800, airspeed_800);
constinit GAUGEHDR variometr_var30_gauge = dial_header(kVario30, vario_30);
