// Words for the host key events our gauges send (frame/key_events.h), for
// what the bench shows a panel builder: "event 65883 (pressure setting up)".
#pragma once

#include <cstdint>
#include <string>

namespace gaugebench {

// The event's words ("pressure setting up"); empty for an event the
// gauges do not send.
std::string key_event_words(uint32_t id);
// "65883 (pressure setting up)", "70000" for one without words.
std::string key_event_number(uint32_t id);
// "event 65883 (pressure setting up)", "event 70000" for one without words.
std::string key_event_name(uint32_t id);

}  // namespace gaugebench
