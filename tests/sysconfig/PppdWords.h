#pragma once
// Reads an options file back the way the PPP daemon splits it into words:
// blanks separate words, "#" at the start of a word comments out the rest of
// the line, double or single quotes group, and a backslash takes the next
// character as it is.

#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> pppdWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        std::string word;
        char quote = 0;
        while (i < text.size()) {
            const char d = text[i];
            if (quote == 0 && (d == ' ' || d == '\t' || d == '\n' || d == '\r')) break;
            if (d == '\\' && i + 1 < text.size()) {
                word += text[i + 1];
                i += 2;
                continue;
            }
            if (quote == 0 && (d == '"' || d == '\'')) {
                quote = d;
            } else if (d == quote) {
                quote = 0;
            } else {
                word += d;
            }
            ++i;
        }
        words.push_back(word);
    }
    return words;
}

// The word after `option`, or "" when the option is absent.
inline std::string argumentOf(const std::vector<std::string>& words, const std::string& option) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == option) return words[i + 1];
    }
    return {};
}

inline bool hasWord(const std::vector<std::string>& words, const std::string& word) {
    for (const auto& w : words) {
        if (w == word) return true;
    }
    return false;
}

}  // namespace testing_support
