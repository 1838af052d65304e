// Natively: the ELF file's segments and section headers must lie within
// the file (libelf reads the headers; a file that is no ELF is the loader's).
#include "bench/host/module_image.h"

#include <fcntl.h>
#include <gelf.h>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace gaugebench {
namespace {

// The end of what the headers say the file holds, in bytes.
uint64_t bytes_described(Elf* elf)
{
    uint64_t end = 0;
    size_t segments = 0;
    if (elf_getphdrnum(elf, &segments) == 0)
        for (size_t i = 0; i < segments; ++i) {
            GElf_Phdr segment;
            if (gelf_getphdr(elf, static_cast<int>(i), &segment) != nullptr && segment.p_type != PT_NULL)
                end = std::max<uint64_t>(end, segment.p_offset + segment.p_filesz);
        }
    GElf_Ehdr header;
    if (gelf_getehdr(elf, &header) != nullptr && header.e_shoff != 0)
        end = std::max<uint64_t>(end, header.e_shoff + uint64_t{header.e_shnum} * header.e_shentsize);
    return end;
}

}  // namespace

std::string damaged_module_reason(const std::string& path)
{
    if (elf_version(EV_CURRENT) == EV_NONE)
        return "";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "";
    std::string reason;
    struct stat st {};
    if (fstat(fd, &st) == 0)
        if (Elf* elf = elf_begin(fd, ELF_C_READ, nullptr)) {
            if (elf_kind(elf) == ELF_K_ELF) {
                const uint64_t described = bytes_described(elf);
                if (described > static_cast<uint64_t>(st.st_size))
                    reason = "the file is cut short (" + std::to_string(st.st_size) + " bytes of the " +
                             std::to_string(described) + " its headers describe): damaged or incomplete, copy it again";
            }
            elf_end(elf);
        }
    close(fd);
    return reason;
}

}  // namespace gaugebench
