/* A DLL that neither Windows XP nor a processor without SSE2 could run:
   it imports Vista's GetTickCount64 and Winsock's inet_pton and, built with
   -msse2 -mfpmath=sse, computes with SSE2. check-xp-modules must refuse it
   on each count. */
#define _WIN32_WINNT 0x0600
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

__declspec(dllexport) double seconds_since_boot(double scale)
{
    return (double)GetTickCount64() * scale;
}

__declspec(dllexport) int is_address(const char* text)
{
    struct in_addr a;
    return inet_pton(AF_INET, text, &a) == 1;
}
