// Paths as this platform writes them, for every path the bench prints or
// joins: on Windows with backslashes (a folder from GetModuleFileName and a
// name joined with '/' would read "C:\Games\bench/demo/panel.cfg"); natively
// as they are.
#pragma once

#include <string>

namespace gaugebench {

// "Z:/a\b/c" -> "Z:\a\b\c" on Windows; natively `path` itself.
std::string native_path(const std::string& path);
// FOLDER and NAME joined with this platform's separator, in its separators.
std::string path_in(const std::string& folder, const std::string& name);

}  // namespace gaugebench
