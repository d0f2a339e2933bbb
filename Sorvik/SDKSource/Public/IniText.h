#pragma once
// The INI text as config.ini holds it: "[section]" lines, "key=value" lines,
// ";" comments. Sections and keys match exactly (no blanks trimmed); a key
// belongs to the section above it. Pure functions over the file's text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvik::ini {

// The largest file the reader takes.
inline constexpr std::size_t kMaxFileSize = 8095;

std::optional<std::string> findValue(std::string_view text, std::string_view section, std::string_view key);
std::vector<std::string> sectionNames(std::string_view text);
// The text with key=value set in the section: the value replaced in place,
// the key added right after the section's header, or the section appended.
std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value);
// Whether a section name, key or value can be written without changing the
// file's structure (no line ends; no "]" in a section, no "=" in a key).
bool writable(std::string_view section, std::string_view key, std::string_view value);

}  // namespace sorvik::ini
