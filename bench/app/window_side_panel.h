// The side panel of the bench's window (Dear ImGui): the run's status and
// what a frame costs, the keys, the inspector (every host variable, read
// and pinned to a value inside its range), the log of key events and window
// toggles, the shown gauges' elements, and edit mode's parts.
#pragma once

#include "bench/app/window_input.h"
#include "bench/run/run_setup.h"
#include "bench/serve/qr_code.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace gaugebench {

class WindowEditorWidget;

// Frames per second and what a frame costs, over the last second; in the
// window's first second, over the time since it opened (a --fast run of a
// few thousand frames may be over before a second has passed).
class FrameCost {
public:
    void add_simulation(double ms) { sim_ms_ += ms; ++frames_; }
    void add_drawing(double ms) { draw_ms_ += ms; ++draws_; }
    // True when the figures below were brought up to date: once a second,
    // and at every call in the first second.
    bool tick();
    double fps() const { return fps_; }
    double simulation_ms() const { return sim_ms_shown_; }
    double drawing_ms() const { return draw_ms_shown_; }
    double cpu_share() const { return cpu_share_; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point since_ = Clock::now();
    std::clock_t cpu_since_ = std::clock();
    int frames_ = 0, draws_ = 0;
    double sim_ms_ = 0, draw_ms_ = 0;
    double fps_ = 0, sim_ms_shown_ = 0, draw_ms_shown_ = 0, cpu_share_ = 0;
    bool first_second_ = true;

    void show(double wall_s, std::clock_t cpu);
};

// What the side panel shows of the window itself.
struct WindowStatus {
    bool paused = false;
    bool overlay = false;
    double scale = 1.0;
    std::string message;  // what the last action did
    uint64_t replay_frames = 0;  // a replay's length in frames (0: not a replay)
};

class SidePanel {
public:
    explicit SidePanel(RunSetup& setup);
    // The side panel as a Dear ImGui window, `width` wide from `left`, `height` tall.
    void build(float left, float width, float height, const WindowStatus& status, const FrameCost& cost,
               WindowEditorWidget& editor);
    // The inspector's keys: Tab/Shift+Tab pick a variable, PgUp/PgDn nudge
    // it (Shift: ten steps), Return types a value, Delete/Backspace unpin.
    // True when `key` was one of them; `message` says what it did.
    bool key(Key key, Modifiers modifiers, std::string& message);
    // Picks the inspector's variable of that name (a known variable's).
    void pick(const std::string& name);
    // The time a replay's seek control asked for since the last call, if any.
    std::optional<double> take_seek_request();
    // The address the panel is served at, shown with its QR code for a tablet's camera.
    void show_address(const std::string& url);

private:
    void status_part(const WindowStatus& status, const FrameCost& cost);
    float seek_target_s_ = 0;  // the replay slider's value
    std::optional<double> seek_request_;
    void keys_part(bool replay);
    void address_part();
    void variables_part();
    void log_part();
    void gauges_part();
    void nudge_selected(double steps, std::string& message);

    RunSetup& setup_;
    std::string url_;            // empty: not served
    std::optional<QrMatrix> qr_;  // url_'s code
    int selected_ = 0;
    bool focus_selected_ = false;
    std::vector<double> edit_values_;
    int editing_row_ = -1;  // the variable whose value is being typed
};

}  // namespace gaugebench
