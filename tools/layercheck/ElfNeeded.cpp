/*
 * Walks the entries of each dynamic section up to its end marker and looks up the NEEDED names in
 * the string table that section links to.
 */
#include "tools/layercheck/ElfNeeded.h"

#include "tools/layercheck/ElfFile.h"

namespace layercheck {

std::optional<std::vector<std::string>> neededLibraries(const std::string& path) {
    const std::optional<ElfFile> file = ElfFile::read(path);
    if (!file) return std::nullopt;
    std::vector<std::string> needed;
    for (const Elf64_Shdr& dynamic : file->sections()) {
        if (dynamic.sh_type != SHT_DYNAMIC) continue;
        const auto entries = file->entries<Elf64_Dyn>(dynamic);
        if (!entries) return std::nullopt;
        for (const Elf64_Dyn& entry : *entries) {
            if (entry.d_tag == DT_NULL) break;
            if (entry.d_tag != DT_NEEDED) continue;
            auto name = file->linkedString(dynamic, entry.d_un.d_val);
            // One unreadable name discards the whole answer, so a partial list is not taken for a
            // complete one.
            if (!name) return std::nullopt;
            needed.push_back(std::move(*name));
        }
    }
    return needed;
}

}  // namespace layercheck
