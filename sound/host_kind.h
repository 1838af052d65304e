// Which simulator we run inside, told from the file name of the host's
// executable (without folder and extension), and the class of its main
// window. Shared by the sound code, which looks for that window, and by the
// bench, which creates one so that the sound finds it.
//
//   kind 4: fourth character '2'                       class "MSCFSMAIN"
//   kind 2: otherwise, first character 'C'             class "MSCFSMAIN"
//   kind 3: otherwise, third character '2'             class "FS98MAIN"
//   kind 1: everything else                            class "FS98MAIN"
//
// Byte comparisons, exact case; a shorter name is compared on the characters
// it has.
#pragma once

#include <cstddef>

#if defined(_WIN32)
#include <stdlib.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

inline int host_kind_of_file_name(const char* name)
{
    std::size_t length = 0;
    while (name != nullptr && length < 4 && name[length] != '\0')
        ++length;
    if (length >= 4 && name[3] == '2')
        return 4;
    if (length >= 1 && name[0] == 'C')
        return 2;
    if (length >= 3 && name[2] == '2')
        return 3;
    return 1;
}

inline const char* host_window_class_of_kind(int kind)
{
    return kind == 2 || kind == 4 ? "MSCFSMAIN" : "FS98MAIN";
}

// The file name part of a path: after the last '/', '\\' or ':', before the
// last '.' of what remains. Writes at most capacity - 1 characters and a
// terminating zero into out.
inline void host_file_name_of_path(const char* path, char* out, std::size_t capacity)
{
    if (capacity == 0)
        return;
    const char* start = path;
    const char* dot = nullptr;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') {
            start = p + 1;
            dot = nullptr;
        } else if (*p == '.') {
            dot = p;
        }
    }
    const char* end = dot != nullptr ? dot : start;
    if (dot == nullptr)
        while (*end != '\0')
            ++end;
    std::size_t n = 0;
    for (const char* p = start; p < end && n + 1 < capacity; ++p)
        out[n++] = *p;
    out[n] = '\0';
}

// The file name of the running host's executable, without folder and
// extension (on Windows as the C runtime's _splitpath gives it).
inline void host_executable_file_name(char* out, std::size_t capacity)
{
    if (capacity == 0)
        return;
#if defined(_WIN32)
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char drive[_MAX_DRIVE];
    char folder[_MAX_DIR];
    char name[_MAX_FNAME];
    char extension[_MAX_EXT];
    _splitpath(path, drive, folder, name, extension);
    std::size_t n = 0;
    for (; name[n] != '\0' && n + 1 < capacity; ++n)
        out[n] = name[n];
    out[n] = '\0';
#else
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    path[n > 0 ? n : 0] = '\0';
    host_file_name_of_path(path, out, capacity);
#endif
}
