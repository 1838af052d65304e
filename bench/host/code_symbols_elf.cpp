// Natively: dladdr says which module holds an address and where it is
// loaded; the module file's ELF symbol table (read with libelf) names the
// function, file-local ones too.
#include "bench/host/code_symbols.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gelf.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace gaugebench {

// Turns an address into a module file, an offset and, where possible, a function name.
// CodeSymbols::locate computes the offset and looks it up in the module's Table, which read_table
// fills on the first request for that path and tables_ then keeps, even if it came out empty.
// Table::at is a binary search, so it depends on the sort read_table does last. If the table has
// no match, the symbol dladdr found is used, but only when it starts exactly at the address.
struct CodeSymbols::Table {
    struct Function {
        uintptr_t start = 0, size = 0;
        std::string name;
    };
    std::vector<Function> functions;  // by start

    const Function* at(uintptr_t offset) const
    {
        // Finds the first function that starts after the offset, so the one before it is the only
        // candidate. With starts 0x100 and 0x200, offset 0x110 leads to 0x100.
        auto it = std::upper_bound(functions.begin(), functions.end(), offset,
                                   [](uintptr_t o, const Function& f) { return o < f.start; });
        if (it == functions.begin())
            return nullptr;
        --it;
        // An offset in the gap after a function's end gets no name. A symbol of size 0 counts as
        // one byte, so it matches only at its very start.
        return offset < it->start + std::max<uintptr_t>(it->size, 1) ? &*it : nullptr;
    }
};

namespace {

// The functions of the file's .symtab; none when it has none (stripped) or
// cannot be read: the caller then names the place by its offset.
std::unique_ptr<CodeSymbols::Table> read_table(const char* path)
{
    auto table = std::make_unique<CodeSymbols::Table>();
    // libelf wants the version agreed before elf_begin is called.
    if (elf_version(EV_CURRENT) == EV_NONE)
        return table;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return table;
    if (Elf* elf = elf_begin(fd, ELF_C_READ, nullptr)) {
        for (Elf_Scn* section = nullptr; (section = elf_nextscn(elf, section)) != nullptr;) {
            GElf_Shdr header;
            if (gelf_getshdr(section, &header) == nullptr || header.sh_type != SHT_SYMTAB || header.sh_entsize == 0)
                continue;
            Elf_Data* data = elf_getdata(section, nullptr);
            const size_t count = data != nullptr ? header.sh_size / header.sh_entsize : 0;
            for (size_t i = 0; i < count; ++i) {
                GElf_Sym symbol;
                // Undefined functions, which the module calls but does not contain, normally have
                // value 0 and would otherwise be listed at offset 0.
                if (gelf_getsym(data, static_cast<int>(i), &symbol) == nullptr ||
                    GELF_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_value == 0)
                    continue;
                const char* name = elf_strptr(elf, header.sh_link, symbol.st_name);
                if (name != nullptr && *name != '\0')
                    table->functions.push_back({static_cast<uintptr_t>(symbol.st_value),
                                                static_cast<uintptr_t>(symbol.st_size), CodeSymbols::short_name(name)});
            }
        }
        elf_end(elf);
    }
    // The descriptor is closed after elf_end, as libelf may still read through it until then.
    close(fd);
    std::sort(table->functions.begin(), table->functions.end(),
              [](const auto& a, const auto& b) { return a.start < b.start; });
    return table;
}

}  // namespace

CodeSymbols::CodeSymbols() = default;
CodeSymbols::~CodeSymbols() = default;

std::optional<CodePlace> CodeSymbols::locate(const void* address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fbase == nullptr)
        return std::nullopt;
    CodePlace place;
    place.file = CodeSymbols::file_name(info.dli_fname);
    place.offset = static_cast<uintptr_t>(static_cast<const char*>(address) - static_cast<const char*>(info.dli_fbase));
    std::unique_ptr<Table>& table = tables_[info.dli_fname];
    // Indexing the map made a null entry for a new path; filling it through the reference stores
    // the table.
    if (table == nullptr)
        table = read_table(info.dli_fname);
    if (const Table::Function* f = table->at(place.offset))
        place.symbol = f->name;
    else if (info.dli_sname != nullptr && info.dli_saddr == address)
        place.symbol = short_name(info.dli_sname);
    return place;
}

}  // namespace gaugebench
