/*
 * Answers range queries over two event lists whose positions keep counting after old entries are
 * dropped. Each list carries the position of its first kept entry: queries subtract it to get an
 * index, and dropping raises it by the number erased.
 */
#include "bench/host/event_log.h"

#include <algorithm>

namespace gaugebench {
namespace {

// The events kept from `position` up to `to` (positions; `first` is the
// position of events[0]).
template <class Event>
std::span<const Event> kept_between(const std::vector<Event>& events, uint64_t first, uint64_t from, uint64_t to)
{
    // A position already let go of is clamped to the oldest kept event: with first 10 and 5 events
    // kept, from 7 gives index 0 and from 12 gives 2.
    const uint64_t begin = std::clamp(from, first, first + events.size()) - first;
    // The lower bound is the clamped start, so a `to` before `from` gives an empty span, not a
    // wrapped-around count.
    const uint64_t end = std::clamp(to, first + begin, first + events.size()) - first;
    return std::span<const Event>(events).subspan(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

// Drops the events before `position` from the front of `events`.
template <class Event>
void drop_before(std::vector<Event>& events, uint64_t& first, uint64_t position)
{
    // Compared before subtracting because the values are unsigned. A position past the end drops
    // just what is held: first 10, 5 events, position 20 gives 5.
    const uint64_t count = std::min<uint64_t>(position > first ? position - first : 0, events.size());
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(count));
    first += count;
}

}  // namespace

std::span<const KeyEvent> EventLog::key_events_since(uint64_t position) const
{
    return kept_between(key_events_, first_key_event_, position, UINT64_MAX);
}

std::span<const WindowToggle> EventLog::window_toggles_since(uint64_t position) const
{
    return kept_between(window_toggles_, first_window_toggle_, position, UINT64_MAX);
}

FrameEvents EventLog::between(const Position& from, const Position& to) const
{
    return {kept_between(key_events_, first_key_event_, from.key_events, to.key_events),
            kept_between(window_toggles_, first_window_toggle_, from.window_toggles, to.window_toggles)};
}

void EventLog::let_go_before(const Position& position)
{
    drop_before(key_events_, first_key_event_, position.key_events);
    drop_before(window_toggles_, first_window_toggle_, position.window_toggles);
}

void EventLog::forget_key_events() { drop_before(key_events_, first_key_event_, end().key_events); }

}  // namespace gaugebench
