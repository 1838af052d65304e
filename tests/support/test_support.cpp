#include "tests/support/test_support.h"

#include <cstdlib>

namespace gaugetest {

std::string module_path(const std::string& module)
{
    const char* dir = std::getenv("GAUGES_MODULE_DIR");
    std::string base = dir != nullptr ? dir : GAUGES_TEST_DIST_DIR;
#if defined(_WIN32)
    return base + "\\" + module + ".gau";
#else
    return base + "/" + module + ".so";
#endif
}

std::string fixture_path(const std::string& name)
{
#if defined(_WIN32)
    return std::string(GAUGES_TEST_FIXTURE_DIR) + "\\" + name + ".dll";
#else
    return std::string(GAUGES_TEST_FIXTURE_DIR) + "/" + name + ".so";
#endif
}

}  // namespace gaugetest
