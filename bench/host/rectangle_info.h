// How the bench names what a gauge's mouse rectangle is: its cursor, its
// flags, its handler and whether it reaches past the gauge's background.
// The window's rectangle overlay and `gaugebench rects` say it the same way.
#pragma once

#include "bench/host/code_symbols.h"
#include "frame/gauge_module.h"

#include <cstdint>
#include <string>

namespace gaugebench {

// "hand", "up arrow", "down arrow", "none", else "cursor N".
std::string cursor_name(int32_t cursor);
// The buttons and repeat: "left", "left repeat"; other bits as "0x...".
std::string mouse_flag_names(uint32_t flags);

// A rectangle's handler by name: the function's name where the module names
// it ("gpk_cage_click"), else the key event the rectangle sends ("event 65883
// (pressure setting up)"), else where the handler is ("panel_gauges.so+0x8a70",
// module.gau on Windows); "no handler" when it has neither handler nor event.
// Keeps each module's symbols once read.
class HandlerNames {
public:
    std::string name(const MOUSERECT& rect);

private:
    CodeSymbols symbols_;
};

// Where `box` reaches past a width x height background, in its pixels:
// "outside the 105x123 background: 11 left", "... 7 below"; empty when it
// lies inside, or when the background's size is not known (0).
std::string outside_background(const PIXBOX& box, int width, int height);

}  // namespace gaugebench
