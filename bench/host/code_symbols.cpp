#include "bench/host/code_symbols.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <regex>

namespace gaugebench {

std::string CodeSymbols::short_name(const char* mangled)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
    std::free(demangled);
    // The argument list: the last top-level "(...)" (a template's own
    // brackets and parentheses stay).
    if (!name.empty() && name.back() == ')') {
        int depth = 0;
        for (size_t i = name.size(); i-- > 0;) {
            if (name[i] == ')')
                ++depth;
            else if (name[i] == '(' && --depth == 0) {
                name.erase(i);
                break;
            }
        }
    }
    const std::string anonymous = "(anonymous namespace)::";
    for (size_t at; (at = name.find(anonymous)) != std::string::npos;)
        name.erase(at, anonymous.size());
    // A return type written before a template function's name: "int f<1u>".
    if (const size_t template_start = name.find('<'); template_start != std::string::npos) {
        const size_t space = name.rfind(' ', template_start);
        if (space != std::string::npos && name.find('(') == std::string::npos)
            name.erase(0, space + 1);
    }
    // A template argument that points at a member or variable by its
    // qualified name says no more than the name: "&ClockState::stopwatch" -> "stopwatch".
    static const std::regex address_of(R"(&(?:[A-Za-z_][A-Za-z0-9_]*::)*)");
    return std::regex_replace(name, address_of, "");
}

std::string CodeSymbols::file_name(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* base = slash > backslash ? slash : backslash;
    return base != nullptr ? base + 1 : path;
}

}  // namespace gaugebench
