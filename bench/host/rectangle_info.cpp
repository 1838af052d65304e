/*
 * Turns the numbers and the function pointer of a mouse rectangle into short display text. Known
 * values get words and the rest fall back to decimal or hex, so an unfamiliar cursor or flag still
 * shows up in the output.
 */
#include "bench/host/rectangle_info.h"

#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace gaugebench {
namespace {

std::string hex(uintptr_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%lx", static_cast<unsigned long>(value));
    return buffer;
}

std::string file_part(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* base = slash > backslash ? slash : backslash;
    return base != nullptr ? base + 1 : path;
}

}  // namespace

std::string cursor_name(int32_t cursor)
{
    switch (cursor) {
    case CURSOR_HAND: return "hand";
    case CURSOR_UPARROW: return "up arrow";
    case CURSOR_DOWNARROW: return "down arrow";
    case CURSOR_NONE: return "none";
    default: return "cursor " + std::to_string(cursor);
    }
}

std::string mouse_flag_names(uint32_t flags)
{
    std::string names;
    auto add = [&](const std::string& name) { names += (names.empty() ? "" : " ") + name; };
    if (flags & MOUSE_LEFTSINGLE)
        add("left");
    if (flags & MOUSE_DOWN_REPEAT)
        add("repeat");
    // Bits beyond the two named ones are printed together as one hex number, after the words
    // already added.
    if (const uint32_t other = flags & ~(MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT))
        add(hex(other));
    return names.empty() ? "none" : names;
}

std::string handler_name(const MOUSERECT& rect)
{
    const void* f = reinterpret_cast<const void*>(rect.mouse_function);
    if (f == nullptr)
        return "no handler";
#if defined(_WIN32)
    HMODULE module = nullptr;
    char path[MAX_PATH] = "";
    // The first flag makes the call read f as an address inside a module, and the second leaves
    // the module's reference count alone, so there is nothing to free. The handle is the load
    // base, which makes the subtraction an offset.
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<const char*>(f), &module) &&
        GetModuleFileNameA(module, path, sizeof path) > 0)
        return file_part(path) + "+" +
               hex(static_cast<uintptr_t>(static_cast<const char*>(f) - reinterpret_cast<const char*>(module)));
#else
    Dl_info info{};
    if (dladdr(f, &info) != 0) {
        // dladdr can succeed without finding a symbol name, so dli_sname needs its own null test.
        if (info.dli_sname != nullptr)
            return info.dli_sname;
        // Handlers are file-local in the modules: name the module and the offset.
        if (info.dli_fname != nullptr && info.dli_fbase != nullptr)
            return file_part(info.dli_fname) + "+" +
                   hex(static_cast<uintptr_t>(static_cast<const char*>(f) - static_cast<const char*>(info.dli_fbase)));
    }
#endif
    // Reached when the platform cannot tell which module holds the address.
    return "handler at " + hex(reinterpret_cast<uintptr_t>(f));
}

}  // namespace gaugebench
