// The side panel's parts for a run on a world from outside: the stream's
// health (packets a second, the last packet's age, late and dropped
// datagrams, gaps), and a replay's seek control.
#pragma once

#include "bench/world/world_feed.h"

#include <optional>

namespace gaugebench {

// Draws the link's health into the current ImGui window; a gap in red.
void draw_link_health(const LinkHealth& health);

// Draws a replay's position and its seek control (a time slider and Go);
// returns the time to seek to when the user asks. `target_s` keeps the
// slider's value between calls.
std::optional<double> draw_replay_seek(double now_s, double length_s, float& target_s);

}  // namespace gaugebench
