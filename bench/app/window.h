// The bench's window (SDL2, its side panel on Dear ImGui): the panel's shown
// windows at a chosen scale, the mouse on the gauges (press, hold with
// repeat, release), keyboard flying, pause and single steps, day and night
// lighting, an overlay of the mouse rectangles (bounds, cursor, handler) that
// turns a click into a scenario step, and an inspector in which any host
// variable can be read and pinned to a value inside its range, beside a live
// log of the key events and window toggles. It flies in real time (18 frames
// a wall second) unless told --fast, and writes the outputs of a run.
#pragma once

#include "bench/run/run_setup.h"

#include <optional>
#include <string>
#include <vector>

namespace gaugebench {

struct WindowScript {
    // For tests and demonstrations: clicks and keys at window pixels at given
    // frames, screenshots at given frames, and the frame at which to close.
    struct Click {
        int x, y;
        uint64_t frame;
        int hold_frames;
    };
    struct Key {
        std::string name;  // an SDL key name ("PageUp", "Tab", "O"), after "Shift+"/"Ctrl+" if any
        uint64_t frame;
        int times;  // pressed this many times within the frame
    };
    std::vector<Click> clicks;
    std::vector<Key> keys;
    std::vector<std::pair<uint64_t, std::string>> screenshots;
    uint64_t quit_frame = 0;  // 0: run until closed
};

// Whether a scripted key names a key: "PageUp", "Shift+Tab", "Ctrl+=".
bool known_key_name(const std::string& name);

// A replay in the window: it stops (paused) at its last frame, and the side
// panel seeks to a time. Forward the frames run at once; back, the window
// closes with seek_back_to set, for its caller to start the replay afresh
// with start_at_s there.
struct WindowReplay {
    uint64_t frames = 0;  // the recording's
    double start_at_s = 0;  // frames run before the window shows, then paused
    std::optional<double> seek_back_to;
};

struct WindowOptions {
    std::optional<double> scale;  // the panel's view; empty: fit a 1366x768 screen
    bool write_outputs = false;   // trace.csv, pictures and summary.txt into options.out_dir
    WindowReplay* replay = nullptr;  // not owned; null: not a replay
};

// Where a shown gauge sits in the panel's picture (panel pixels; the window
// shows them times its scale).
struct GaugeOnScreen {
    Gauge* gauge;
    double x, y, w, h;
};
std::vector<GaugeOnScreen> gauges_on_screen(const Panel& panel, const Bench& bench);

// Where a point of the panel's picture lands: the topmost gauge there and
// its background pixel.
struct Hit {
    Gauge* gauge = nullptr;
    int x = 0, y = 0;
};
Hit hit(const Panel& panel, const Bench& bench, double x, double y);

// The scenario flight step that clicks where `h` is, ready to paste:
// { click = "AZS_GIK", x = 8, y = 17 },
std::string click_step(const Hit& h);

// Runs the window until it is closed; returns the exit code.
int run_window(RunSetup& setup, const WindowScript& script, const WindowOptions& options);

}  // namespace gaugebench
