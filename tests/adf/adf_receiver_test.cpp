// The ADF receiver through the bench: pointer tracking and wander, the
// tuning meter, station audio, the loop switch and the mode decoding.
#include "frame/host_tokens.h"
#include "frame/key_events.h"
#include "tests/adf/adf_test_panel.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using gaugetest::AdfPanel;

// A station well received (signal 50) at `bearing`, the receiver powered up
// in compass mode.
struct StationAhead : AdfPanel {
    explicit StationAhead(double bearing)
    {
        bench.set_var(host_token::kAdfSignal, 50);
        bench.set_var(host_token::kAdfBearing, bearing);
        power_up();
    }
};

// The pointer's values, each time it moved, over one frame per tick.
std::vector<double> track(AdfPanel& p, int first_tick, int last_tick)
{
    // Only changes are recorded, so a tick that leaves the pointer alone adds nothing. An empty
    // result means it never moved, and the length of the list is the number of moves.
    std::vector<double> moves;
    // The baseline is the pointer before the first tick, so a turn that shows only in that tick's
    // frame counts as the first move.
    double last = p.pointer();
    for (int t = first_tick; t <= last_tick; ++t) {
        p.tick(t);
        // The comparison is exact on purpose: the smallest step, half a degree, must count. The
        // push also moves the baseline on.
        if (p.pointer() != last)
            moves.push_back(last = p.pointer());
    }
    return moves;
}

TEST(AdfReceiver, PointerTracksTheStationInHalvingStepsOfAtMostFourDegrees)
{
    StationAhead p(90);
    ASSERT_EQ(p.pointer(), 27.0);
    std::vector<double> expected;
    for (double a = 31; a <= 83; a += 4)
        expected.push_back(a);
    for (double a : {86.5, 88.0, 89.0, 89.5})
        expected.push_back(a);
    EXPECT_EQ(track(p, 2, 200), expected);  // a step every second tick, then it stays
}

TEST(AdfReceiver, PointerTurnsTheShorterWayAcrossNorth)
{
    StationAhead p(350);
    for (int i = 0; i < 27; ++i)
        p.loop_left();  // 27 -> 0; tracking waits until the switch springs back at tick 14
    EXPECT_EQ(track(p, 2, 100), (std::vector<double>{0, -4, -7, -8.5, -9, -9.5}));
}

TEST(AdfReceiver, BearingsOutsideZeroTo360AreFoldedBeforeTracking)
{
    for (double bearing : {-400.0, -30.0, 400.0, 360.0}) {
        SCOPED_TRACE(bearing);
        StationAhead p(bearing);
        track(p, 2, 200);
        const double settled = std::remainder(bearing - p.pointer(), 360.0);
        EXPECT_LT(std::fabs(settled), 1.0);
    }
}

TEST(AdfReceiver, AtMostOneTrackingStepPerTick)
{
    StationAhead p(90);
    p.bench.set_var(host_token::kTickCount, 2);
    p.bench.run_frames(50);
    EXPECT_EQ(p.pointer(), 31.0);
}

TEST(AdfReceiver, NoTrackingWithoutPowerOutsideCompassModeOrAtSignalTen)
{
    struct Case {
        const char* what;
        bool breaker;
        int mode;
        double signal;
    };
    for (const Case& c : std::vector<Case>{{"breaker open", false, 1, 50},
                                           {"antenna", true, 2, 50},
                                           {"loop", true, 3, 50},
                                           {"off", true, 0, 50}}) {
        SCOPED_TRACE(c.what);
        AdfPanel p;
        p.bench.set_var(host_token::kAdfSignal, c.signal);
        p.bench.set_var(host_token::kAdfBearing, 90);
        // power_up presses the breaker again, so this extra press leaves it open when the frame
        // runs.
        if (!c.breaker)
            p.toggle_breaker();
        p.power_up(c.mode);
        // An empty track rules out wander as well as tracking in these states.
        EXPECT_TRUE(track(p, 2, 100).empty());
    }
}

TEST(AdfReceiver, WithoutAStationTheCompassModePointerWanders)
{
    struct Case {
        int tick;
        double wander;
    };
    // The wander depends on the tick itself, so each expected value belongs to its tick. The
    // arming tick is two earlier, which makes it -2 for the first case.
    for (const Case& c : std::vector<Case>{{0, 0.005}, {4, 0.005}, {40, -0.3734}}) {
        SCOPED_TRACE(c.tick);
        AdfPanel p;
        p.bench.set_var(host_token::kAdfSignal, 10);  // exactly 10: not received
        p.power_up();
        p.tick(c.tick - 2);  // arms the wander timer
        // Read after the arming tick, so a move made there does not count towards the wander.
        const double before = p.pointer();
        p.tick(c.tick);
        p.tick(c.tick);  // fires once in this tick, whatever the timer's phase
        EXPECT_NEAR(p.pointer() - before, c.wander, 5e-5);
    }
}

TEST(AdfReceiver, TuningMeterShowsSignalAndNoiseUpToFullScale)
{
    struct Case {
        const char* what;
        bool breaker;
        int mode;
        double signal;
        int tick;  // a wander tick sets the noise level
        double angle;
    };
    // The needle rests at -150 and gains 67 degrees per 1000 of signal, hence -83. At 2000 it
    // would reach -16 but stops at -30. A signal of 5 adds 0.335 and the noise adds its level in
    // degrees: -150 + 0.335 + 9 = -140.665.
    const std::vector<Case> cases = {
        {"compass 1000", true, 1, 1000, 1, -83},
        {"antenna 1000", true, 2, 1000, 1, -83},
        {"2000 capped", true, 1, 2000, 1, -30},
        {"off", true, 0, 1000, 1, -150},
        {"breaker open", false, 1, 1000, 1, -150},
        {"signal 5, noise 9", true, 1, 5, 84, -140.665},
        {"signal 5, noise 6", true, 1, 5, 4, -143.665},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdfPanel p;
        p.bench.set_var(host_token::kAdfSignal, c.signal);
        if (!c.breaker)
            p.toggle_breaker();
        p.power_up(c.mode);
        p.bench.set_var(host_token::kTickCount, c.tick);
        p.bench.run_frames(3);
        EXPECT_NEAR(p.adf_value(AdfPanel::kTuningNeedle), c.angle, 1e-9);
    }
}

TEST(AdfReceiver, InLoopModeTheMeterWeighsTheSignalByThePointersDistanceFromTheBearing)
{
    struct Case {
        double bearing;  // pointer at 27
        double gain;
    };
    // The bearings lie 90, 45, 0.9 and 180 degrees from the pointer. Less than one degree counts
    // as none, which gives the gain of 0.
    for (const Case& c : std::vector<Case>{{117, 0.7266}, {72, 0.5506}, {27.9, 0}, {207, 0.9587}}) {
        SCOPED_TRACE(c.bearing);
        AdfPanel p;
        p.bench.set_var(host_token::kAdfSignal, 1000);
        p.bench.set_var(host_token::kAdfBearing, c.bearing);
        p.power_up(3);
        p.bench.run_frames(3);
        // At signal 1000 a gain of 1 would add the full 67 degrees, so 0.7266 gives about -101.32.
        // The tolerance covers gains rounded to four places.
        EXPECT_NEAR(p.adf_value(AdfPanel::kTuningNeedle), c.gain * 67 - 150, 0.01);
        // Loop mode must not track, or the distance being weighed would shrink between frames.
        EXPECT_EQ(p.pointer(), 27.0);
    }
}

TEST(AdfReceiver, StationAudioIsSentEveryFrameOnlyOnTelegraphWithAStation)
{
    struct Case {
        bool telegraph;
        double signal;
        int mode;
        uint32_t audio;
    };
    // Signals 11 and 10 sit on either side of the reception limit. Antenna mode still passes
    // audio, while off silences it.
    for (const Case& c : std::vector<Case>{{true, 11, 1, 1}, {false, 11, 1, 0}, {true, 10, 1, 0}, {true, 11, 0, 0},
                                           {true, 11, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.telegraph << " " << c.signal << " " << c.mode);
        AdfPanel p;
        p.bench.set_var(host_token::kAdfSignal, c.signal);
        if (c.telegraph)
            p.audio_switch();
        p.power_up(c.mode);
        // Drops what the power_up frame sent, so that exactly one event per counted frame remains.
        p.bench.clear_key_events();
        p.bench.run_frames(5);
        const auto audio = p.bench.key_events(key_event::kAdfStationAudio);
        // Silence is sent too: the cases that expect 0 still need five events, not none.
        ASSERT_EQ(audio.size(), 5u);
        for (const auto& e : audio)
            EXPECT_EQ(e.value, c.audio);
    }
}

TEST(AdfReceiver, LoopSwitchTurnsThePointerAndSpringsBackAfterTwelveTicks)
{
    StationAhead p(28);
    p.bench.set_var(host_token::kTickCount, 100);
    p.loop_right();
    std::vector<double> lever;
    for (double t : {100, 112, 113}) {
        p.tick(t);
        lever.push_back(p.adf_value(AdfPanel::kLoopSwitch));
        EXPECT_EQ(p.adf_value(AdfPanel::kLoopSwitch + 1), lever.back());
    }
    EXPECT_EQ(lever, (std::vector<double>{2, 2, 1}));
    EXPECT_EQ(p.pointer(), 28.0);

    p.loop_left();
    p.tick(113);
    EXPECT_EQ(p.adf_value(AdfPanel::kLoopSwitch), 0.0);
    EXPECT_EQ(p.pointer(), 27.0);

    p.toggle_breaker();  // open: the lever moves, the pointer does not
    p.loop_right();
    p.tick(114);
    EXPECT_EQ(p.adf_value(AdfPanel::kLoopSwitch), 2.0);
    EXPECT_EQ(p.pointer(), 27.0);
}

TEST(AdfReceiver, LoopSwitchWrapsThePointerAt180)
{
    AdfPanel p;
    p.power_up(2);  // antenna: no tracking, no wander
    // 27 + 153 = 180, the last angle before the wrap.
    for (int i = 0; i < 153; ++i)
        p.loop_right();
    p.tick(1);
    ASSERT_EQ(p.pointer(), 180.0);
    p.loop_right();
    p.tick(1);
    EXPECT_EQ(p.pointer(), -179.0);
    p.loop_left();
    p.tick(1);
    // Both 180 and -180 are kept as they are; only a step beyond either one wraps to the other
    // side.
    ASSERT_EQ(p.pointer(), -180.0);
    p.loop_left();
    p.tick(1);
    EXPECT_EQ(p.pointer(), 179.0);
}

TEST(AdfReceiver, HoldingTheLoopSwitchRepeats)
{
    AdfPanel p;
    p.power_up(2);
    // The point is the one loop_right presses, held long enough for the first repeat delay and two
    // more intervals.
    p.bench.hold(*p.adf, 305, 25, gaugebench::kRepeatDelayFrames + 2 * gaugebench::kRepeatIntervalFrames);
    EXPECT_EQ(p.pointer(), 30.0);  // the press and two repeats
}

TEST(AdfReceiver, NonFiniteTicksFireEachStepTimerOnceAtMost)
{
    // A tick count with no 32-bit integer truncates to 0x80000000: even for
    // the tracking timer, which fires once and never re-arms.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
        SCOPED_TRACE(bad);
        StationAhead p(90);
        const double before = p.pointer();
        p.bench.set_var(host_token::kTickCount, bad);
        p.bench.run_frames(40);
        // One tracking step of 4 degrees at most, however many frames (and
        // whether or not an earlier case already fired the module's timer).
        EXPECT_LE(std::fabs(p.pointer() - before), 4.0);
    }
}

}  // namespace
