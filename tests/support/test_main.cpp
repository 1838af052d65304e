#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace {

// The modules' native sound layer brings in SDL, and SDL opens ALSA with
// dlopen; both are unmapped again when the last module unloads. Each keeps
// state it never frees (ALSA its parsed configuration, SDL its per-thread
// error text), which is reachable only from the library itself: once the
// library is unmapped, LeakSanitizer reports it as leaked memory with no
// names on its stack. Keeping both libraries mapped for the life of the test
// program keeps that state reachable.
void keep_audio_libraries_mapped()
{
#if !defined(_WIN32)
    for (const char* library : {"libSDL2-2.0.so.0", "libasound.so.2"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    keep_audio_libraries_mapped();
#if !defined(_WIN32)
    // The simulator's main window always exists natively; the sound tests count on it.
    unsetenv("GAUGEBENCH_NO_HOST_WINDOW");
#endif
    // Under Wine the output goes to a pipe, fully buffered: a test that brings
    // the program down would take the last lines with it.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
