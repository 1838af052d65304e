// The host variables the world writes before every frame: the clock, what
// the receivers get, the radios' frequencies, the aircraft's flight values
// and the unit system; then those a world feed derives otherwise; then the
// variables pinned by hand, which win.
#pragma once

#include "bench/host/bench.h"
#include "bench/world/world.h"
#include "bench/world/world_feed.h"

#include <cstdint>
#include <map>

namespace gaugebench {

void write_world_variables(Bench& bench, const World& world, const std::map<int32_t, double>& pins,
                           const WorldFeed* feed = nullptr);

}  // namespace gaugebench
