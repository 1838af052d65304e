// A tap on the panel from outside, as a recording keeps it: every field
// comes back, and bytes that are not a tap are refused. A replay's taps come
// at the frame they were pressed before, once.
#include "bench/run/recorded_taps.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace {

using gaugebench::PanelTap;

TEST(PanelTaps, BytesReadBackAsTheTapAndOthersAreRefused)
{
    PanelTap gauge_page;
    gauge_page.client = 0x0102030405060708ull;
    gauge_page.x = 1279;
    gauge_page.y = 0;
    gauge_page.only_gauge = std::make_pair(size_t{1}, size_t{23});
    PanelTap release;
    release.action = PanelTap::Action::Release;
    release.x = -5;  // a press's pixel is never negative, but a tap keeps what it is given
    PanelTap leave;
    leave.action = PanelTap::Action::Leave;
    leave.client = 7;
    PanelTap second_finger;  // on a window's own page
    second_finger.pointer = 9;
    second_finger.x = 40;
    second_finger.only_window = 2;
    for (const PanelTap& tap : {gauge_page, release, leave, second_finger}) {
        const std::string bytes = gaugebench::tap_bytes(tap);
        EXPECT_EQ(bytes.size(), 32u);
        EXPECT_EQ(gaugebench::read_tap_bytes(bytes), tap);
    }
    const std::string good = gaugebench::tap_bytes(gauge_page);
    std::string unknown_action = good, bad_flag = good, both_limits = good;
    unknown_action[0] = 3;
    bad_flag[18] = 2;
    both_limits[27] = 1;  // a gauge's page and a window's at once
    for (const std::string& bytes : {good.substr(1), good + "x", unknown_action, bad_flag, both_limits})
        EXPECT_FALSE(gaugebench::read_tap_bytes(bytes).has_value());
}

TEST(PanelTaps, AReplayPressesEachTapBeforeItsFrameOnce)
{
    const gaugetest::ScratchFolder scratch("replayed_taps");
    std::ofstream(scratch / "panel.cfg") << "[Window00]\nsize_mm=50,50\n";
    std::ofstream(scratch / "s.toml") << "[flight]\nsteps = [ { hold = 1 } ]\n";
    gaugebench::RunOptions options;
    options.modules_dir = std::filesystem::path(gaugetest::module_path("panel_gauges")).parent_path().string();
    options.panel_path = (scratch / "panel.cfg").string();
    options.scenario_path = (scratch / "s.toml").string();
    options.out_dir = (scratch / "out").string();
    gaugebench::RunSetup setup(options);
    PanelTap first, second;
    first.x = 1;
    second.x = 2;
    gaugebench::Recording recording;
    recording.records = {{1, gaugebench::RecordKind::Tap, gaugebench::tap_bytes(first)},
                         {1, gaugebench::RecordKind::Received, "a datagram"},
                         {3, gaugebench::RecordKind::Tap, gaugebench::tap_bytes(second)},
                         {3, gaugebench::RecordKind::Tap, "not a tap"}};
    gaugebench::ReplayedTaps taps(recording, *setup.sim);
    std::vector<std::vector<PanelTap>> by_frame;
    for (int frame = 1; frame <= 4; ++frame) {
        by_frame.emplace_back();
        taps.take_taps(by_frame.back());
        taps.take_taps(by_frame.back());  // asked again before the frame (a paused window): nothing twice
        setup.sim->step_frame();
    }
    EXPECT_EQ(by_frame, (std::vector<std::vector<PanelTap>>{{first}, {}, {second}, {}}));
    EXPECT_EQ(taps.unreadable(), 1u);
}

}  // namespace
