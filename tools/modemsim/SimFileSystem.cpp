/*
 * Stores files in a map keyed by full path, such as "3F00/7F20/6F46". Directories have no entries
 * of their own: they exist through the paths below them. The other methods compare keys as they
 * are, so a path from outside goes through normalizePath first.
 */
#include "tools/modemsim/SimFileSystem.h"

#include <cctype>

#include "tools/modemsim/Text.h"

namespace modemsim {

size_t SimFile::size() const {
    if (structure == Structure::Transparent) return data.size();
    return recordLength() * records.size();
}

std::optional<std::string> SimFileSystem::normalizePath(std::string_view path) {
    std::string upper = toUpper(path);
    std::vector<std::string> parts;
    size_t start = 0;
    // Running while start equals the size makes an empty path or a trailing slash yield an empty
    // part, which the length check rejects.
    while (start <= upper.size()) {
        size_t slash = upper.find('/', start);
        if (slash == std::string::npos) slash = upper.size();
        std::string part = upper.substr(start, slash - start);
        if (part.size() != 4) return std::nullopt;
        for (char c : part)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        parts.push_back(part);
        start = slash + 1;
    }
    if (parts.empty() || parts.size() > 4) return std::nullopt;
    std::string out = parts.front() == "3F00" ? "" : "3F00";
    for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
    return out;
}

void SimFileSystem::put(const std::string& normalizedPath, SimFile file) {
    files_[normalizedPath] = std::move(file);
}

void SimFileSystem::remove(const std::string& normalizedPath) { files_.erase(normalizedPath); }

// The pointer stays valid until the file is removed; put() on the same path changes the file it
// points to.
SimFile* SimFileSystem::find(const std::string& normalizedPath) {
    auto it = files_.find(normalizedPath);
    return it != files_.end() ? &it->second : nullptr;
}

const SimFile* SimFileSystem::find(const std::string& normalizedPath) const {
    auto it = files_.find(normalizedPath);
    return it != files_.end() ? &it->second : nullptr;
}

bool SimFileSystem::isDirectory(const std::string& normalizedPath) const {
    if (normalizedPath == "3F00") return true;
    std::string prefix = normalizedPath + "/";
    // Keys are sorted, so if a path with this prefix exists, the first key not below the prefix is
    // one. The slash keeps "3F00/7F2" from matching "3F00/7F20".
    auto it = files_.lower_bound(prefix);
    return it != files_.end() && it->first.starts_with(prefix);
}

std::optional<std::string> SimFileSystem::pathOfId(uint16_t id) const {
    static const char digits[] = "0123456789ABCDEF";
    std::string name;
    // Upper case, to match the normalized keys: 0x6F46 gives "6F46".
    for (int shift = 12; shift >= 0; shift -= 4) name.push_back(digits[(id >> shift) & 0xF]);
    for (const char* directory : {"3F00/7F20/", "3F00/7F10/", "3F00/"}) {
        std::string path = directory + name;
        if (files_.count(path)) return path;
    }
    for (const auto& [path, file] : files_)
        if (path.ends_with("/" + name)) return path;
    return std::nullopt;
}

}  // namespace modemsim
