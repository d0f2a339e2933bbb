/*
 * Finds and changes values in INI text held in memory, without touching files. The text is split
 * into lines that remember their offsets, so withValue can edit just the bytes concerned and leave
 * comments, order and line ends as they were. Matching is exact, with no trimming of spaces and no
 * case folding. Lookups and edits use the first section of a given name, and writable tells
 * beforehand whether a new entry could be read back.
 */
#include "Sorvik/SDKSource/Public/IniText.h"

namespace sorvik::ini {

namespace {

// The view borrows from the text given to linesOf, which must outlive it. The offsets count from
// the start of that text.
struct Line {
    std::string_view text;  // without its line end
    std::size_t begin;
    std::size_t end;  // past the line end
};

// "a=1\r\nb=2" gives "a=1" from 0 to 5 and "b=2" from 5 to 8. A final line end adds no empty line
// after it, and empty text gives no lines.
std::vector<Line> linesOf(std::string_view text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t newline = text.find('\n', begin);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline + 1;
        std::string_view line = text.substr(begin, (newline == std::string_view::npos ? text.size() : newline) - begin);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back({line, begin, end});
        begin = end;
    }
    return lines;
}

// The bracket must be the line's first character, and text after the closing one is ignored:
// "[wan] x" names "wan". An empty name, "[]", is still a header and so ends the section before it.
std::optional<std::string_view> sectionOf(std::string_view line) {
    if (line.empty() || line.front() != '[') return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return line.substr(1, close - 1);
}

// The key line's value when the line is "key=..." for exactly this key.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view key) {
    if (line.empty() || line.front() == ';') return std::nullopt;
    const std::size_t equals = line.find('=');
    // The first equals sign divides the line, so "a=b=c" has the value "b=c". Spaces count: "a =1"
    // doesn't match the key "a".
    if (equals == std::string_view::npos || line.substr(0, equals) != key) return std::nullopt;
    return line.substr(equals + 1);
}

// Index of the section's header line, or the line count.
std::size_t headerIndex(const std::vector<Line>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (sectionOf(lines[i].text) == section) return i;
    }
    return lines.size();
}

}  // namespace

std::optional<std::string> findValue(std::string_view text, std::string_view section, std::string_view key) {
    const std::vector<Line> lines = linesOf(text);
    // Without the section, i starts past the last line and the loop doesn't run. The search ends
    // at the next header, so a later section of the same name isn't looked at.
    for (std::size_t i = headerIndex(lines, section) + 1; i < lines.size(); ++i) {
        if (sectionOf(lines[i].text)) break;
        if (auto value = valueOf(lines[i].text, key)) return std::string(*value);
    }
    return std::nullopt;
}

std::vector<std::string> sectionNames(std::string_view text) {
    std::vector<std::string> names;
    for (const Line& line : linesOf(text)) {
        if (auto name = sectionOf(line.text)) names.emplace_back(*name);
    }
    return names;
}

std::string withValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
    const std::string entry = std::string(key) + "=" + std::string(value);
    if (text.empty()) return "[" + std::string(section) + "]\n" + entry + "\n";
    const std::vector<Line> lines = linesOf(text);
    const std::size_t header = headerIndex(lines, section);
    std::string result(text);
    if (header == lines.size()) {
        // An unfinished last line is ended first, then a blank line sets the new section apart:
        // adding y=2 in b to "[a]\nx=1" gives "[a]\nx=1\n\n[b]\ny=2\n".
        if (result.back() != '\n') result += '\n';
        return result + "\n[" + std::string(section) + "]\n" + entry + "\n";
    }
    for (std::size_t i = header + 1; i < lines.size(); ++i) {
        if (sectionOf(lines[i].text)) break;
        if (valueOf(lines[i].text, key)) {
            // In "[a]\nx=1\r\n" the key line begins at 4, so the value runs from 4 + 1 + 1 = 6 to
            // 4 + 3 = 7. The line end lies outside that range and survives.
            const std::size_t valueBegin = lines[i].begin + key.size() + 1;
            const std::size_t valueEnd = lines[i].begin + lines[i].text.size();
            return result.replace(valueBegin, valueEnd - valueBegin, value);
        }
    }
    const Line& headerLine = lines[header];
    std::string insertion = entry + "\n";
    std::size_t at = headerLine.end;
    // A header that ends the text without a line end needs one first, or the entry would join it:
    // "[a]" becomes "[a]\nx=1\n". Otherwise the new key goes directly below the header.
    if (at == text.size() && text.back() != '\n') insertion = "\n" + insertion;
    return result.insert(at, insertion);
}

// Refuses what would read back as something else: a line end would start a new line, a ']' would
// cut the section name short, an '=' would split the key, and a leading '[' or ';' would make the
// entry a header or a comment. The value may be empty or contain '='.
bool writable(std::string_view section, std::string_view key, std::string_view value) {
    auto hasLineEnd = [](std::string_view part) { return part.find_first_of("\r\n") != std::string_view::npos; };
    if (section.empty() || key.empty() || hasLineEnd(section) || hasLineEnd(key) || hasLineEnd(value)) return false;
    return section.find(']') == std::string_view::npos && key.find('=') == std::string_view::npos &&
           key.front() != '[' && key.front() != ';';
}

}  // namespace sorvik::ini
