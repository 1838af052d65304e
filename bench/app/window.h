// The window app (`gaugebench window`): the panel's shown windows at a
// chosen scale, the mouse on the gauges (press, hold with repeat, release),
// keyboard flying, pause and single steps, day and night lighting, an
// overlay of the mouse rectangles that turns a click into a scenario step, a
// side panel with an inspector in which any host variable can be read and
// pinned, and edit mode. It flies in real time (18 frames a wall second)
// unless told --fast, and writes the outputs of a run.
//
// Its parts, one job a file: the loop that ties them (WindowApp,
// window.cpp), the OS window it shows in (OsWindow, window_platform.h,
// SDL2), the side panel (window_side_panel.h), the overlay
// (window_overlay.h), the scripted input (window_script.h), edit mode
// (window_editor.h, drawn by window_editor_widget.h) and the question on
// closing with unsaved edits (window_quit.h).
#pragma once

#include "bench/app/window_script.h"
#include "bench/run/run_setup.h"

#include <optional>

namespace gaugebench {

class PanelServer;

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
    PanelServer* server = nullptr;   // started already (flightgear's, before its first packet); not owned
};

// Runs the window until it is closed; returns the exit code: 1 when it
// closed with unsaved panel edits it could not ask about (it says so on
// stderr), else 0.
int run_window(RunSetup& setup, const WindowScript& script, const WindowOptions& options);

// Throws BenchError "no display: set DISPLAY, or run without a window (…)" where the window
// cannot open; for the commands to call before they set up a run for it.
void check_window_display();

}  // namespace gaugebench
