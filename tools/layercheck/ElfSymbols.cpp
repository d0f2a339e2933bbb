/*
 * Reads the dynamic symbol table through ElfFile and keeps the names of the symbols other modules
 * can bind to, giving up on the first name it cannot read.
 */
#include "tools/layercheck/ElfSymbols.h"

#include "tools/layercheck/ElfFile.h"

namespace layercheck {

namespace {

bool isExported(const Elf64_Sym& symbol) {
    const unsigned binding = ELF64_ST_BIND(symbol.st_info);
    const unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
    // An undefined entry is one the library itself imports. Protected symbols count because other
    // modules still see them; hidden and internal ones do not.
    return symbol.st_shndx != SHN_UNDEF &&
           (binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE) &&
           (visibility == STV_DEFAULT || visibility == STV_PROTECTED);
}

}  // namespace

std::optional<std::vector<std::string>> exportedSymbols(const std::string& path) {
    const std::optional<ElfFile> file = ElfFile::read(path);
    if (!file) return std::nullopt;
    std::optional<std::vector<std::string>> exported;
    for (const Elf64_Shdr& table : file->sections()) {
        if (table.sh_type != SHT_DYNSYM) continue;
        const auto symbols = file->entries<Elf64_Sym>(table);
        if (!symbols) return std::nullopt;
        // From here a table that exports nothing answers an empty list, while a file without such
        // a table answers nothing.
        exported.emplace();
        // Entry 0 is the null symbol.
        for (std::size_t i = 1; i < symbols->size(); ++i) {
            if (!isExported((*symbols)[i])) continue;
            auto name = file->linkedString(table, (*symbols)[i].st_name);
            if (!name) return std::nullopt;
            exported->push_back(std::move(*name));
        }
    }
    return exported;
}

}  // namespace layercheck
