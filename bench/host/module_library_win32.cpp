// On Windows: the program's own file name for its folder, LoadLibrary for
// the modules.
#include "bench/host/module_library.h"

#include <windows.h>

#include <filesystem>

namespace gaugebench {

namespace {

// Why LoadLibrary refused a module, in words where the code alone misleads.
std::string load_error_text(DWORD code)
{
    if (code == ERROR_BAD_EXE_FORMAT)
        return "the file is not a valid 32-bit Windows module: damaged or incomplete (copy it again), or built for "
               "another system (Windows error 193)";
    return "Windows error " + std::to_string(code);
}

}  // namespace

std::string executable_folder()
{
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return ".";
    return std::filesystem::path(path).parent_path().string();
}

void* open_library(const std::string& path, std::string& error)
{
    HMODULE h = LoadLibraryA(path.c_str());
    if (h == nullptr)
        error = load_error_text(GetLastError());
    return reinterpret_cast<void*>(h);
}

void* library_symbol(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void close_library(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace gaugebench
