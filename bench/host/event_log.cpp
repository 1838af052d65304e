/*
 * Turns positions in the running count of sent events into views of the events still held. Key
 * positions also count forgotten events, while toggles are never dropped, so theirs are plain
 * indexes. The spans point into the vectors.
 */
#include "bench/host/event_log.h"

#include <algorithm>

namespace gaugebench {

std::span<const KeyEvent> EventLog::key_events_since(uint64_t position) const
{
    // With 10 forgotten, position 12 gives index 2; position 7 gives 0, as max() keeps the
    // unsigned subtraction from wrapping.
    const uint64_t first_kept = std::max(position, forgotten_key_events_) - forgotten_key_events_;
    const size_t first = static_cast<size_t>(std::min<uint64_t>(first_kept, key_events_.size()));
    return std::span<const KeyEvent>(key_events_).subspan(first);
}

std::span<const WindowToggle> EventLog::window_toggles_since(uint64_t position) const
{
    const size_t first = static_cast<size_t>(std::min<uint64_t>(position, window_toggles_.size()));
    return std::span<const WindowToggle>(window_toggles_).subspan(first);
}

void EventLog::copy_since(const Position& position, FrameEvents& out) const
{
    const std::span<const KeyEvent> keys = key_events_since(position.key_events);
    const std::span<const WindowToggle> toggles = window_toggles_since(position.window_toggles);
    out.key_events.assign(keys.begin(), keys.end());
    out.window_toggles.assign(toggles.begin(), toggles.end());
}

void EventLog::forget_key_events()
{
    forgotten_key_events_ += key_events_.size();
    key_events_.clear();
}

}  // namespace gaugebench
