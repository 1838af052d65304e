// Keeps the four gauge modules mapped for the whole fuzzing run, and gives
// every input the modules' data as loaded.
//
// The modules are built with coverage counters that libFuzzer reads after
// every input; a bench unloading a module (dlclose) would unmap them under
// libFuzzer's feet. Opened once more here with RTLD_NODELETE, a module stays
// in memory when a bench unloads it, and a later bench gets the same copy.
//
// So that nothing carries over from one input to the next, each module's
// writable data (.data and .bss) is copied once and written back before each
// input, which is what loading the module afresh would give. That data is
// all the state a module has: every global of the gauges, the frame and the
// sound layer, the element records included; the modules keep no
// thread-local data and call no clock, random-number or locale function, and
// the only memory they own besides, the warning sound's device and buffer,
// is given back at the lamp's pre-kill (sdl_audio_stand_in.h checks it).
// So restore only while no gauge is installed. Writing the bytes back is
// sound because the data holds no C++ object owning memory and no guarded
// function-local static; the coverage counters live in sections of their
// own and are left alone.
#pragma once

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fuzzsupport {

inline constexpr const char* kModuleNames[] = {"panel_gauges", "landing_gauges", "pressure_gauges",
                                               "timepiece_gauges"};

inline std::string module_path(const char* folder, const char* name)
{
    return std::string(folder) + "/" + name + ".so";
}

[[noreturn]] inline void give_up(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

// Module data holds AddressSanitizer's red zones between the globals, so it
// is copied word by word without the sanitizer's checks (a memcpy would be
// reported as an overflow); the copy is no code under test.
__attribute__((no_sanitize("address", "coverage"))) inline void copy_unchecked(unsigned char* to,
                                                                               const unsigned char* from,
                                                                               size_t size)
{
    size_t i = 0;
    if (reinterpret_cast<uintptr_t>(to) % 8 == 0 && reinterpret_cast<uintptr_t>(from) % 8 == 0)
        for (; i + 8 <= size; i += 8)
            *reinterpret_cast<volatile uint64_t*>(to + i) = *reinterpret_cast<const volatile uint64_t*>(from + i);
    for (; i < size; ++i)
        *reinterpret_cast<volatile unsigned char*>(to + i) = *reinterpret_cast<const volatile unsigned char*>(from + i);
}

// One writable data section of a loaded module and its remembered bytes.
struct DataSection {
    unsigned char* start;
    size_t size;
    std::vector<unsigned char> saved;
};

// The .data and .bss sections of a loaded library, from its file's section
// headers and its load address.
inline std::vector<DataSection> data_sections(void* library, const std::string& path)
{
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
        give_up(path + ": no link map");
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header) || header.e_shentsize != sizeof(Elf64_Shdr))
        give_up(path + ": not a 64-bit ELF file");
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    file.seekg(static_cast<std::streamoff>(header.e_shoff));
    file.read(reinterpret_cast<char*>(sections.data()), static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr)));
    if (!file || header.e_shstrndx >= sections.size())
        give_up(path + ": cannot read the section headers");
    const Elf64_Shdr& names_section = sections[header.e_shstrndx];
    std::string names(names_section.sh_size, '\0');
    file.seekg(static_cast<std::streamoff>(names_section.sh_offset));
    file.read(names.data(), static_cast<std::streamsize>(names.size()));
    std::vector<DataSection> found;
    for (const Elf64_Shdr& s : sections) {
        const std::string name = names.c_str() + s.sh_name;
        if ((name == ".data" || name == ".bss") && s.sh_size > 0)
            found.push_back({reinterpret_cast<unsigned char*>(map->l_addr + s.sh_addr), s.sh_size, {}});
    }
    if (found.empty())
        give_up(path + ": no .data or .bss section");
    return found;
}

class ResidentModules {
public:
    // Loads the four modules from the folder for good and remembers their data.
    explicit ResidentModules(const char* folder)
    {
        for (const char* name : kModuleNames) {
            const std::string path = module_path(folder, name);
            void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
            if (library == nullptr)
                give_up("cannot load " + path + ": " + dlerror());
            for (DataSection& s : data_sections(library, path))
                sections_.push_back(std::move(s));
        }
        remember();
    }

    // Takes the modules' data as it is now as the state to go back to (a
    // bench that loads a module writes its service table into it).
    void remember()
    {
        for (DataSection& s : sections_) {
            s.saved.resize(s.size);
            copy_unchecked(s.saved.data(), s.start, s.size);
        }
    }

    // Writes the remembered data back. Only while no gauge is installed.
    void restore() const
    {
        for (const DataSection& s : sections_)
            copy_unchecked(s.start, s.saved.data(), s.size);
    }

private:
    std::vector<DataSection> sections_;
};

// The one set of resident modules of this process, loaded on the first call.
inline ResidentModules& resident_modules(const char* folder)
{
    static ResidentModules modules(folder);
    return modules;
}

}  // namespace fuzzsupport
