// Whether a module file is whole before the system's loader maps it: a
// shared object cut short (a copy or download that stopped) is mapped past
// its end by dlopen and crashes the program on the first touch (SIGBUS);
// read first, it is refused with its reason instead. On Windows the loader
// checks this itself (a cut .gau fails with error 193), so nothing is read.
#pragma once

#include <string>

namespace gaugebench {

// Why the module file at `path` cannot be loaded as it is ("the file is cut
// short: ..."), or "" when it looks whole (or is not this check's to judge:
// a missing or foreign file is left for the loader to name).
std::string damaged_module_reason(const std::string& path);

}  // namespace gaugebench
