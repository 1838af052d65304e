// The simulator window's class under this executable, as the modules' sound code
// works it out (sound/host_kind.h).
#include "bench/host/simulator_window.h"
#include "sound/host_kind.h"

namespace gaugebench {

std::string simulator_window_class()
{
    char name[261];
    host_executable_file_name(name, sizeof name);
    return host_window_class_of_kind(host_kind_of_file_name(name));
}

}  // namespace gaugebench
