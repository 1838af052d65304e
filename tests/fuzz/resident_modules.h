// Keeps the four gauge modules mapped for the whole fuzzing run.
//
// The modules are built with coverage counters that libFuzzer reads after
// every input; a bench unloading a module (dlclose) would unmap them under
// libFuzzer's feet. Opened once more here with RTLD_NODELETE, a module stays
// in memory when a bench unloads it, and a later bench gets the same copy.
// Its module-wide state therefore carries over from one input to the next,
// as it would over many panel loads within one simulator session: a crash
// found after a long run may need the inputs before it to show again: run
// the target over the corpus folder and the crash file together.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

inline void keep_modules_resident(const char* folder)
{
    for (const char* name : {"panel_gauges", "landing_gauges", "pressure_gauges", "timepiece_gauges"}) {
        const std::string path = std::string(folder) + "/" + name + ".so";
        if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) == nullptr) {
            std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
            std::exit(1);
        }
    }
}

}  // namespace fuzzsupport
