#pragma once
// The shared libraries a built program or library asks the dynamic linker
// for (its NEEDED entries), read from the ELF file itself.

#include <optional>
#include <string>
#include <vector>

namespace layercheck {

// Nothing when the file is not a 64-bit little-endian ELF file with a dynamic
// section that can be read; a statically linked file answers an empty list.
std::optional<std::vector<std::string>> neededLibraries(const std::string& path);

}  // namespace layercheck
