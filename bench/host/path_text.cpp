/*
 * Joins with '/' and then turns each '/' into a backslash on Windows, so folder and name may come
 * with either separator.
 */
#include "bench/host/path_text.h"

#include <algorithm>

namespace gaugebench {

std::string native_path(const std::string& path)
{
#if defined(_WIN32)
    std::string windows = path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
#else
    return path;
#endif
}

std::string path_in(const std::string& folder, const std::string& name) { return native_path(folder + "/" + name); }

}  // namespace gaugebench
