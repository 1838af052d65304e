// The bench as a host: loading and checking modules, the gauge lifecycle,
// the element pass, needle turn limits, variable forms, the mouse with its
// repeat rate, and the log of what the gauges send.
#include "tests/support/test_support.h"
#include "tests/fixtures/probe_log.h"

#include "frame/host_tokens.h"
#include "frame/key_events.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Drives a small probe module through a bench and compares what the module noted in its own log
// with what the bench reports. Each fixture test gets a fresh bench with the module loaded and the
// log cleared, then adds gauges, sets variables or presses the mouse, runs frames and reads both
// sides. The log lives inside the module, so the gauges made from it count into the same fields.
// Tests about loading, the event log and separate benches build their own bench instead.
class ProbeTest : public ::testing::Test {
protected:
    ProbeTest() : module(bench.load_module(gaugetest::fixture_path("probe_module")))
    {
        // The symbol comes back without a type, so the cast has to match the exported function's
        // real signature: no arguments, returning a pointer to the log.
        auto get = reinterpret_cast<ProbeLog* (*)()>(module.symbol("probe_log"));
        log = get();
        *log = ProbeLog{};
    }
    // Must stay above the module reference: members are initialised in declaration order, and the
    // reference is obtained by calling this bench.
    gaugebench::Bench bench;
    gaugebench::Module& module;
    ProbeLog* log = nullptr;
};

// The first half of a real module, as a download cut short leaves it.
std::string damaged_module(const std::filesystem::path& folder)
{
    std::ifstream in(gaugetest::module_path("timepiece_gauges"), std::ios::binary);
    // The extra parentheses around the first iterator keep this a variable; without them the line
    // would declare a function.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::filesystem::path path = folder / ("damaged" + std::filesystem::path(gaugetest::module_path("timepiece_gauges")).extension().string());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anyone tries to load it. A file of 101 bytes would be cut to 50.
    std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    return path.string();
}

TEST(ModuleLoading, RejectsFilesThatAreNotGaugeModulesNamingFileAndFault)
{
    gaugebench::Bench bench;
    // Has to exist before the table below, because damaged_module writes its file there while the
    // table is being filled.
    const gaugetest::ScratchFolder scratch{"module_loading"};
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {gaugetest::fixture_path("no_exports_module"), "missing export ImportTable Linkage"},
        {gaugetest::fixture_path("wrong_id_module"), "Linkage identifier is 18, expected 19"},
        {gaugetest::fixture_path("does_not_exist"), "cannot load the module"},
#if defined(_WIN32)
        {damaged_module(scratch.path()), "not a valid 32-bit Windows module: damaged or incomplete"},
#else
        {damaged_module(scratch.path()), "cannot load the module: the file is cut short"},
#endif
    };
    // A module that loads by mistake is recorded with ADD_FAILURE, which does not return, so the
    // remaining cases are still tried.
    for (const Case& c : cases) {
        try {
            bench.load_module(c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const gaugebench::BenchError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.path), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

// Gauge names are matched with their case, so 'probe' is refused, yet the suggestion finds 'Probe'
// in spite of the case.
TEST_F(ProbeTest, UnknownGaugeNameListsTheModulesGauges)
{
    try {
        bench.add_gauge(module, "probe");
        FAIL() << "a gauge name differing in case was accepted";
    } catch (const gaugebench::BenchError& e) {
        EXPECT_NE(std::string(e.what()).find("no gauge named 'probe' (the module has: Probe) (did you mean 'Probe'?)"), std::string::npos)
            << e.what();
    }
}

TEST_F(ProbeTest, ServiceTableIsWrittenAndLifecycleRunsInTheHostsOrder)
{
    ASSERT_EQ(module.import_table()->PANELSentry, bench.service_table());
    gaugebench::Gauge& gauge = bench.add_gauge(module, "Probe");
    bench.run_frames(2);
    bench.remove_gauge(gauge);
    // Asserted before the loop so that a wrong count stops the test instead of comparing unused
    // entries. Five is install, connect, one update for each of the two frames, and kill.
    ASSERT_EQ(log->service_count, 5);
    const int32_t expected[] = {PANEL_SERVICE_PRE_INSTALL, PANEL_SERVICE_CONNECT_TO_WINDOW, PANEL_SERVICE_PRE_UPDATE,
                                PANEL_SERVICE_PRE_UPDATE, PANEL_SERVICE_PRE_KILL};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(log->services[i], expected[i]) << i;
    // The standard routines reached the host with the first gauge's background and the resource handle.
    bool installed = false;
    // The flag is needed because a list without any install call would pass through the loop with
    // no check made.
    for (const auto& call : bench.service_calls())
        if (call.service == "install") {
            installed = true;
            EXPECT_EQ(call.argument, reinterpret_cast<uintptr_t>(module.resource_handle()));
        }
    EXPECT_TRUE(installed);
}

// Being hidden affects only what is shown: the icon's callback runs once a frame, three times
// here, although the element at depth 2 stays hidden.
TEST_F(ProbeTest, HiddenElementsStillGetTheirCallbacks)
{
    gaugebench::Gauge& gauge = bench.add_gauge(module, "Probe");
    bench.run_frames(3);
    EXPECT_TRUE(gauge.element_hidden(2));
    EXPECT_TRUE(gauge.element(2).hidden);
    EXPECT_EQ(log->icon_calls, 3);
}

TEST_F(ProbeTest, SourceVariablesArriveInTheFormTheirTokenUses)
{
    gaugebench::Gauge& gauge = bench.add_gauge(module, "Probe");
    bench.set_var(host_token::kRadioHeight, 12.75);
    // Set as raw bits, not as a number to convert. The callback sees the same 0x2345, and the
    // element at depth 3 gives it as the plain value 9029.
    bench.set_var_bits(host_token::kComFrequency, 0x2345);
    bench.run_frame();
    EXPECT_DOUBLE_EQ(log->last_height, 12.75);
    EXPECT_EQ(log->last_word, 0x2345u);
    EXPECT_DOUBLE_EQ(gauge.element_value(3), static_cast<double>(0x2345));
}

TEST_F(ProbeTest, NeedleTurnIsLimitedPerFrame)
{
    gaugebench::Gauge& gauge = bench.add_gauge(module, "Probe");
    bench.set_var(host_token::kRadioHeight, 0);
    // One frame at zero gives the needle a known starting angle; the limit is then measured from
    // there.
    bench.run_frame();
    bench.set_var(host_token::kRadioHeight, 35);
    // The needle moves at most 10 degrees a frame towards 35: three full steps, a last one of 5,
    // then it stays.
    const double expected[] = {10, 20, 30, 35, 35};
    for (double angle : expected) {
        bench.run_frame();
        EXPECT_DOUBLE_EQ(gauge.element(1).needle_angle_deg, angle);
    }
    EXPECT_DOUBLE_EQ(gauge.element_value(1), 35);  // the callback's own value is not limited
}

// Positions are relative to the gauge, so a box to its left has negative x. Left edges belong to a
// rectangle and right edges do not: -5 hits and -6 misses, 9 hits and 10 misses. The totals show
// that the two misses reached no handler.
TEST_F(ProbeTest, ClicksHitChildRectanglesIncludingBoxesLeftOfTheGauge)
{
    gaugebench::Gauge& gauge = bench.add_gauge(module, "Probe");
    EXPECT_TRUE(bench.press(gauge, 0, 0));
    EXPECT_TRUE(bench.press(gauge, 9, 9));
    EXPECT_FALSE(bench.press(gauge, 10, 9));  // right edge is outside
    EXPECT_TRUE(bench.press(gauge, -5, 15));
    EXPECT_FALSE(bench.press(gauge, -6, 15));
    EXPECT_EQ(log->click_calls, 2);
    EXPECT_EQ(log->repeat_calls, 1);
    EXPECT_EQ(bench.last_handler_result(), 1);
}

TEST_F(ProbeTest, HoldingRepeatsOnlyWhereTheRectangleAsks)
{
    gaugebench::Gauge& gauge = bench.add_gauge(module, "Probe");
    const int frames = 18;  // one second
    bench.hold(gauge, 0, 0, frames);
    bench.hold(gauge, 0, 15, frames);
    EXPECT_EQ(log->click_calls, 1);
    // the press, then every kRepeatIntervalFrames from kRepeatDelayFrames on
    const int repeats = 1 + (frames - gaugebench::kRepeatDelayFrames) / gaugebench::kRepeatIntervalFrames + 1;
    // With a delay of 6 frames and an interval of 2, 18 frames give 1 + 12 / 2 + 1 = 8 calls: the
    // press itself, then frames 6, 8, 10, 12, 14, 16 and 18.
    EXPECT_EQ(log->repeat_calls, repeats);
    // Each hold advances the bench by its own frames, so the two together reach frame 36.
    EXPECT_EQ(bench.frame_number(), 2u * frames);
}

TEST_F(ProbeTest, AHeldButtonRepeatsFromTheSixthFrameEverySecondFrameUntilReleased)
{
    gaugebench::Gauge& gauge = bench.add_gauge(module, "Probe");
    gaugebench::MouseButton button;
    EXPECT_FALSE(button.press(bench, gauge, 50, 50));
    EXPECT_FALSE(button.held());
    ASSERT_TRUE(button.press(bench, gauge, 0, 15));  // the repeating rectangle
    EXPECT_FALSE(button.press(bench, gauge, 50, 50));
    EXPECT_TRUE(button.held()) << "a press that hits nothing leaves the button where it was";
    EXPECT_EQ(log->repeat_calls, 1);

    std::vector<int> repeated_at;
    for (int frame = 1; frame <= 13; ++frame) {
        // The log holds only a running total, so a repeat is noticed by comparing the total before
        // and after the frame.
        const int calls = log->repeat_calls;
        button.hold_frame();
        if (log->repeat_calls != calls)
            repeated_at.push_back(frame);
    }
    EXPECT_EQ(repeated_at, (std::vector<int>{6, 8, 10, 12}));
    button.release();
    button.hold_frame();
    // The press and the four repeats make five; the frame stepped after the release must add
    // nothing.
    EXPECT_EQ(log->repeat_calls, 5);

    ASSERT_TRUE(button.press(bench, gauge, 5, 5));  // a rectangle without repeat
    for (int frame = 1; frame <= 13; ++frame)
        button.hold_frame();
    EXPECT_EQ(log->click_calls, 1);
}

// Both gauges run the same callbacks against the same module data, so one frame counts two icon
// calls. The first gauge's reference is used after the second is added and has to stay valid.
TEST_F(ProbeTest, TwoCopiesOfAGaugeShareTheModulesState)
{
    gaugebench::Gauge& first = bench.add_gauge(module, "Probe");
    bench.add_gauge(module, "Probe");
    bench.run_frame();
    EXPECT_EQ(log->icon_calls, 2);
    EXPECT_TRUE(first.element_hidden(2));
}

TEST(BenchEvents, AFrameReturnsWhatItsGaugesSentAndTheLogKeepsInjectedEventsToo)
{
    gaugetest::ModuleBench mb("panel_gauges");
    mb.add("GIK_2K2");  // runs the ADF receiver, which sends the station audio every frame
    gaugebench::Bench& bench = mb.bench;
    // Injected before any frame has run, so these are logged under frame 0 and must not appear in
    // what the first frame returns.
    bench.inject(gaugebench::SendKeyEvent{key_event::kPressureSettingUp, 0});
    bench.inject(gaugebench::ToggleWindow{panel_window::kCompassPopup});
    EXPECT_TRUE(bench.window_shown(panel_window::kCompassPopup));

    const gaugebench::FrameEvents& frame = bench.run_frame();
    ASSERT_EQ(frame.key_events.size(), 1u);
    EXPECT_EQ(frame.key_events[0].id, key_event::kAdfStationAudio);
    EXPECT_EQ(frame.key_events[0].frame, 1u);
    EXPECT_TRUE(frame.window_toggles.empty());

    const std::vector<gaugebench::KeyEvent>& logged = bench.key_events();
    // The log holds the injected event first and the one the gauge sent second, in the order they
    // happened.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].id, key_event::kPressureSettingUp);
    EXPECT_EQ(logged[0].frame, 0u);
    ASSERT_EQ(bench.window_toggles().size(), 1u);
    EXPECT_TRUE(bench.window_toggles()[0].now_shown);
}

TEST_F(ProbeTest, AWindowShownDuringAFrameRunsItsGaugesInThatFrame)
{
    // The popup's gauge comes first in the pass; the gauge that shows the
    // popup (no window: it always runs) after it.
    constexpr uint32_t kPopup = 7;
    gaugebench::Gauge& in_popup = bench.add_gauge(module, "Probe", kPopup);
    gaugebench::Gauge& toggler = bench.add_gauge(module, "Probe");
    bench.set_var(614, 250);
    bench.run_frame();
    EXPECT_FALSE(in_popup.element(1).has_value) << "a gauge in a hidden window ran";
    EXPECT_TRUE(toggler.element(1).has_value);

    // The word joins a marker with the window number, and the probe answers it by toggling that
    // window.
    bench.set_var_bits(23, kProbeToggleWord | kPopup);
    const gaugebench::FrameEvents& shown = bench.run_frame();
    // Both gauges run in this frame with the word still set, yet the window must be toggled just
    // once; a second toggle would hide it again.
    ASSERT_EQ(shown.window_toggles.size(), 1u);
    EXPECT_TRUE(bench.window_shown(kPopup));
    EXPECT_TRUE(in_popup.element(1).has_value) << "the popup's gauge did not run in the frame that showed it";
    // One gauge has now run two frames and the other only one, so equal angles mean the late
    // starter's needle does not lag behind.
    EXPECT_EQ(in_popup.element(1).needle_angle_deg, toggler.element(1).needle_angle_deg);
}

TEST(BenchEvents, PositionsInTheLogOutliveLettingGoOfKeyEvents)
{
    gaugebench::Bench bench;
    bench.inject(gaugebench::SendKeyEvent{1, 10});
    const gaugebench::EventLog::Position position = bench.events().end();
    bench.inject(gaugebench::SendKeyEvent{2, 20});
    // Drops the two stored events but not the count of events ever logged. The position taken
    // after the first event is 1, so the next event is still the third and the end becomes 3, with
    // one event stored.
    bench.clear_key_events();
    EXPECT_TRUE(bench.events().key_events_since(position.key_events).empty());
    bench.inject(gaugebench::SendKeyEvent{3, 30});
    const auto since = bench.events().key_events_since(position.key_events);
    ASSERT_EQ(since.size(), 1u);
    EXPECT_EQ(since[0].id, 3u);
    EXPECT_EQ(bench.events().end().key_events, 3u);
    EXPECT_EQ(bench.key_events().size(), 1u);
}

TEST(BenchEvents, LettingGoOfWhatReadersPassedKeepsPositionsAndTheRest)
{
    gaugebench::Bench bench;
    bench.inject(gaugebench::SendKeyEvent{1, 10});
    bench.inject(gaugebench::ToggleWindow{5});
    const gaugebench::EventLog::Position p = bench.events().end();
    bench.inject(gaugebench::SendKeyEvent{2, 20});
    bench.inject(gaugebench::ToggleWindow{6});
    const gaugebench::EventLog::Position q = bench.events().end();
    bench.inject(gaugebench::SendKeyEvent{3, 30});

    // The range starts at p and stops before q. With p at one event of each kind and q at two, it
    // holds just the second key event and the second toggle.
    const gaugebench::FrameEvents pq = bench.events().between(p, q);
    ASSERT_EQ(pq.key_events.size(), 1u);
    EXPECT_EQ(pq.key_events[0].id, 2u);
    ASSERT_EQ(pq.window_toggles.size(), 1u);
    EXPECT_EQ(pq.window_toggles[0].window_id, 6u);

    // Only the third key event lies past q, so it alone survives. Reading from the older p then
    // starts at what is left, without an error, and the end counts stay at 3 and 2.
    bench.let_go_of_events_before(q);
    ASSERT_EQ(bench.key_events().size(), 1u);
    EXPECT_EQ(bench.key_events()[0].id, 3u);
    EXPECT_TRUE(bench.window_toggles().empty());
    EXPECT_TRUE(bench.events().between(p, q).key_events.empty()) << "let go of: not given again";
    const auto since_p = bench.events().key_events_since(p.key_events);
    ASSERT_EQ(since_p.size(), 1u);
    EXPECT_EQ(since_p[0].id, 3u);
    EXPECT_EQ(bench.events().end().key_events, 3u);
    EXPECT_EQ(bench.events().end().window_toggles, 2u);
    bench.let_go_of_events_before(p);  // already passed: nothing changes
    EXPECT_EQ(bench.key_events().size(), 1u);
}

// The second bench is created after the first and stays idle. If services were answered by
// whichever bench came last, the first one's gauge would not read its 100, and a shared frame
// counter would show here as 1.
TEST(TwoBenches, EachAnswersItsOwnModulesServices)
{
    gaugebench::Bench a;
    gaugebench::Bench b;
    gaugebench::Module& ma = a.load_module(gaugetest::fixture_path("probe_module"));
    a.add_gauge(ma, "Probe");
    a.set_var(host_token::kRadioHeight, 100);
    a.run_frame();
    EXPECT_DOUBLE_EQ(a.gauges()[0]->element_value(1), 100);
    EXPECT_EQ(b.frame_number(), 0u);
}

}  // namespace
