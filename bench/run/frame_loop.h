// One frame of a run in the order every loop of the bench runs it:
//
//   1. the listeners' before_frame(): input from outside the frame (the
//      repeats of the window's held mouse button), in the order they were
//      added; then the listeners' taps (a browser's presses, a replay's
//      recorded ones), each told to the tap log and pressed on the panel,
//      and the held buttons' repeats;
//   2. sim.step_frame();
//   3. the outputs' after_frame(): the trace row, the pictures that fell due;
//   4. the picture brought up to date and handed to the listeners (publish).
//
// and whether the run may go on: the world from outside is still there and
// every file could be written. The loops keep only their pacing and their
// screen: `run` waits for the wall clock, the window for its events, a
// loop fed by datagrams calls run_frame() once per datagram.
//
//   FrameLoop frames(sim, &outputs);
//   frames.listen(server);
//   while (!done && frames.run_frame())
//       wait_for_the_next_frame();
//   report(frames.failure());
#pragma once

#include "bench/draw/panel_renderer.h"
#include "bench/run/panel_taps.h"
#include "bench/run/run_outputs.h"
#include "bench/world/simulation.h"

#include <memory>
#include <string>
#include <vector>

namespace gaugebench {

// What a frame tells those outside it (the panel server, a window's mouse).
class FrameListener {
public:
    virtual ~FrameListener() = default;
    // Before each frame: the input that came since the last one.
    virtual void before_frame() {}
    // The presses on the panel that came since it was last asked, appended to `taps` in order.
    virtual void take_taps(std::vector<PanelTap>& /*taps*/) {}
    // The panel's picture, up to date; `changed`: the rectangles that changed
    // since the last publish.
    virtual void publish(const PanelRenderer& /*renderer*/, const std::vector<PixelRect>& /*changed*/) {}
};

class FrameLoop {
public:
    // `outputs` may be null (a window that writes nothing); neither is owned.
    // Without the set-up the listeners' taps are not pressed.
    FrameLoop(Simulation& sim, RunOutputs* outputs) : sim_(sim), outputs_(outputs) {}
    FrameLoop(RunSetup& setup, RunOutputs* outputs)
        : sim_(*setup.sim), outputs_(outputs), presses_(std::make_unique<PanelPresses>(setup)) {}
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Called from now on, after those added before; not owned.
    void listen(FrameListener& listener) { listeners_.push_back(&listener); }
    // Told of every tap from now on; not owned.
    void log_taps(TapLog& log) { tap_log_ = &log; }
    // The listeners' taps pressed without a frame (a paused window takes them so).
    void take_taps() { press_taps(); }

    // Whether the run may go on: not when the world from outside went away or
    // a file could not be written (failure() then says which).
    bool can_go_on();
    // Steps 1 to 3.
    void step();
    // Step 4 with a picture the caller keeps (a window's own when it writes no outputs).
    void publish(const PanelRenderer& renderer, const std::vector<PixelRect>& changed);

    // A whole frame for a loop with no screen of its own: nothing when the
    // run may not go on, else steps 1 to 3 and, when the frame's files were
    // written and someone listens, the outputs' picture published. False
    // when the run must end (failure() says why).
    bool run_frame();

    // What ended the run as can_go_on() or run_frame() found it (the world's
    // failure or the first file not written), or "" while it goes on.
    const std::string& failure() const { return failure_; }

private:
    bool files_written();
    void press_taps();

    Simulation& sim_;
    RunOutputs* outputs_;
    std::vector<FrameListener*> listeners_;
    std::vector<PanelTap> taps_;  // this frame's, press_taps()'s own
    std::unique_ptr<PanelPresses> presses_;
    TapLog* tap_log_ = nullptr;
    std::string failure_;
};

}  // namespace gaugebench
