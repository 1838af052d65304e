#include "bench/run/recorded_taps.h"

namespace gaugebench {

ReplayedTaps::ReplayedTaps(const Recording& recording, const Simulation& sim) : sim_(sim)
{
    for (const Record& r : recording.records)
        if (r.kind == RecordKind::Tap)
            taps_.push_back(&r);
}

void ReplayedTaps::take_taps(std::vector<PanelTap>& taps)
{
    const uint64_t frame = sim_.frames() + 1;
    for (; next_ < taps_.size() && taps_[next_]->frame <= frame; ++next_) {
        if (taps_[next_]->frame < frame)
            continue;  // before the frame the replay starts at (it never comes back for them)
        if (const std::optional<PanelTap> tap = read_tap_bytes(taps_[next_]->bytes))
            taps.push_back(*tap);
        else
            ++unreadable_;
    }
}

}  // namespace gaugebench
