// How the bench names what a gauge's mouse rectangle is: its cursor, its
// flags, its handler and whether it reaches past the gauge's background.
// The window's rectangle overlay and `gaugebench rects` say it the same way.
#pragma once

#include "bench/host/code_symbols.h"
#include "frame/gauge_module.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gaugebench {

// "hand", "up arrow", "down arrow", "none", else "cursor N".
std::string cursor_name(int32_t cursor);
// The buttons and repeat: "left", "left repeat"; other bits as "0x...".
std::string mouse_flag_names(uint32_t flags);

// A rectangle's handler by name: the function's name where the module names
// it ("gpk_cage_click"), else the key event the rectangle sends ("event 65883
// (pressure setting up)"), else where the handler is ("panel_gauges.so+0x8a70",
// module.gau on Windows); "no handler" when it has neither handler nor event.
// Keeps each module's symbols once read, and each name once made (the
// window's overlay asks for every rectangle on every frame).
class HandlerNames {
public:
    const std::string& name(const MOUSERECT& rect);

private:
    std::string make_name(const MOUSERECT& rect);
    CodeSymbols symbols_;
    std::map<std::pair<const void*, uint32_t>, std::string> names_;  // by handler and event
};

// What a rectangle names beside its handler: the key event it sends, where
// the handler's name is not already that event, and its help text id
// ("help 42"), each a part, joined as the caller lays them out.
std::vector<std::string> event_and_help(const MOUSERECT& rect, const std::string& handler);

// Where `box` reaches past a width x height background, in its pixels:
// "outside the 105x123 background: 11 left", "... 7 below"; empty when it
// lies inside, or when the background's size is not known (0).
std::string outside_background(const PIXBOX& box, int width, int height);

}  // namespace gaugebench
