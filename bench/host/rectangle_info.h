// How the bench names what a gauge's mouse rectangle is: its cursor, its
// flags, and its handler (the exported name, or MODULE+OFFSET for the
// file-local handlers our modules have). The window's rectangle overlay and
// `gaugebench rects` say it the same way.
#pragma once

#include "frame/gauge_module.h"

#include <cstdint>
#include <string>

namespace gaugebench {

// "hand", "up arrow", "down arrow", "none", else "cursor N".
std::string cursor_name(int32_t cursor);
// The buttons and repeat: "left", "left repeat"; other bits as "0x...".
std::string mouse_flag_names(uint32_t flags);
// The handler's symbol, else "module.so+0x1a2b" (module.gau on Windows),
// "no handler" when it has none.
std::string handler_name(const MOUSERECT& rect);

}  // namespace gaugebench
