// The ADF as the tests fly it: GIK_2K2 (which runs the receiver every frame
// and carries the bearing pointer), the control panel, the channel key and
// the breaker, with the tick counter parked at 1 so that setting up moves
// no timer.
#pragma once

#include "frame/host_tokens.h"
#include "tests/support/test_support.h"

namespace gaugetest {

struct AdfPanel {
    static constexpr uint32_t kPointer = 5;  // on GIK_2K2
    static constexpr uint32_t kTuningNeedle = 6, kLoopSwitch = 14, kAudioSwitch = 16, kLamp1 = 18, kLamp2 = 19;

    AdfPanel()
    {
        bench.set_var(host_token::kTickCount, 1);
        gik = &mb.add("GIK_2K2");
        adf = &mb.add("ADF");
        key = &mb.add("AdfExtKey");
        breaker = &mb.add("AZS_ARK");
    }
    // Breaker closed, mode knob from off to the given mode, one frame to decode it.
    void power_up(int mode = 1)
    {
        toggle_breaker();
        for (int i = 0; i < mode; ++i)
            mode_up();
        bench.run_frame();
    }
    void toggle_breaker() { bench.press(*breaker, 8, 17); }
    void mode_up() { bench.press(*adf, 240, 50); }
    void mode_down() { bench.press(*adf, 210, 50); }
    void loop_left() { bench.press(*adf, 280, 25); }
    void loop_right() { bench.press(*adf, 305, 25); }
    void audio_switch() { bench.press(*adf, 20, 90); }
    void channel_key() { bench.press(*key, 30, 15); }
    void tick(double t)
    {
        bench.set_var(host_token::kTickCount, t);
        bench.run_frame();
    }
    // The pointer's angle from the nose, clockwise (the needle shows it - 90).
    double pointer() const { return gik->element_value(kPointer) + 90.0; }
    double adf_value(uint32_t depth) const { return adf->element_value(depth); }

    ModuleBench mb{"panel_gauges"};
    gaugebench::Bench& bench = mb.bench;
    gaugebench::Gauge* gik;
    gaugebench::Gauge* adf;
    gaugebench::Gauge* key;
    gaugebench::Gauge* breaker;
};

}  // namespace gaugetest
