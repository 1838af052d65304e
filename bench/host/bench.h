// The gauge bench: a host for our gauge modules. It loads modules, provides
// the panel services, keeps the simulator variables the gauges read, runs
// frames, passes mouse presses and logs the key events and window toggles
// the gauges send.
//
//   gaugebench::Bench bench;
//   auto& gauge = bench.add_gauge(bench.load_module("dist/linux/panel_gauges.so"), "GIK_2K2");
//   bench.set_var(host_token::kCompassHeading, 123.0);
//   bench.run_frames(18);
//   double card = gauge.element_value(1);
//   bench.press(gauge, 45, 130);        // one click on a rectangle
//   bench.hold(gauge, 20, 130, 36);     // press and hold for 36 frames
//
// Events go one way: the gauges' calls (trigger_key_event,
// panel_window_toggle) and inject() append to the log (events()); run_frame()
// returns what its frame sent. Nothing calls back out of the bench.
#pragma once

#include "bench/host/event_log.h"
#include "bench/host/simulator_window.h"
#include "bench/host/module.h"
#include "bench/host/mouse.h"
#include "bench/host/variables.h"

#include "frame/calibration.h"
#include "frame/gauge_module.h"
#include "frame/host_tokens.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gaugebench {

// What one element showed after the last element pass.
struct ElementState {
    ELEMENT_HEADER* element = nullptr;
    // Raw callback results of this frame (NaN where the element has no such callback).
    double value = 0;       // needle value, icon index, sprite rotation, or moving-image x
    double value_y = 0;     // moving-image y
    // Needles: the angle actually shown, in degrees clockwise from the bitmap
    // as drawn, after the calibration table and the per-frame turn limit.
    double needle_angle_deg = 0;
    uint32_t depth = 0;
    // Icons: the image shown (-1: none).
    int icon_image = 0;
    bool hidden = false;    // hide bit set when the pass ran
    bool has_value = false; // the element has a callback (or a plain icon: image 0)
};

class Bench;

// One gauge placed by the bench (the host's copy of a gauge). Aligned so
// that what every frame reads of it shares one cache line.
class alignas(64) Gauge {
public:
    const std::string& name() const { return name_; }
    const std::string& parameters() const { return parameters_; }
    GAUGEHDR* header() const { return header_; }
    Module& module() const { return *module_; }
    // The elements from the background (depth 0) down the chain.
    const std::vector<ElementState>& elements() const { return elements_; }
    const ElementState& element(uint32_t depth) const;
    double element_value(uint32_t depth) const { return element(depth).value; }
    bool element_hidden(uint32_t depth) const;  // the hide bit as it is now
    // Background bitmap size in pixels, when the module carries the bitmap (else 0x0).
    int width_px() const { return width_px_; }
    int height_px() const { return height_px_; }
    // Child mouse rectangles in list order.
    std::vector<const MOUSERECT*> child_rectangles() const;
    // The ident of the panel window the gauge sits in; none: it runs whatever
    // the windows do (a gauge added on its own, as the tests add them).
    std::optional<uint32_t> window() const { return window_; }

private:
    friend class Bench;

    // What the element pass needs of one element, taken from the module's
    // records when the gauge is added. The records are the module's fixed
    // data: the chain, the element kinds, which source variables have a
    // token, the update callbacks, the turn limits, the image counts and the
    // calibration tables are read once; the tokens, the variable records and
    // the hide bits every frame. The pass runs through every step every
    // frame, so the steps are small and kept together, away from the records
    // (which spread one element over several cache lines).
    enum class StepKind : unsigned char { Needle, Icon, MovingImage, Sprite, Other };
    struct NeedleStep {
        NEEDLE_UPDATE_CALLBACK update;
        int32_t limit;       // degrees per frame; 0 or less: none
        uint32_t first_row;  // its calibration rows in rows_
        uint32_t row_count;  // 0: uncalibrated
        bool started;        // shown once, so the limit applies
    };
    struct IconStep {
        ICON_UPDATE_CALLBACK update;
        double image_count;
    };
    struct MovingImageStep {
        MOVING_IMAGE_UPDATE_CALLBACK update_x;
        MOVING_IMAGE_UPDATE_CALLBACK update_y;
    };
    struct SpriteStep {
        SPRITE_UPDATE_CALLBACK update_x;
        SPRITE_UPDATE_CALLBACK update_y;
        SPRITE_UPDATE_CALLBACK update_rotation;
    };
    struct ElementStep {
        StepKind kind;
        // Bit i: the element's i-th source variable has a token (needles and
        // icons have one; moving images x, y; sprites x, y, rotation).
        unsigned char sources;
        union {
            NeedleStep needle;
            IconStep icon;
            MovingImageStep moving;
            SpriteStep sprite;
        };
    };
    // What every frame reads, within the first 64 bytes.
    GAUGEHDR* header_ = nullptr;
    GAUGE_CALLBACK callback_ = nullptr;
    std::optional<uint32_t> window_;
    uint64_t last_frame_ = 0;  // the last frame it ran in
    std::vector<ElementStep> steps_;                // one per element, in chain order
    std::vector<ElementState> elements_;            // likewise
    std::vector<CalibrationRow> rows_;              // the calibrated needles' tables, one after another

    std::string name_;
    std::string parameters_;  // what header->parameters points at while this gauge is called
    Module* module_ = nullptr;
    int width_px_ = 0;
    int height_px_ = 0;
};

struct ServiceCall {  // the element-list services the standard routines reach
    uint64_t frame;
    std::string service;      // "query", "install", "initialize", "update", "generate", "plot", "kill"
    ELEMENT_HEADER* element;
    uintptr_t argument;       // resource handle or phase
};

constexpr double kFramesPerSecond = 18.0;
constexpr double kFrameSeconds = 1.0 / kFramesPerSecond;

class Bench {
public:
    Bench();
    ~Bench();
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // Loads a module (or returns the one already loaded from that path).
    // Throws BenchError naming the file and what is wrong.
    Module& load_module(const std::string& path);
    // Creates a gauge by its exact name: pre-install (2) with the module's
    // resource handle, then connect-to-window (14). Throws BenchError listing
    // the module's gauge names when the name is unknown. A gauge placed in a
    // panel window (by its ident) runs while that window is shown.
    // `parameters`: the gauge's parameter string (a panel.cfg gauge line's
    // text after the height), which the gauge reads through its header's
    // `parameters` pointer (null when empty, as the module's record has it).
    Gauge& add_gauge(Module& module, const std::string& gauge_name, std::optional<uint32_t> window = std::nullopt,
                     const std::string& parameters = "");
    // Pre-kill (12), then the gauge is gone. Its module stays loaded.
    void remove_gauge(Gauge& gauge);
    // Removes every gauge of the module and unloads it.
    void unload_module(Module& module);
    // The module loaded from the file at `path` (by whatever name it was
    // loaded), or null.
    Module* loaded_module(const std::string& path);
    const std::vector<std::unique_ptr<Gauge>>& gauges() const { return gauges_; }

    // Simulator variables.
    VariableStore& variables() { return variables_; }
    void set_var(int32_t token, double value) { variables_.set(token, value); }
    void set_var_bits(int32_t token, uint32_t bits) { variables_.set_bits(token, bits); }
    double var(int32_t token) const { return variables_.get(token); }

    // Frames: for each gauge that runs (runs()), pre-update (6), then the
    // element pass. A window shown during the pass (a gauge's toggle) has its
    // gauges run in the same frame, before anyone draws or traces them.
    // run_frame() returns what the gauges sent during the frame (a view into
    // the log: FrameEvents).
    FrameEvents run_frame();
    void run_frames(int count);
    void run_seconds(double seconds);  // at kFramesPerSecond
    uint64_t frame_number() const { return frame_; }

    // Mouse, in the gauge's background pixels. press(): one click (handler
    // called once, button released at once). hold(): press, keep the button
    // down for `frames` frames (repeating where the rectangle says,
    // MouseButton), release.
    // Returns false when the point hits no child rectangle.
    bool press(Gauge& gauge, int x, int y);
    bool hold(Gauge& gauge, int x, int y, int frames);
    // The handler's result of the last call made by press/hold.
    BOOL32 last_handler_result() const { return last_handler_result_; }
    // The child rectangle that a point hits, or null.
    const MOUSERECT* hit_test(const Gauge& gauge, int x, int y) const;

    // What the gauges sent, and what was injected, in the order sent.
    const EventLog& events() const { return events_; }
    // An event from outside the gauges (a scenario's key or toggle_window
    // step): handled and logged as if a gauge had sent it, at this frame.
    void inject(const InjectedEvent& event);
    // The key events kept in the log, those of one id, and every window toggle.
    const std::vector<KeyEvent>& key_events() const { return events_.key_events(); }
    std::vector<KeyEvent> key_events(uint32_t id) const;
    const std::vector<WindowToggle>& window_toggles() const { return events_.window_toggles(); }
    // Lets go of the key events kept so far (EventLog::forget_key_events()).
    void clear_key_events() { events_.forget_key_events(); }
    // Lets go of what was logged before `position`, which every reader of
    // the log has passed (EventLog::let_go_before()).
    void let_go_of_events_before(const EventLog::Position& position) { events_.let_go_before(position); }

    // The panel windows, by ident: shown or hidden now (panel_window_toggle
    // flips them). Unknown idents are hidden.
    bool window_shown(uint32_t window_id) const;
    void set_window_shown(uint32_t window_id, bool shown) { windows_[window_id] = shown; }
    // Whether the gauge gets frames: it sits in no window, or in a shown one.
    bool runs(const Gauge& gauge) const { return !gauge.window_ || window_shown(*gauge.window_); }
    const std::vector<ServiceCall>& service_calls() const { return service_calls_; }

    // The simulator's main window (bench/host/simulator_window.h), open from
    // construction on, as in the simulator; closing it shows how modules do
    // without one.
    void close_simulator_window() { simulator_window_.reset(); }
    void open_simulator_window();

    // The service table this bench writes into every module it loads.
    PANELS* service_table() { return &services_; }

private:
    // The service table's functions: the gauges' calls into the bench whose
    // gauge code is running.
    struct Services;
    void on_lookup_var(MODULE_VAR* var) const;
    uint32_t on_trigger_key_event(uint32_t id, uint32_t value);
    BOOL32 on_panel_window_toggle(uint32_t window_id);
    void on_element_service(const char* service, ELEMENT_HEADER* element, uintptr_t argument);

    static void plan_element_pass(Gauge& gauge);
    void element_pass(Gauge& gauge);
    void run_gauge(Gauge& gauge);  // one frame's pre-update and element pass
    void call_handler(Gauge& gauge, const MOUSERECT* rect, int x, int y);
    void send_service(Gauge& gauge, int32_t service, uintptr_t extra);

    PANELS services_{};
    VariableStore variables_;
    std::map<std::string, std::unique_ptr<Module>> modules_;
    std::vector<std::unique_ptr<Gauge>> gauges_;
    EventLog events_;
    std::vector<ServiceCall> service_calls_;
    std::map<uint32_t, bool> windows_;
    uint64_t frame_ = 0;
    BOOL32 last_handler_result_ = 0;
    std::unique_ptr<SimulatorMainWindow> simulator_window_;
};

}  // namespace gaugebench
