// The bench's window (SDL2): the panel's shown windows at their size, the
// mouse on the gauges (press, hold with repeat, release), keyboard flying,
// pause and single steps, day and night lighting, an overlay of the mouse
// rectangles with their handlers' names, and an inspector in which any host
// variable can be read and pinned to a value by hand, beside a live log of
// the key events and window toggles.
#pragma once

#include "bench/run/run_setup.h"

#include <string>
#include <vector>

namespace gaugebench {

struct WindowScript {
    // For tests and demonstrations: clicks at window pixels at given frames,
    // screenshots at given frames, and the frame at which to close.
    struct Click {
        int x, y;
        uint64_t frame;
        int hold_frames;
    };
    std::vector<Click> clicks;
    std::vector<std::pair<uint64_t, std::string>> screenshots;
    uint64_t quit_frame = 0;  // 0: run until closed
};

// Runs the window until it is closed; returns the exit code.
int run_window(RunSetup& setup, const WindowScript& script);

}  // namespace gaugebench
