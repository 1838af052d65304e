/*
 * Runs a frame and latches the reason a run must end: nothing here clears failure_, so once it
 * holds text can_go_on() and run_frame() return false from then on. step() itself tests nothing,
 * so a loop that calls it directly has to ask can_go_on() around it.
 */
#include "bench/run/frame_loop.h"

namespace gaugebench {

bool FrameLoop::files_written()
{
    if (outputs_ != nullptr && !outputs_->write_failure().empty())
        failure_ = outputs_->write_failure();
    return failure_.empty();
}

bool FrameLoop::can_go_on()
{
    if (failure_.empty() && sim_.feed() != nullptr)
        failure_ = sim_.feed()->failure();
    return files_written();
}

void FrameLoop::press_taps()
{
    taps_.clear();  // a member: no allocation a frame once it has grown
    for (FrameListener* listener : listeners_)
        listener->take_taps(taps_);
    for (const PanelTap& tap : taps_) {
        // frames() + 1 is the frame about to run: a tap before the first step is logged for frame
        // 1, the number ReplayedTaps matches on replay.
        if (tap_log_ != nullptr)
            tap_log_->tap(sim_.frames() + 1, tap);
        if (presses_)
            presses_->apply(tap);
    }
}

void FrameLoop::step()
{
    for (FrameListener* listener : listeners_)
        listener->before_frame();
    press_taps();
    if (presses_)
        presses_->hold_frame();
    sim_.step_frame();
    if (outputs_ != nullptr)
        outputs_->after_frame();
}

void FrameLoop::publish(const PanelRenderer& renderer, const std::vector<PixelRect>& changed)
{
    for (FrameListener* listener : listeners_)
        listener->publish(renderer, changed);
}

bool FrameLoop::run_frame()
{
    if (!can_go_on())
        return false;
    step();
    if (!files_written())
        return false;
    if (outputs_ != nullptr && !listeners_.empty())  // the picture is drawn only for someone to see it
        publish(outputs_->renderer(), outputs_->update_picture());
    return true;
}

}  // namespace gaugebench
