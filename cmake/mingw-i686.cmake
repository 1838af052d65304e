# Cross-compiling the gauge modules and the bench for 32-bit Windows with mingw-w64.
# GAUGES_MINGW_THREADS picks the compilers' thread model: posix (the default;
# the bench and the tests use threads) or win32 (cmake/mingw-i686-xp.cmake,
# for the modules).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
if(NOT GAUGES_MINGW_THREADS)
  set(GAUGES_MINGW_THREADS posix)
endif()
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-${GAUGES_MINGW_THREADS})
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-${GAUGES_MINGW_THREADS})
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
# Pentium Pro-class code with the x87 unit: the simulator ran on processors
# without SSE, so no SSE or SSE2 instruction whatever the compiler's default.
set(CMAKE_C_FLAGS_INIT "-march=i686 -mfpmath=387")
set(CMAKE_CXX_FLAGS_INIT "-march=i686 -mfpmath=387")
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
