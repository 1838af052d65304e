// The flight a user's own panel gets when no scenario is named: straight
// and level, every instrument of ours powered (the breakers of our gauges
// the panel has closed at the start, one click each), nothing clicked that
// the panel lacks. The demo flight is for the demo panel, or when asked for.
#pragma once

#include "bench/world/panel.h"
#include "bench/world/scenario.h"

namespace gaugebench {

inline constexpr double kPlainFlightSeconds = 60;

// The plain flight before `panel`; its path says what it is ("the plain
// flight: ..."), for the summary.
Scenario plain_flight(const Panel& panel);

}  // namespace gaugebench
