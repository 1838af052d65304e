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

// What one frame produced, in the order sent: a view into the log, good
// until the next event is logged or the log lets go of them.
struct FrameEvents {
    std::span<const KeyEvent> key_events;
    std::span<const WindowToggle> window_toggles;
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
// position taken with end() stays good for the bench's life: *_since() and
// between() give what was sent after it, also once the log has let go of
// what came before (let_go_before(), which renumbers nothing). A long run
// lets go of what every reader has passed, so that the log stays the size of
// a frame's events however long the run; a bench without such a run keeps
// everything, for its tests and scripts to read.
class EventLog {
public:
    struct Position {
        uint64_t key_events = 0;
        uint64_t window_toggles = 0;
    };

    Position end() const
    {
        return {first_key_event_ + key_events_.size(), first_window_toggle_ + window_toggles_.size()};
    }
    std::span<const KeyEvent> key_events_since(uint64_t position) const;
    std::span<const WindowToggle> window_toggles_since(uint64_t position) const;
    // What was sent from `from` up to `to` (both taken with end()).
    FrameEvents between(const Position& from, const Position& to) const;

    // The key events and window toggles kept (all, unless let go of).
    const std::vector<KeyEvent>& key_events() const { return key_events_; }
    const std::vector<WindowToggle>& window_toggles() const { return window_toggles_; }

    void add(const KeyEvent& event) { key_events_.push_back(event); }
    void add(const WindowToggle& toggle) { window_toggles_.push_back(toggle); }
    // Lets go of what was sent before `position`; those positions are not
    // given again.
    void let_go_before(const Position& position);
    // Lets go of every key event kept so far (the window toggles stay).
    void forget_key_events();

private:
    std::vector<KeyEvent> key_events_;
    uint64_t first_key_event_ = 0;  // the position of key_events_[0]
    std::vector<WindowToggle> window_toggles_;
    uint64_t first_window_toggle_ = 0;
};

}  // namespace gaugebench
