// What the bench says of a mouse rectangle: its handler by the module's
// symbols, by the key event it sends, or by its place in a module without
// symbols; symbol names as a reader wants them; how far a rectangle reaches
// past its background.
#include "tests/support/test_support.h"

#include "bench/host/rectangle_info.h"

#include <string>
#include <vector>

namespace {

using gaugebench::HandlerNames;

std::vector<std::string> handler_names(const std::string& fixture)
{
    gaugebench::Bench bench;
    gaugebench::Gauge& gauge = bench.add_gauge(bench.load_module(gaugetest::fixture_path(fixture)), "Probe");
    HandlerNames names;
    std::vector<std::string> all;
    for (const MOUSERECT* r : gauge.child_rectangles())
        all.push_back(names.name(*r));
    return all;
}

TEST(HandlerNames, FromSymbolsElseTheKeyEventElseThePlaceInTheModule)
{
    const std::vector<std::string> stripped = handler_names("probe_module_stripped");
    ASSERT_EQ(stripped.size(), 3u);
#if defined(_WIN32)
    const std::string file = "probe_module_stripped.dll+0x";
#else
    const std::string file = "probe_module_stripped.so+0x";
    // File-local handlers are named from the symbol table, which only the unstripped module has.
    EXPECT_EQ(handler_names("probe_module"), (std::vector<std::string>{"click", "repeat_click", "click"}));
#endif
    EXPECT_EQ(stripped[0].rfind(file, 0), 0u) << stripped[0];
    EXPECT_NE(stripped[0], stripped[1]) << "two handlers, two places";
    EXPECT_EQ(stripped[2], "event 65883 (pressure setting up)");
}

TEST(HandlerNames, ExportedFunctionsAndRectanglesWithoutAHandler)
{
    gaugebench::Bench bench;
    gaugebench::Module& module = bench.load_module(gaugetest::fixture_path("probe_module_stripped"));
    HandlerNames names;
    MOUSERECT rect{MOUSE_RECT_CHILD, {0, 0, 1, 1}, CURSOR_HAND, 0, MOUSE_LEFTSINGLE, 0, nullptr, nullptr};
    EXPECT_EQ(names.name(rect), "no handler");
    rect.event_id = 70000;
    EXPECT_EQ(names.name(rect), "event 70000");
    // An exported function keeps its name in a stripped module, on both platforms.
    rect.mouse_function = reinterpret_cast<MOUSE_FUNCTION>(module.symbol("probe_log"));
    EXPECT_EQ(names.name(rect), "probe_log");
}

TEST(SymbolNames, ShortenedForReading)
{
    struct Case {
        const char* mangled;
        const char* shown;
    };
    const Case cases[] = {
        {"_ZN12_GLOBAL__N_114gpk_cage_clickEP13MOUSECALLBACKj", "gpk_cage_click"},
        {"_Z15key_event_clickILj65636EEiP13MOUSECALLBACKj", "key_event_click<65636u>"},
        {"_ZN7compass4tickEv", "compass::tick"},
        {"_Z15advance_counterIL_ZN12_GLOBAL__N_111clock_stateEEXadL_ZN10ClockState15stopwatch_stateEEEEiP13MOUSECALLBACKj",
         "advance_counter<clock_state, stopwatch_state>"},
        {"_ZN12_GLOBAL__N_110test_clickIXadL_Z13psp_test_leftEEEEiP13MOUSECALLBACKj", "test_click<psp_test_left>"},
        {"probe_log", "probe_log"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gaugebench::CodeSymbols::short_name(c.mangled), c.shown) << c.mangled;
}

TEST(OutsideBackground, SaysWhichSidesAndHowFar)
{
    struct Case {
        PIXBOX box;
        int width, height;
        std::string said;
    };
    const Case cases[] = {
        {{0, 0, 105, 123}, 105, 123, ""},
        {{-11, 94, 17, 30}, 105, 123, "outside the 105x123 background: 11 left, 1 below"},
        {{100, -2, 10, 10}, 105, 123, "outside the 105x123 background: 2 above, 5 right"},
        {{-5, 10, 10, 10}, 0, 0, ""},  // no background: nothing to reach past
    };
    for (const Case& c : cases)
        EXPECT_EQ(gaugebench::outside_background(c.box, c.width, c.height), c.said) << c.box.x << "," << c.box.y;
}

}  // namespace
