// On Windows LoadLibrary refuses a cut-short .gau itself (error 193).
#include "bench/host/module_image.h"

namespace gaugebench {

std::string damaged_module_reason(const std::string&) { return ""; }

}  // namespace gaugebench
