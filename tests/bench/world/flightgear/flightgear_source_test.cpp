// FlightGear as the world behind the demo panel: what its packets make of the
// host variables, the world without a station before the first packet and
// after a second of silence, bad datagrams counted and dropped, and the
// panel's radios sent to FlightGear and shown until it echoes them.
#include "bench/world/geodesy.h"
#include "frame/host_tokens.h"
#include "frame/key_events.h"
#include "bench/run/trace.h"
#include "tests/bench/world/flightgear/flightgear_bench.h"

#include <gmock/gmock.h>

#include <fstream>

namespace {

using gaugetest::FlightgearBench;
using testing::HasSubstr;

constexpr const char* kNoSteps = "[settings]\nunits = \"metric\"\n";

// FlightGear's fields by name, in protocol order, as one packet line.
struct Packet {
    double elapsed = 12.5, day_seconds = 45671, heading = 89.965, magnetic = 99.854, indicated = 91.25,
           altitude_ind_ft = 2495, pressure = 29.92, altitude_ft = 2505, agl_ft = 2314, airspeed_kt = 86.5,
           vs_fpm = -350, pitch = 4.0, roll = -2.5, lat = 63.98, lon = -22.95, adf_khz = 392, adf_bearing = 372.25,
           adf_in_range = 1, nav_mhz = 109.5, nav_in_range = 1, nav_loc = 1, nav_deflection = 0.5, has_gs = 1,
           gs_in_range = 1, gs_deflection = -0.25, com_mhz = 118.3;
    std::string line() const
    {
        const double v[] = {elapsed, day_seconds, heading,  magnetic, indicated,    altitude_ind_ft, pressure,
                            altitude_ft, agl_ft, airspeed_kt, vs_fpm, pitch,     roll,            lat,
                            lon,         adf_khz, adf_bearing, adf_in_range, nav_mhz, nav_in_range, nav_loc,
                            nav_deflection, has_gs, gs_in_range, gs_deflection, com_mhz};
        std::string s;
        for (double x : v) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.7g", x);
            s += (s.empty() ? "" : ",") + std::string(buffer);
        }
        return s + "\n";
    }
};

TEST(FlightgearWorld, PacketsBecomeTheHostVariables)
{
    using namespace host_token;
    FlightgearBench fg(kNoSteps);
    fg.port.waiting.push_back(Packet{}.line());
    fg.frames(1);
    const gaugebench::Bench& b = fg.bench();
    EXPECT_EQ(fg.sim().status(), "");
    EXPECT_NEAR(b.var(kCompassHeading), 99.854, 1e-9);      // magnetic
    EXPECT_NEAR(b.var(kSemicompassHeading), 91.25, 1e-9);   // the gyro's own
    EXPECT_NEAR(b.var(kAltitude), 2495 * 0.3048, 1e-9);     // indicated, in the panel's metres
    EXPECT_NEAR(b.var(kRadioHeight), 2314 * 0.3048, 1e-9);
    EXPECT_NEAR(b.var(kIndicatedAirspeed), 86.5, 1e-9);
    EXPECT_NEAR(b.var(kVerticalSpeed), -350 * 0.3048 / 60 * 256, 1e-9);
    EXPECT_NEAR(b.var(kPitch), 4.0, 1e-9);
    EXPECT_NEAR(b.var(kBank), 357.5, 1e-9);
    EXPECT_NEAR(b.var(kTimeOfDay), 45671, 1e-9);  // 12:41:11
    EXPECT_NEAR(b.var(kClockMinutes), 41, 1e-9);
    EXPECT_NEAR(b.var(kClockSeconds), 11, 1e-9);
    EXPECT_NEAR(b.var(kAdfSignal), gaugebench::kAdfReceivedSignal, 1e-9);
    EXPECT_NEAR(b.var(kAdfBearing), 12.25, 1e-9);           // 372.25 folded
    EXPECT_NEAR(b.var(kCourseDeviation), 0.5 * 127, 1e-9);  // course to the right
    EXPECT_NEAR(b.var(kGlideSlopeDeviation), 0.25 * 119, 1e-9);  // needle down: above the path
    EXPECT_NEAR(b.var(kPressureSetting), 29.92, 1e-9);
    EXPECT_EQ(fg.sim().radios().com_bcd(), 0x1830u);
    EXPECT_EQ(fg.sim().radios().nav_bcd(), 0x0950u);
    EXPECT_TRUE(fg.sim().reception().localizer);
    EXPECT_TRUE(fg.sim().reception().glide_slope);

    Packet pegged;  // beyond full scale, no glide slope
    pegged.nav_deflection = -3;
    pegged.gs_in_range = 0;
    fg.port.waiting.push_back(pegged.line());
    fg.frames(1);
    EXPECT_NEAR(b.var(kCourseDeviation), -127, 1e-9);
    EXPECT_FALSE(fg.sim().reception().glide_slope);
    EXPECT_NEAR(b.var(kGlideSlopeDeviation), 0, 1e-9);
}

TEST(FlightgearWorld, NoStationBeforeTheFirstPacketAndAfterASecondOfSilence)
{
    FlightgearBench fg(kNoSteps);
    auto no_station = [&](const char* status) {
        EXPECT_EQ(fg.sim().status(), status);
        EXPECT_EQ(fg.bench().var(host_token::kAdfSignal), 0);
        EXPECT_FALSE(fg.sim().reception().localizer);
        EXPECT_FALSE(fg.sim().reception().glide_slope);
        EXPECT_EQ(fg.bench().var(host_token::kCourseSignal), 0);
    };
    fg.port.waiting.push_back(Packet{.elapsed = 0}.line());  // FlightGear still starting
    fg.frames(2);
    no_station("waiting for FlightGear");
    fg.port.waiting.push_back(Packet{}.line());
    fg.frames(18);  // 1 s after the packet: still live
    EXPECT_EQ(fg.sim().status(), "");
    EXPECT_TRUE(fg.sim().reception().localizer);
    // Bad datagrams are no packets: the silence goes on.
    const std::string good = Packet{}.line();
    fg.port.waiting.insert(fg.port.waiting.end(), {"", "1,2,3", good.substr(0, good.size() - 1) + ",7",
                                                   std::string(5000, 'x'), "nan" + good.substr(4)});
    fg.frames(2);
    no_station("FlightGear went quiet; waiting for it");
    const std::vector<std::string> summary = fg.source.summary();
    ASSERT_GE(summary.size(), 2u);
    EXPECT_THAT(summary[0], HasSubstr("1 packet read, 1 blank one"));
    EXPECT_THAT(summary[1], HasSubstr("dropped 1 short, 2 long, 2 malformed, 0 late (out of order); the stream went quiet 1 time"));
    fg.port.waiting.push_back(Packet{}.line());
    fg.frames(1);
    EXPECT_EQ(fg.sim().status(), "");
}

TEST(FlightgearWorld, PanelTuningGoesToFlightgearAndShowsUntilEchoed)
{
    FlightgearBench fg(kNoSteps);
    auto key = [&](uint32_t id, uint32_t value = 0) { fg.bench().inject(gaugebench::SendKeyEvent{id, value}); };
    key(key_event::kComFractionUp);  // before FlightGear streams: nothing to tune
    fg.frames(1);
    EXPECT_TRUE(fg.port.sent.empty());

    Packet fg_state;
    fg.port.waiting.push_back(fg_state.line());
    fg.frames(1);
    key(key_event::kAdfFrequencyBelow1000, 0x4550);
    fg.frames(1);
    ASSERT_EQ(fg.port.sent.size(), 1u);
    EXPECT_EQ(fg.port.sent.back(), "455,118.300,109.500,29.92\n");
    // FlightGear has not taken it yet: the panel's setting shows, and a COM step builds on the rest.
    fg.port.waiting.push_back(fg_state.line());
    key(key_event::kComFractionUp);
    fg.frames(1);
    EXPECT_EQ(fg.sim().radios().adf_khz, 455);
    ASSERT_EQ(fg.port.sent.size(), 2u);
    EXPECT_EQ(fg.port.sent.back(), "455,118.325,109.500,29.92\n");
    key(key_event::kPressureSettingUp);
    key(key_event::kNavWholeUp);
    fg.frames(1);
    EXPECT_EQ(fg.port.sent.back(), "455,118.325,110.500,29.93\n");

    // FlightGear echoes the ADF and COM and keeps its NAV and pressure: after the wait, its own show.
    fg_state.adf_khz = 455;
    fg_state.com_mhz = 118.325;
    for (int i = 0; i < 40; ++i) {
        fg.port.waiting.push_back(fg_state.line());
        fg.frames(1);
    }
    EXPECT_EQ(fg.sim().radios().adf_khz, 455);
    EXPECT_EQ(fg.sim().radios().com_khz, 118325);
    EXPECT_EQ(fg.sim().radios().nav_khz, 109500);
    EXPECT_DOUBLE_EQ(fg.sim().radios().pressure_inhg, 29.92);
    EXPECT_EQ(fg.port.sent.size(), 3u);  // nothing more: what shows is FlightGear's

    // The summary says which of the panel's last settings FlightGear took, and when: the ADF went out
    // after the frame at 2/18 s, the COM after 3/18 s, NAV and pressure after 4/18 s; the echo came
    // with the packet read at 6/18 s.
    const std::vector<std::string> summary = fg.source.summary();
    auto line_of = [&](const std::string& radio) {
        for (const std::string& line : summary)
            if (line.find(radio) != std::string::npos)
                return line;
        return std::string("(no line for " + radio + ")");
    };
    EXPECT_THAT(line_of("ADF 455 kHz "), HasSubstr("took the panel's ADF 455 kHz 0.22 s after it was sent (at 0.1 s)"));
    EXPECT_THAT(line_of("COM 118.325 MHz "), HasSubstr("took the panel's COM 118.325 MHz 0.17 s after it was sent (at 0.2 s)"));
    EXPECT_THAT(line_of("NAV 110.50 MHz"), HasSubstr("did not take the panel's NAV 110.50 MHz (sent at 0.2 s)"));
    EXPECT_THAT(line_of("pressure 29.93"), HasSubstr("did not take the panel's pressure 29.93 inHg"));
}

// FlightGear that comes back (after a silence, or started afresh with its
// clock near zero) has its own radios again: it is sent the panel's, which
// show until it echoes them.
TEST(FlightgearWorld, FlightgearThatComesBackIsGivenThePanelsRadios)
{
    struct Case {
        const char* name;
        int silent_frames;  // frames without a packet before it comes back
    };
    for (const Case c : {Case{"after a silence", 40}, Case{"started afresh", 0}}) {
        SCOPED_TRACE(c.name);
        FlightgearBench fg(kNoSteps);
        Packet fg_state;
        fg.port.waiting.push_back(fg_state.line());
        fg.frames(1);
        fg.bench().inject(gaugebench::SendKeyEvent{key_event::kAdfFrequencyBelow1000, 0x3550});
        fg.frames(1);
        fg_state.adf_khz = 355;  // taken
        for (int i = 0; i < 4; ++i) {
            fg.port.waiting.push_back(fg_state.line());
            fg.frames(1);
        }
        ASSERT_EQ(fg.port.sent.size(), 1u);
        fg.frames(c.silent_frames);

        Packet restarted;  // FlightGear's own ADF, its clock from the start
        restarted.elapsed = 0.5;
        fg.port.waiting.push_back(restarted.line());
        fg.frames(1);
        ASSERT_EQ(fg.port.sent.size(), 2u);
        EXPECT_EQ(fg.port.sent.back(), "355,118.300,109.500,29.92\n");
        EXPECT_EQ(fg.sim().radios().adf_khz, 355);  // the panel's, until FlightGear echoes it
        EXPECT_EQ(fg.source.resends(), 1u);
        restarted.elapsed = 0.6;
        restarted.adf_khz = 355;
        fg.port.waiting.push_back(restarted.line());
        fg.frames(1);
        EXPECT_EQ(fg.sim().radios().adf_khz, 355);
        EXPECT_EQ(fg.port.sent.size(), 2u);
    }
}

// The link's health as the side panel and the summary show it, and the
// trace's link_gap column: a stream at 18 packets a second; a packet out of
// order and a bad datagram; two seconds of silence; FlightGear started
// afresh (its clock back near zero), which is taken, not left as late.
TEST(FlightgearWorld, LinkHealthFollowsTheStream)
{
    FlightgearBench fg(kNoSteps);
    const gaugetest::ScratchFolder scratch("link");
    const std::string trace_path = (scratch / "trace.csv").string();
    gaugebench::TraceWriter trace(trace_path, *fg.setup->panel, fg.bench(), &fg.source);
    auto frames = [&](int count, std::optional<double> elapsed_from) {
        for (int i = 0; i < count; ++i) {
            if (elapsed_from)
                fg.port.waiting.push_back(Packet{.elapsed = *elapsed_from + i / 18.0}.line());
            fg.frames(1);
            trace.write_frame(fg.sim());
        }
    };
    auto health = [&] { return *fg.source.link_health(); };

    frames(36, 20.0);
    EXPECT_EQ(health().packets_per_s, 18);
    EXPECT_EQ(health().age_s, 0);
    EXPECT_FALSE(health().in_gap);
    const double newest = 20.0 + 35 / 18.0;

    fg.port.waiting.push_back(Packet{.elapsed = newest - 0.5}.line());  // came after newer ones
    fg.port.waiting.push_back("1,2,3\n");
    frames(1, std::nullopt);
    EXPECT_EQ(health().late, 1u);
    EXPECT_EQ(health().dropped, 1u);
    EXPECT_NEAR(fg.source.latest()->elapsed_s, newest, 1e-5);  // the needles did not step back
    EXPECT_EQ(health().packets_per_s, 17);  // the last second: 17 frames with a packet
    frames(9, std::nullopt);
    EXPECT_FALSE(health().in_gap);
    EXPECT_EQ(health().gaps, 0u);
    frames(30, std::nullopt);  // 40 frames quiet: 2.2 s
    EXPECT_TRUE(health().in_gap);
    EXPECT_EQ(health().gaps, 1u);
    EXPECT_EQ(health().packets_per_s, 0);
    EXPECT_NEAR(health().age_s, 40 / 18.0, 1e-9);
    EXPECT_NEAR(health().longest_gap_s, 40 / 18.0, 1e-9);

    frames(5, 3.0);  // FlightGear again, from its start
    EXPECT_FALSE(health().in_gap);
    EXPECT_NEAR(fg.source.latest()->elapsed_s, 3.0 + 4 / 18.0, 1e-5);
    EXPECT_EQ(health().late, 1u);
    EXPECT_EQ(health().packets, 36u + 5u);
    EXPECT_NEAR(health().longest_gap_s, 41 / 18.0, 1e-9);  // from the last packet to the next
    const std::vector<std::string> summary = fg.source.summary();
    EXPECT_THAT(summary[1], HasSubstr("1 short, 0 long, 0 malformed, 1 late (out of order); the stream went quiet 1 time"));
    EXPECT_THAT(summary[2], HasSubstr("longest gap 2.3 s"));

    // The trace: the link_gap column last, 1 from the frame the silence passed a second until the stream came back.
    trace.finish();
    std::ifstream in(trace_path);
    std::string header, row, gaps;
    std::getline(in, header);
    EXPECT_THAT(header, testing::EndsWith(",windows,link_gap"));
    while (std::getline(in, row))
        gaps += row.back();
    EXPECT_EQ(gaps, std::string(36 + 18, '0') + std::string(22, '1') + std::string(5, '0'));
}

}  // namespace
