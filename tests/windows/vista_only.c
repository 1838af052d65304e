/* A DLL that neither Windows XP nor a processor without SSE2 could run:
   it imports Vista's GetTickCount64 and, built with -msse2 -mfpmath=sse,
   computes with SSE2. check-xp-modules must refuse it on both counts. */
#define _WIN32_WINNT 0x0600
#include <windows.h>

__declspec(dllexport) double seconds_since_boot(double scale)
{
    return (double)GetTickCount64() * scale;
}
