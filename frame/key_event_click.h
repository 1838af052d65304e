// The mouse handler of a knob or an arrow that only sends the host a key
// event: one event, value 0, per click and per repetition while held; it
// returns true. The gauges name one per rectangle:
//
//   constexpr MOUSE_FUNCTION com_whole_down_click = key_event_click<key_event::kComWholeDown>;
#ifndef FRAME_KEY_EVENT_CLICK_H
#define FRAME_KEY_EVENT_CLICK_H

#include "frame/gauge_module.h"

template <uint32_t Event>
BOOL32 GAUGE_CALL key_event_click(MOUSECALLBACK*, uint32_t)
{
    host_trigger_key_event(Event, 0);
    return 1;
}

#endif
