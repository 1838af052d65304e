/*
 * Remembers where a press landed and repeats it while the button stays down. The Bench and Gauge
 * are kept as plain pointers, so both must outlive the hold.
 */
#include "bench/host/mouse.h"

#include "bench/host/bench.h"

namespace gaugebench {

bool MouseButton::press(Bench& bench, Gauge& gauge, int x, int y)
{
    const MOUSERECT* rectangle = bench.hit_test(gauge, x, y);
    if (rectangle == nullptr)
        return false;
    bench.press(gauge, x, y);
    bench_ = &bench;
    gauge_ = &gauge;
    rectangle_ = rectangle;
    x_ = x;
    y_ = y;
    frames_held_ = 0;
    return true;
}

void MouseButton::hold_frame()
{
    if (!held())
        return;
    // Counting comes before the test, so repeats fall on held frames 6, 8, 10.
    ++frames_held_;
    if ((rectangle_->mouse_flags & MOUSE_DOWN_REPEAT) != 0 && repeat_due(frames_held_))
        bench_->press(*gauge_, x_, y_);
}

}  // namespace gaugebench
