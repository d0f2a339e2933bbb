#pragma once
// A built program or library read whole as a 64-bit little-endian ELF file,
// for the checks that look inside it. The file is outside input: every
// offset and size it gives is checked against the file before it is used,
// so a damaged or foreign file is refused rather than read past its end.

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace layercheck {

class ElfFile {
  public:
    // Nothing when the file cannot be read, is not a 64-bit little-endian ELF
    // file, or its section headers do not lie within it.
    static std::optional<ElfFile> read(const std::string& path);

    const std::vector<Elf64_Shdr>& sections() const { return sections_; }

    // The fixed-size entries of a section (the dynamic section, a symbol
    // table); nothing when the section does not lie within the file.
    template <typename Entry>
    std::optional<std::vector<Entry>> entries(const Elf64_Shdr& section) const {
        if (!holds(section)) return std::nullopt;
        std::vector<Entry> all(section.sh_size / sizeof(Entry));
        if (!all.empty())
            std::memcpy(all.data(), bytes_.data() + section.sh_offset, all.size() * sizeof(Entry));
        return all;
    }

    // The text at `offset` in the string table the section links to; nothing
    // when the link, the table or the text's terminating zero lies outside.
    std::optional<std::string> linkedString(const Elf64_Shdr& section, std::uint64_t offset) const;

  private:
    ElfFile() = default;
    bool holds(const Elf64_Shdr& section) const;

    std::string bytes_;
    std::vector<Elf64_Shdr> sections_;
};

}  // namespace layercheck
