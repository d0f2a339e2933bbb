#include "tools/layercheck/ElfNeeded.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace layercheck {

namespace {

template <typename T>
bool readAt(const std::string& bytes, std::uint64_t offset, T& value) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return true;
}

}  // namespace

std::optional<std::vector<std::string>> neededLibraries(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr header{};
    if (!readAt(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
        return std::nullopt;
    }
    // The dynamic section and the string table its NEEDED entries point into.
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!readAt(bytes, header.e_shoff + i * sizeof(Elf64_Shdr), sections[i])) return std::nullopt;
    }
    std::vector<std::string> needed;
    for (const Elf64_Shdr& dynamic : sections) {
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        if (dynamic.sh_link >= sections.size()) return std::nullopt;
        const Elf64_Shdr& strings = sections[dynamic.sh_link];
        for (std::uint64_t at = 0; at + sizeof(Elf64_Dyn) <= dynamic.sh_size; at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            if (!readAt(bytes, dynamic.sh_offset + at, entry)) return std::nullopt;
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag != DT_NEEDED) continue;
            if (entry.d_un.d_val >= strings.sh_size) return std::nullopt;
            const std::uint64_t start = strings.sh_offset + entry.d_un.d_val;
            if (start >= bytes.size()) return std::nullopt;
            const std::size_t end = bytes.find('\0', start);
            if (end == std::string::npos) return std::nullopt;
            needed.push_back(bytes.substr(start, end - start));
        }
    }
    return needed;
}

}  // namespace layercheck
