#include "tools/layercheck/ElfSymbols.h"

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

std::optional<std::vector<std::string>> exportedSymbols(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr header{};
    if (!readAt(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) {
        return std::nullopt;
    }
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!readAt(bytes, header.e_shoff + i * sizeof(Elf64_Shdr), sections[i])) return std::nullopt;
    }
    std::optional<std::vector<std::string>> exported;
    for (const Elf64_Shdr& table : sections) {
        if (table.sh_type != SHT_DYNSYM) continue;
        if (table.sh_link >= sections.size()) return std::nullopt;
        const Elf64_Shdr& strings = sections[table.sh_link];
        exported.emplace();
        // Entry 0 is the null symbol.
        for (std::uint64_t at = sizeof(Elf64_Sym); at + sizeof(Elf64_Sym) <= table.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol{};
            if (!readAt(bytes, table.sh_offset + at, symbol)) return std::nullopt;
            const unsigned binding = ELF64_ST_BIND(symbol.st_info);
            const unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) ||
                (visibility != STV_DEFAULT && visibility != STV_PROTECTED))
                continue;
            if (symbol.st_name >= strings.sh_size) return std::nullopt;
            const std::uint64_t start = strings.sh_offset + symbol.st_name;
            if (start >= bytes.size()) return std::nullopt;
            const std::size_t end = bytes.find('\0', start);
            if (end == std::string::npos) return std::nullopt;
            exported->push_back(bytes.substr(start, end - start));
        }
    }
    return exported;
}

}  // namespace layercheck
