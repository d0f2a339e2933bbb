#pragma once
// The symbols a built shared library exports: the defined global and weak
// entries of its dynamic symbol table, read from the ELF file itself.

#include <optional>
#include <string>
#include <vector>

namespace layercheck {

// Nothing when the file is not a 64-bit little-endian ELF file whose dynamic
// symbol table can be read.
std::optional<std::vector<std::string>> exportedSymbols(const std::string& path);

}  // namespace layercheck
