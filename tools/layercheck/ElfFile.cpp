/*
 * Loads a file whole into memory, checks its ELF header and the extent of its section table, and
 * copies the section headers out. The contents of sections and strings are checked later, when a
 * caller asks for them, so a successful read says nothing yet about where each section's bytes
 * lie.
 */
#include "tools/layercheck/ElfFile.h"

#include <filesystem>
#include <fstream>
#include <string_view>

namespace layercheck {

namespace {

// Whether `size` bytes at `offset` lie within `total`, without overflow.
bool within(std::uint64_t total, std::uint64_t offset, std::uint64_t size) {
    // The subtraction avoids a sum that could wrap: offset 16 and size 2^64 - 8 would add up to 8,
    // but the size is compared with total - 16 and refused.
    return offset <= total && size <= total - offset;
}

}  // namespace

std::optional<ElfFile> ElfFile::read(const std::string& path) {
    // A regular file only: a directory or a device has no size to trust.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    ElfFile file;
    file.bytes_.resize(size);
    if (!in.read(file.bytes_.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    const std::string& bytes = file.bytes_;
    Elf64_Ehdr header{};
    if (!within(bytes.size(), 0, sizeof(header))) return std::nullopt;
    std::memcpy(&header, bytes.data(), sizeof(header));
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_ident[EI_DATA] != ELFDATA2LSB) {
        return std::nullopt;
    }
    if (header.e_shnum == 0) return file;
    // The headers are copied below as one array, so the file's entry size must equal that of the
    // struct.
    if (header.e_shentsize != sizeof(Elf64_Shdr) ||
        !within(bytes.size(), header.e_shoff, std::uint64_t{header.e_shnum} * sizeof(Elf64_Shdr))) {
        return std::nullopt;
    }
    file.sections_.resize(header.e_shnum);
    std::memcpy(file.sections_.data(), bytes.data() + header.e_shoff,
                file.sections_.size() * sizeof(Elf64_Shdr));
    return file;
}

bool ElfFile::holds(const Elf64_Shdr& section) const {
    return within(bytes_.size(), section.sh_offset, section.sh_size);
}

std::optional<std::string> ElfFile::linkedString(const Elf64_Shdr& section, std::uint64_t offset) const {
    if (section.sh_link >= sections_.size()) return std::nullopt;
    const Elf64_Shdr& strings = sections_[section.sh_link];
    if (!holds(strings) || offset >= strings.sh_size) return std::nullopt;
    const std::string_view table(bytes_.data() + strings.sh_offset, strings.sh_size);
    // The view ends with the section, so a text without its terminating zero cannot run on into
    // the bytes behind the table.
    const std::size_t end = table.find('\0', offset);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(table.substr(offset, end - offset));
}

}  // namespace layercheck
