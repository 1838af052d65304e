// What a trace column of an element says it is, read from the modules'
// records: the kind, the bitmap, the host variables read by name and token,
// and the unit, for the element kinds whose cells differ.
#include "bench/host/bench.h"
#include "bench/host/element_columns.h"
#include "tests/support/test_support.h"

#include <string>

namespace {

using gaugebench::ElementColumn;

// The element at `depth` of a gauge of a module, by its records alone.
const ELEMENT_HEADER& element_of(gaugebench::Bench& bench, const char* module, const std::string& gauge, uint32_t depth)
{
    for (GAUGEHDR* h : bench.load_module(gaugetest::module_path(module)).gauge_headers())
        if (h->gauge_name == gauge) {
            ELEMENT_HEADER* e = gauge_background(h);
            for (uint32_t d = 0; d < depth && e != nullptr; ++d)
                e = e->next_element != nullptr ? e->next_element[0] : nullptr;
            if (e != nullptr)
                return *e;
        }
    throw gaugebench::BenchError(std::string(module) + "!" + gauge + " has no element " + std::to_string(depth));
}

TEST(ElementColumns, EachKindSaysWhatItsCellHoldsWhatItReadsAndInWhichUnit)
{
    const struct {
        const char* module;
        const char* gauge;
        uint32_t depth;
        std::vector<const char*> suffixes;
        const char* kind;
        uint32_t bitmap;
        const char* reads;   // "" when it reads no token
        const char* shows;   // a part of what the cell holds
        const char* unit;
    } cases[] = {
        {"pressure_gauges", "Altimeter", 6, {""}, "needle", 9552, "altitude (token 74, feet or metres)",
         "the shown angle, degrees clockwise from 3 o'clock", "deg"},
        {"pressure_gauges", "AirSpeed_US450", 2, {""}, "needle", 9653, "airspeed (token 61, knots)",
         "through its 14-row calibration table", "deg"},
        {"panel_gauges", "GIK_2K2", 5, {""}, "needle", 8848, "adf_bearing (token 39, degrees)", "callback value as degrees",
         "deg"},
        {"landing_gauges", "PSP-48", 3, {""}, "icon", 25477, "course_signal (token 43, 0/1)", "the image shown (-1: hidden)",
         "image"},
        {"panel_gauges", "GIK_2K2", 1, {""}, "sprite", 8773, "compass_heading (token 81, degrees)",
         "the turn, degrees counter-clockwise", "value"},
        {"pressure_gauges", "Altimeter", 9, {"", ".y"}, "moving image", 9573, "pressure_setting (token 76, inHg)",
         "of its travel", "value"},
        {"pressure_gauges", "Altimeter", 0, {""}, "static image", 9472, "", "the cell stays empty", ""},
    };
    gaugebench::Bench bench;
    for (const auto& c : cases) {
        const std::string what = std::string(c.gauge) + "." + std::to_string(c.depth);
        const std::vector<ElementColumn> columns = gaugebench::element_columns(element_of(bench, c.module, c.gauge, c.depth));
        ASSERT_EQ(columns.size(), c.suffixes.size()) << what;
        const ElementColumn& last = columns.back();  // a moving image's y axis reads the pressure, its x nothing
        for (size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(columns[i].suffix, c.suffixes[i]) << what;
            EXPECT_EQ(columns[i].kind, c.kind) << what;
            EXPECT_EQ(columns[i].bitmap_id, c.bitmap) << what;
        }
        EXPECT_EQ(last.reads, c.reads) << what;
        EXPECT_NE(last.shows.find(c.shows), std::string::npos) << what << ": " << last.shows;
        EXPECT_EQ(last.unit, c.unit) << what;
    }
}

TEST(ElementColumns, ATokenTheBenchDoesNotKnowIsSaidSo)
{
    EXPECT_EQ(gaugebench::token_text(74), "altitude (token 74, feet or metres)");
    EXPECT_EQ(gaugebench::token_text(9999), "token 9999 (not known to the bench)");
}

}  // namespace
