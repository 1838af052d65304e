# The gauge modules for 32-bit Windows, loadable on Windows XP: mingw-w64's
# win32 thread model. The posix one links winpthreads into every DLL, and its
# clock calls import KERNEL32!GetTickCount64, which XP lacks; no gauge uses a
# thread. The Windows build makes the modules through this file by itself
# (modules/CMakeLists.txt).
set(GAUGES_MINGW_THREADS win32)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake")
# The Windows headers then declare only what XP has: a later call fails to compile.
string(APPEND CMAKE_C_FLAGS_INIT " -D_WIN32_WINNT=0x0501 -DWINVER=0x0501")
string(APPEND CMAKE_CXX_FLAGS_INIT " -D_WIN32_WINNT=0x0501 -DWINVER=0x0501")
