// The window's frame cost on POSIX systems: the thread's CPU clock.
#include "bench/app/window_platform.h"

#include <ctime>

namespace gaugebench {

double thread_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace gaugebench
