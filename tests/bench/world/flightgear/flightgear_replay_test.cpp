// A recorded FlightGear stream (keflavik_stream.txt, see README.md beside it)
// replayed through the demo panel at its recorded pace, with the default
// FlightGear scenario switching the instruments on: the compass card follows
// FlightGear's magnetic heading, the ADF pointer its relative bearing to the
// Keflavik NDB, and the PSP-48's bars its ILS needle deflections; the
// scenario's switch to the ADF's channel 2 is the one tuning sent.
#include "frame/calibration.h"
#include "landing/landing_scale.h"
#include "tests/bench/world/flightgear/flightgear_bench.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <variant>

#ifndef GAUGES_FLIGHTGEAR_TEST_DIR
#define GAUGES_FLIGHTGEAR_TEST_DIR ""
#endif

namespace {

struct Recorded {
    double time_s;
    std::string datagram;
};

std::vector<Recorded> recorded_stream()
{
    std::ifstream in(std::string(GAUGES_FLIGHTGEAR_TEST_DIR) + "/keflavik_stream.txt");
    std::vector<Recorded> stream;
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        stream.push_back({std::stod(line.substr(0, space)), line.substr(space + 1) + "\n"});
    }
    return stream;
}

TEST(FlightgearReplay, GaugesFollowTheRecordedFlight)
{
    const std::vector<Recorded> stream = recorded_stream();
    ASSERT_GT(stream.size(), 200u);
    gaugetest::FlightgearBench fg("flightgear.toml");
    size_t next = 0;
    std::optional<gaugebench::FlightgearPacket> latest;
    int compared = 0;
    double pointer_worst = 0, bearing_swept_min = 360, bearing_swept_max = 0;
    while (next < stream.size()) {
        const double frame_time_s = (fg.sim().frames() + 1) * gaugebench::kFrameSeconds;
        for (; next < stream.size() && stream[next].time_s <= frame_time_s; ++next) {
            fg.port.waiting.push_back(stream[next].datagram);
            const auto packet = gaugebench::read_packet(stream[next].datagram);
            ASSERT_TRUE(std::holds_alternative<gaugebench::FlightgearPacket>(packet)) << stream[next].datagram;
            if (!gaugebench::packet_is_blank(std::get<gaugebench::FlightgearPacket>(packet)))
                latest = std::get<gaugebench::FlightgearPacket>(packet);
        }
        fg.frames(1);
        if (fg.sim().elapsed_s() < 5)
            continue;  // the instruments switching on, the ADF pointer swinging to the station
        ASSERT_TRUE(latest);
        ASSERT_EQ(fg.sim().status(), "");
        ++compared;
        // The compass card shows the magnetic heading as it comes.
        EXPECT_NEAR(angle_difference_deg(fg.shown("GIK_2K2", 1), latest->heading_magnetic_deg), 0, 0.01)
            << "at " << fg.sim().elapsed_s() << " s";
        // The ADF pointer (drawn 90 degrees from the nose's direction) turns toward the bearing at its own rate.
        const double pointer_off = angle_difference_deg(fg.shown("GIK_2K2", 5) + 90, latest->adf_bearing_deg);
        pointer_worst = std::max(pointer_worst, std::fabs(pointer_off));
        const double bearing = std::fmod(latest->adf_bearing_deg + 180, 360);  // the sweep through north, unfolded
        bearing_swept_min = std::min(bearing_swept_min, bearing);
        bearing_swept_max = std::max(bearing_swept_max, bearing);
        // The bars: the course bar swings right of vertical as the course lies right, the glide bar down as the
        // aircraft is above the path; a bar moves at a limited rate, so within a degree of where it heads.
        using namespace landing_scale;
        const double course = std::clamp(latest->nav_deflection, -1.0, 1.0) * 127;
        const double glide = -std::clamp(latest->gs_deflection, -1.0, 1.0) * 119;
        EXPECT_NEAR(fg.shown("PSP-48", 5), kCourseRestDeg - course * kCourseDegPerUnit, 1.0)
            << "at " << fg.sim().elapsed_s() << " s";
        EXPECT_NEAR(fg.shown("PSP-48", 4), glide * kGlideDegPerUnit, 1.0)
            << "at " << fg.sim().elapsed_s() << " s";
    }
    EXPECT_GT(compared, 250);
    EXPECT_LT(pointer_worst, 8.0);
    EXPECT_GT(bearing_swept_max - bearing_swept_min, 60.0);  // the pointer had a turn to follow
    // The scenario's channel 1 is the stream's own 392 kHz, so the one tuning sent is the switch to
    // channel 2, Reykjavik's 355 kHz (the recorded FlightGear never echoes it).
    ASSERT_EQ(fg.port.sent.size(), 1u);
    EXPECT_EQ(fg.port.sent[0].substr(0, 4), "355,");
    EXPECT_EQ(fg.source.packets(), stream.size() - 3);
    EXPECT_EQ(fg.source.blanks(), 3u);
}

}  // namespace
