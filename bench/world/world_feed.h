// A world that comes from outside the bench: a flight simulator that streams
// its aircraft and radios. While a Simulation has one, each frame takes the
// aircraft, the radios, what the receivers get and the time of day from it
// instead of from the flight timeline and the bench's own stations, and the
// radios the panel sets are handed to it to pass on.
#pragma once

#include "bench/host/bench.h"
#include "bench/world/world.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gaugebench {

// How a feed's stream is doing, in the bench's own time (its frames), so that
// a replay of a session shows what the session showed.
struct LinkHealth {
    double packets_per_s = 0;   // good packets in the last second
    double age_s = -1;          // since the last good packet; negative before the first
    uint64_t packets = 0;       // good packets taken
    uint64_t late = 0;          // came after a newer one (out of order) and were left
    uint64_t dropped = 0;       // refused: short, long or malformed
    uint64_t lost = 0;          // missing from the stream's own numbering (feeds whose packets are numbered)
    uint64_t gaps = 0;          // times the stream went quiet for longer than a second
    double longest_gap_s = 0;   // the longest silence after the first packet, the current one included
    bool in_gap = false;        // quiet now for longer than a second (or nothing came yet)
};

// The summary's line on a stream's health: "WHO: link: 17.9 ITEMS a second over
// the run, 18 in its last second; longest gap 0.0 s; last ITEM 0.06 s before the end".
inline std::string link_health_line(const char* who, const char* items, const char* item, double per_second_over_run,
                                    const LinkHealth& health)
{
    char line[240];
    std::snprintf(line, sizeof line,
                  "%s: link: %.1f %s a second over the run, %.0f in its last second; longest gap %.1f s; "
                  "last %s %.2f s before the end",
                  who, per_second_over_run, items, health.packets_per_s, health.longest_gap_s, item, health.age_s);
    return line;
}

class WorldFeed {
public:
    virtual ~WorldFeed() = default;

    // Before the frame at `time_s` (simulated seconds since the run began):
    // the world as the feed has it now. While the feed has nothing fresh the
    // world receives no station (flags down, signals zero).
    virtual void fill(World& world, double time_s) = 0;
    // After the world's own rule wrote the host variables: those the feed
    // derives otherwise (and before the variables pinned by hand).
    virtual void write_variables(Bench& bench) const = 0;
    // The panel's key events changed the radios to `radios`.
    virtual void radios_changed(const Radios& radios) = 0;
    // Empty while the feed is live, else what the world waits for.
    virtual std::string status() const = 0;
    // Lines for the run's summary: what arrived, what was dropped, what was sent.
    virtual std::vector<std::string> summary() const = 0;
    // Empty while the feed can go on; else why it cannot (its source ended).
    virtual std::string failure() const { return {}; }
    // The stream's health, for feeds that have a stream; the trace then has a link_gap column.
    virtual std::optional<LinkHealth> link_health() const { return std::nullopt; }
    // A line for the end of summary() about where the stream came from (a replay's damaged recording).
    void add_summary_note(std::string line) { summary_notes_.push_back(std::move(line)); }

protected:
    std::vector<std::string> summary_notes_;
};

}  // namespace gaugebench
