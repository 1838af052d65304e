// What the gauges send the host, and the events injected as if a gauge had
// sent them: key events (trigger_key_event) and panel window toggles
// (panel_window_toggle), each numbered in the order sent.
#pragma once

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace gaugebench {

struct KeyEvent {
    uint64_t frame;
    uint32_t id;
    uint32_t value;
};

struct WindowToggle {
    uint64_t frame;
    uint32_t window_id;
    bool now_shown;
};

// What one frame produced, in the order sent.
struct FrameEvents {
    std::vector<KeyEvent> key_events;
    std::vector<WindowToggle> window_toggles;
};

// An event from outside the gauges (a scenario step), handled as if a gauge
// had sent it through the service table.
struct SendKeyEvent {
    uint32_t id;
    uint32_t value = 0;
};
struct ToggleWindow {
    uint32_t window_id;
};
using InjectedEvent = std::variant<SendKeyEvent, ToggleWindow>;

// The bench's log: appended to as events are sent, never rewritten. A
// position taken with end() stays good for the bench's life: *_since() give
// what was sent after it, also once a long run has let go of the key events
// kept so far (forget_key_events(), which renumbers nothing).
class EventLog {
public:
    struct Position {
        uint64_t key_events = 0;
        uint64_t window_toggles = 0;
    };

    Position end() const { return {forgotten_key_events_ + key_events_.size(), window_toggles_.size()}; }
    std::span<const KeyEvent> key_events_since(uint64_t position) const;
    std::span<const WindowToggle> window_toggles_since(uint64_t position) const;
    // Everything sent after `position`, into `out` (its old contents replaced).
    void copy_since(const Position& position, FrameEvents& out) const;

    // The key events kept (all, unless let go of) and every window toggle.
    const std::vector<KeyEvent>& key_events() const { return key_events_; }
    const std::vector<WindowToggle>& window_toggles() const { return window_toggles_; }

    void add(const KeyEvent& event) { key_events_.push_back(event); }
    void add(const WindowToggle& toggle) { window_toggles_.push_back(toggle); }
    // Lets go of the key events kept so far, so that a run of days stays
    // small; their positions are not given again.
    void forget_key_events();

private:
    std::vector<KeyEvent> key_events_;
    uint64_t forgotten_key_events_ = 0;
    std::vector<WindowToggle> window_toggles_;
};

}  // namespace gaugebench
