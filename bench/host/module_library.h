// The platform's side of a loaded module: the running program's folder, and
// opening a library, finding a symbol in it and closing it (dlopen natively,
// LoadLibrary on Windows). module_library_posix.cpp and
// module_library_win32.cpp; the build picks one.
#pragma once

#include <string>

namespace gaugebench {

// The folder of the running program: where gaugebench looks for the modules
// and the demo unless told otherwise ("." when it cannot be told).
std::string executable_folder();

// The library's handle, or null with `error` saying why.
void* open_library(const std::string& path, std::string& error);
// An exported symbol of the library, or null.
void* library_symbol(void* library, const char* name);
void close_library(void* library);

}  // namespace gaugebench
