// Presses on the panel that come from outside the bench's own window (a
// browser's, a recording's), by panel pixel: one mouse button per pointer of a client,
// held and repeated frame by frame as the window holds its own. A tap is
// kept as bytes in a FlightGear recording, so that a replay presses where
// the session pressed, in the frame it pressed.
#pragma once

#include "bench/host/mouse.h"
#include "bench/run/run_setup.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace gaugebench {

struct PanelTap {
    enum class Action : uint8_t {
        Press = 0,
        Release = 1,
        Leave = 2,  // the client went away: its button comes up
    };
    uint64_t client = 0;
    uint8_t pointer = 0;  // one button per pointer of a client (several fingers at once)
    Action action = Action::Press;
    int x = 0, y = 0;  // panel pixels (a press's)
    // A gauge's own page presses that gauge only: its window and place in it.
    std::optional<std::pair<size_t, size_t>> only_gauge;
    // A window's own page presses that window's gauges only, whatever lies over it.
    std::optional<size_t> only_window;

    bool operator==(const PanelTap&) const = default;
};

// The tap as a recording keeps it, and back; nothing for bytes that are not one.
std::string tap_bytes(const PanelTap& tap);
std::optional<PanelTap> read_tap_bytes(std::string_view bytes);

// Told of every tap pressed on the panel, with the frame it is pressed
// before (a recording keeps them, so that its replay presses them again).
class TapLog {
public:
    virtual ~TapLog() = default;
    virtual void tap(uint64_t frame, const PanelTap& tap) = 0;
};

// The clients' buttons on the panel of a set-up.
class PanelPresses {
public:
    explicit PanelPresses(RunSetup& setup) : setup_(setup) {}
    PanelPresses(const PanelPresses&) = delete;
    PanelPresses& operator=(const PanelPresses&) = delete;

    // A press goes to the topmost drawn gauge under it that has a mouse
    // rectangle there, as the window's own click does.
    void apply(const PanelTap& tap);
    // One more frame with every held button down (their repeats).
    void hold_frame();

private:
    RunSetup& setup_;
    std::map<std::pair<uint64_t, uint8_t>, MouseButton> buttons_;  // by client and pointer
};

}  // namespace gaugebench
