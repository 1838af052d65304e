// Names for code inside the loaded modules: which module file an address
// lies in, its offset from where the module is loaded, and the function
// there where the module names it. Natively the names come from the .so's
// symbol table (.symtab, file-local functions included; dladdr sees only the
// exported ones); a stripped module has none. On Windows a .gau names only
// what it exports. The per-platform part is code_symbols_elf.cpp and
// code_symbols_win32.cpp; each module file is read once and kept.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace gaugebench {

struct CodePlace {
    std::string file;     // the module's file name, without its folder
    uintptr_t offset = 0; // from the module's load address
    std::string symbol;   // the function's name, demangled and without its arguments; empty when unnamed
};

class CodeSymbols {
public:
    CodeSymbols();
    ~CodeSymbols();
    CodeSymbols(const CodeSymbols&) = delete;
    CodeSymbols& operator=(const CodeSymbols&) = delete;

    // Where `address` is; nothing when no loaded module holds it.
    std::optional<CodePlace> locate(const void* address);

    // The name a reader wants from a symbol: demangled, its argument list
    // and the anonymous namespace left out ("key_event_click<65636u>").
    static std::string short_name(const char* mangled);
    // A module path's file name, after its last '/' or '\\'.
    static std::string file_name(const char* path);

    struct Table;  // one module file's functions (per platform)

private:
    std::map<std::string, std::unique_ptr<Table>> tables_;  // by module path
};

}  // namespace gaugebench
