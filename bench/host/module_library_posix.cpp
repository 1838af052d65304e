// Natively: /proc/self/exe for the program's folder, dlopen for the modules.
#include "bench/host/module_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace gaugebench {

std::string executable_folder()
{
    std::error_code error;
    // The link names the executable itself, so the result does not depend on the current folder.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

void* open_library(const std::string& path, std::string& error)
{
    // RTLD_NOW makes an unresolved function fail here with a message, not at its first call;
    // RTLD_LOCAL keeps a module's symbols from resolving those of libraries loaded later.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        const char* e = dlerror();
        error = e != nullptr ? e : "unknown error";
    }
    return h;
}

void* library_symbol(void* library, const char* name) { return dlsym(library, name); }

void close_library(void* library) { dlclose(library); }

}  // namespace gaugebench
