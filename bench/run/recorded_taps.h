// The panel's taps from outside in a FlightGear recording: kept as the
// session runs (a TapLog for the frame loop), and pressed again by the
// replay at their frames (a FrameListener), so that a session a browser
// pressed replays to its own trace.
#pragma once

#include "bench/run/frame_loop.h"
#include "bench/world/flightgear_recording.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gaugebench {

class TapRecorder : public TapLog {
public:
    explicit TapRecorder(RecordingWriter& writer) : writer_(writer) {}
    void tap(uint64_t frame, const PanelTap& tap) override { writer_.add(frame, RecordKind::Tap, tap_bytes(tap)); }

private:
    RecordingWriter& writer_;
};

class ReplayedTaps : public FrameListener {
public:
    // Neither is owned; `sim` tells the frame about to run.
    ReplayedTaps(const Recording& recording, const Simulation& sim);
    // The recorded taps of the frame about to run.
    void take_taps(std::vector<PanelTap>& taps) override;
    // Tap records that were not a tap (a recording damaged inside a whole block).
    size_t unreadable() const { return unreadable_; }

private:
    std::vector<const Record*> taps_;
    size_t next_ = 0;
    size_t unreadable_ = 0;
    const Simulation& sim_;
};

}  // namespace gaugebench
