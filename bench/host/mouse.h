// The left mouse button on a gauge, as the host works it: pressed, held and
// released. The handler runs on the press; where the rectangle asks for
// repeat (MOUSE_DOWN_REPEAT) it runs again every kRepeatIntervalFrames frames
// from the kRepeatDelayFrames-th frame held on. Bench::hold, the scenario's
// click steps and the window all hold the button through this.
#pragma once

#include "frame/gauge_module.h"

namespace gaugebench {

class Bench;
class Gauge;

constexpr int kRepeatDelayFrames = 6;     // 1/3 s at 18 frames per second
constexpr int kRepeatIntervalFrames = 2;  // 9 repeats per second

// Whether a repeating rectangle's handler runs again after `frames_held` frames.
constexpr bool repeat_due(int frames_held)
{
    return frames_held >= kRepeatDelayFrames && (frames_held - kRepeatDelayFrames) % kRepeatIntervalFrames == 0;
}

class MouseButton {
public:
    // Presses at (x, y) in the gauge's background pixels and keeps the button
    // down there. False when the point hits no child rectangle: nothing is
    // pressed, and a button already held stays held.
    bool press(Bench& bench, Gauge& gauge, int x, int y);
    // One more frame with the button down; the handler runs again when a
    // repeat falls due. Nothing while the button is up.
    void hold_frame();
    void release() { gauge_ = nullptr; }

    bool held() const { return gauge_ != nullptr; }
    int frames_held() const { return frames_held_; }
    // The rectangle under the button (null while it is up).
    const MOUSERECT* rectangle() const { return held() ? rectangle_ : nullptr; }

private:
    Bench* bench_ = nullptr;
    Gauge* gauge_ = nullptr;
    const MOUSERECT* rectangle_ = nullptr;
    int x_ = 0;
    int y_ = 0;
    int frames_held_ = 0;
};

}  // namespace gaugebench
