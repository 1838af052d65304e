// The words for an element's kind, one table for every message, listing and
// inspector line that names one.
#pragma once

#include <cstdint>

namespace gaugebench {

// "static image", "needle", "string", "slider", "icon", "moving image",
// "sprite"; "element" for a kind the host does not know.
const char* element_kind_name(uint32_t element_type);

}  // namespace gaugebench
