// The window's frame cost on Windows: the thread's kernel and user times.
#include "bench/app/window_platform.h"

#include <windows.h>

namespace gaugebench {

namespace {

// A FILETIME counts 100-nanosecond ticks.
double filetime_ms(const FILETIME& t)
{
    const ULONGLONG ticks = (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return static_cast<double>(ticks) / 1e4;
}

}  // namespace

double thread_cpu_ms()
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return 0;
    return filetime_ms(kernel) + filetime_ms(user);
}

}  // namespace gaugebench
