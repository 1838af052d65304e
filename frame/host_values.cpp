// Host values and module resources: the parts of the frame that the bench
// shares with the modules.
#include "frame/gauge_module.h"

#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

// Turns host doubles into 32-bit integers and finds data embedded in a module by type and id.
// Out-of-range values and NaN, which fails both comparisons, give INT32_MIN. The lookup uses Win32
// resources on Windows and a directory exported by the module elsewhere; both report a miss as
// null bytes with size 0.
int32_t truncate_to_int32(double value)
{
    // Representable results are those with -2^31 - 1 < value < 2^31.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

#if defined(_WIN32)

ResourceBytes find_module_resource(RESOURCE_HANDLE module, uint32_t type, const char* type_name, uint32_t id)
{
    HMODULE instance = static_cast<HMODULE>(module);
    // A nonzero numeric type wins; type_name counts only when type is 0.
    LPCSTR resource_type = type != 0 ? MAKEINTRESOURCEA(type) : type_name;
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), resource_type);
    if (found == nullptr)
        return {nullptr, 0};
    HGLOBAL loaded = LoadResource(instance, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
        return {nullptr, 0};
    return {static_cast<const unsigned char*>(bytes), static_cast<uint32_t>(SizeofResource(instance, found))};
}

#else

ResourceBytes find_module_resource(RESOURCE_HANDLE module, uint32_t type, const char* type_name, uint32_t id)
{
    if (module == nullptr)
        return {nullptr, 0};
    // The handle goes straight to dlsym, so it must come from dlopen.
    const auto* directory =
        static_cast<const EmbeddedResourceDirectory*>(dlsym(module, EMBEDDED_RESOURCE_DIRECTORY_SYMBOL));
    if (directory == nullptr)
        return {nullptr, 0};
    for (uint32_t i = 0; i < directory->count; ++i) {
        const EmbeddedResource& r = directory->entries[i];
        // Type 0 matches only entries that also have type 0 and the same name, case included; a
        // null name on either side never matches. The first match is returned.
        bool same_type = type != 0 ? r.type == type
                                   : (r.type == 0 && r.type_name != nullptr && type_name != nullptr &&
                                      strcmp(r.type_name, type_name) == 0);
        if (same_type && r.id == id)
            return {r.data, r.size};
    }
    return {nullptr, 0};
}

#endif
