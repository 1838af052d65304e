// The ADF control panel, channel key and breaker through the bench: the
// frequency words sent to the host, the dials, knobs, switches and lamps.
#include "frame/host_tokens.h"
#include "frame/key_events.h"
#include "tests/adf/adf_test_panel.h"

#include <vector>

namespace {

using gaugetest::AdfPanel;

using key_event::kAdfFrequencyBelow1000;
using key_event::kAdfFrequencyFrom1000;

// Channel 1's dials.
struct Channel1 {
    AdfPanel& p;
    void hundreds(int clicks) { repeat(clicks, 170, 180); }
    void tens_up(int clicks) { repeat(clicks, 130, 150); }
    void tens_down(int clicks) { repeat(clicks, 130, 200); }
    void units_up(int clicks) { repeat(clicks, 55, 180); }
    void units_down(int clicks) { repeat(clicks, 20, 180); }
    void repeat(int clicks, int x, int y)
    {
        // A failed ASSERT_TRUE leaves only this helper; the calling test carries on.
        for (int i = 0; i < clicks; ++i)
            ASSERT_TRUE(p.bench.press(*p.adf, x, y));
    }
};

// The last frequency event of the next frame: its id and word.
std::pair<uint32_t, uint32_t> sent_frequency(AdfPanel& p)
{
    // Old events are dropped first, so only what this one frame sends is counted.
    p.bench.clear_key_events();
    p.bench.run_frame();
    std::vector<gaugebench::KeyEvent> sent;
    for (const auto& e : p.bench.key_events())
        if (e.id == kAdfFrequencyBelow1000 || e.id == kAdfFrequencyFrom1000)
            sent.push_back(e);
    // No event, or more than one, gives a pair that none of the tests expects, so a duplicate send
    // fails as well.
    if (sent.size() != 1)
        return {0, 0};
    return {sent[0].id, sent[0].value};
}

TEST(AdfPanel, SendsTheSelectedChannelsFrequencyEveryFrameWhileTheReceiverIsOn)
{
    AdfPanel p;
    p.power_up();
    // The word holds one decimal digit per hex digit, hundreds first, with a trailing 0: 414
    // becomes 0x4140.
    EXPECT_EQ(sent_frequency(p), std::make_pair(kAdfFrequencyBelow1000, 0x4140u));  // channel 2, 414 kHz
    // Nothing changed since the last call, so this shows that the word is sent again without a new
    // setting.
    EXPECT_EQ(sent_frequency(p), std::make_pair(kAdfFrequencyBelow1000, 0x4140u));
    p.channel_key();
    EXPECT_EQ(sent_frequency(p), std::make_pair(kAdfFrequencyBelow1000, 0x4560u));  // channel 1, 456 kHz
    p.channel_key();
    EXPECT_EQ(sent_frequency(p), std::make_pair(kAdfFrequencyBelow1000, 0x4140u));
}

TEST(AdfPanel, FrequenciesFrom1000KhzUseTheirOwnEventWithoutTheThousandsDigit)
{
    AdfPanel p;
    p.power_up();
    // Channel 2 is selected after power-up; without this key press the channel 1 dials would not
    // affect the word sent.
    p.channel_key();
    Channel1 ch{p};
    ch.hundreds(8);  // 4 -> 12
    ch.tens_up(4);   // 5 -> 9
    ch.units_up(3);  // 6 -> 9
    // Dropping the thousands digit turns 1299 into 299, the same word as for 299 kHz below; only
    // the event id tells them apart.
    EXPECT_EQ(sent_frequency(p), std::make_pair(kAdfFrequencyFrom1000, 0x2990u));  // 1299 kHz
    // The hundreds dial wraps round, unlike the tens and units dials, which stop at 0 and 9.
    ch.hundreds(1);  // past 12 back to 2
    EXPECT_EQ(sent_frequency(p), std::make_pair(kAdfFrequencyBelow1000, 0x2990u));  // 299 kHz
    // From 299: hundreds 2 + 8 = 10, tens 9 - 4 = 5, units 9 - 9 = 0. Without the thousands digit,
    // 1050 leaves 050, sent as 0x0500.
    ch.hundreds(8);  // 10
    ch.tens_down(4);
    ch.units_down(9);
    EXPECT_EQ(sent_frequency(p), std::make_pair(kAdfFrequencyFrom1000, 0x0500u));  // 1050 kHz
}

TEST(AdfPanel, DigitsAndModeStayInsideTheirRanges)
{
    AdfPanel p;
    p.power_up();
    p.channel_key();
    Channel1 ch{p};
    // Ten clicks would bring a wrapping dial back to 5 or 6; stopping at 9 gives 499 instead.
    ch.units_up(10);
    ch.tens_up(10);
    EXPECT_EQ(sent_frequency(p), std::make_pair(kAdfFrequencyBelow1000, 0x4990u));
    // Twelve clicks are more than the nine needed to reach 0, so the extra ones must have no
    // effect.
    ch.units_down(12);
    ch.tens_down(12);
    EXPECT_EQ(sent_frequency(p), std::make_pair(kAdfFrequencyBelow1000, 0x4000u));

    for (int i = 0; i < 5; ++i)
        p.mode_up();
    p.bench.run_frame();
    EXPECT_EQ(p.adf_value(13), 90.0);  // mode 3
    // Five clicks down from mode 3 go past the lowest mode, which reads 0 degrees.
    for (int i = 0; i < 5; ++i)
        p.mode_down();
    p.bench.run_frame();
    EXPECT_EQ(p.adf_value(13), 0.0);
}

TEST(AdfPanel, ModeOffSendsNoFrequencyAndDarkensLampsAndMeter)
{
    AdfPanel p;
    p.toggle_breaker();
    // With a signal set, the needle is still expected at -150 while the mode is off.
    p.bench.set_var(host_token::kAdfSignal, 1000);
    p.bench.clear_key_events();
    p.bench.run_frames(5);  // connected: the mode knob is off
    EXPECT_TRUE(p.bench.key_events(kAdfFrequencyBelow1000).empty());
    EXPECT_TRUE(p.bench.key_events(kAdfFrequencyFrom1000).empty());
    // A dark lamp reads -1 and a lit one 0.
    EXPECT_EQ(p.adf_value(AdfPanel::kLamp1), -1.0);
    EXPECT_EQ(p.adf_value(AdfPanel::kLamp2), -1.0);
    EXPECT_EQ(p.adf_value(AdfPanel::kTuningNeedle), -150.0);
}

TEST(AdfPanel, DialsKnobsAndIndicesTurnByTheirDigits)
{
    AdfPanel p;
    p.power_up(3);
    struct Case {
        uint32_t depth;
        double angle;
    };
    // Tens and units turn 30 degrees per digit: 5 gives 150, 6 gives 180, 1 gives 30 and 4 gives
    // 120. The hundreds digit is 4 on both channels and gives 100.
    for (const Case& c : std::vector<Case>{{2, 100}, {3, 150}, {11, 150}, {9, 180},  // channel 1: 456
                                           {4, 100}, {5, 30}, {12, 30}, {10, 120},   // channel 2: 414
                                           {13, 90}}) {                             // mode 3
        EXPECT_EQ(p.adf_value(c.depth), c.angle) << "depth " << c.depth;
    }
}

TEST(AdfPanel, TheSelectedChannelsLampLightsWithTheBreakerClosedAndTheReceiverOn)
{
    AdfPanel p;
    p.power_up();
    EXPECT_EQ(p.adf_value(AdfPanel::kLamp1), -1.0);
    EXPECT_EQ(p.adf_value(AdfPanel::kLamp2), 0.0);
    p.channel_key();
    p.bench.run_frame();
    EXPECT_EQ(p.adf_value(AdfPanel::kLamp1), 0.0);
    EXPECT_EQ(p.adf_value(AdfPanel::kLamp2), -1.0);
    // Opening the breaker must darken both lamps although channel 1 stays selected and the mode is
    // untouched.
    p.toggle_breaker();
    p.bench.run_frame();
    EXPECT_EQ(p.adf_value(AdfPanel::kLamp1), -1.0);
    EXPECT_EQ(p.adf_value(AdfPanel::kLamp2), -1.0);
}

TEST(AdfPanel, TwoPositionSwitchesFlipOnEachClick)
{
    AdfPanel p;
    struct Lever {
        gaugebench::Gauge* gauge;
        uint32_t depth;
        void (AdfPanel::*click)();
    };
    for (const Lever& lever : std::vector<Lever>{{p.adf, AdfPanel::kAudioSwitch, &AdfPanel::audio_switch},
                                                 {p.key, 2, &AdfPanel::channel_key},
                                                 {p.breaker, 1, &AdfPanel::toggle_breaker}}) {
        SCOPED_TRACE(lever.gauge->name());
        std::vector<double> images;
        // Each pass reads the image before clicking, so the three values are the start, after one
        // click and after two.
        for (int i = 0; i < 3; ++i) {
            p.bench.run_frame();
            images.push_back(lever.gauge->element_value(lever.depth));
            EXPECT_EQ(lever.gauge->element_value(lever.depth + 1), images.back());  // the luminous copy
            (p.*lever.click)();
        }
        const double first = images[0];
        // The starting position need not be known: a lever that starts at 0 must read 0, 2, 0, and
        // one that starts at 2 must read 2, 0, 2.
        EXPECT_EQ(images, (std::vector<double>{first, 2 - first, first}));
    }
}

}  // namespace
