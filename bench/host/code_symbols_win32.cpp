// On Windows: the module that holds an address, and its export table for a
// name. Our .gau files export only ImportTable and Linkage, so their mouse
// handlers come out unnamed and are named by their offset or key event.
#include "bench/host/code_symbols.h"

#include <windows.h>

#include <cstring>

namespace gaugebench {

struct CodeSymbols::Table {};  // the export table is read in place, in the loaded module

namespace {

// The exported name whose address is exactly `rva`, else empty.
std::string exported_name(HMODULE module, uintptr_t rva)
{
    const auto* base = reinterpret_cast<const unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return {};
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (nt->Signature != IMAGE_NT_SIGNATURE || directory.VirtualAddress == 0 || directory.Size == 0)
        return {};
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        if (ordinals[i] < exports->NumberOfFunctions && functions[ordinals[i]] == rva)
            return reinterpret_cast<const char*>(base + names[i]);
    return {};
}

}  // namespace

CodeSymbols::CodeSymbols() = default;
CodeSymbols::~CodeSymbols() = default;

std::optional<CodePlace> CodeSymbols::locate(const void* address)
{
    HMODULE module = nullptr;
    char path[MAX_PATH] = "";
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const char*>(address), &module) ||
        GetModuleFileNameA(module, path, sizeof path) == 0)
        return std::nullopt;
    CodePlace place;
    place.file = CodeSymbols::file_name(path);
    place.offset = static_cast<uintptr_t>(static_cast<const char*>(address) - reinterpret_cast<const char*>(module));
    const std::string name = exported_name(module, place.offset);
    if (!name.empty())
        place.symbol = short_name(name.c_str());
    return place;
}

}  // namespace gaugebench
