/*
 * Searches modem text for fixed markers and accepts a value only when it is a single digit in
 * range, so a longer number is not mistaken for its first digit.
 */
#include "Sorvik/AtAnswers.h"

namespace sorvik::at {

// Only the first marker counts, and it needs a character after it: a text ending in the marker
// gives none.
std::optional<int> platformOf(std::string_view text) {
    constexpr std::string_view marker = "+ZPLATFORM: ";
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos || at + marker.size() >= text.size()) return std::nullopt;
    const char digit = text[at + marker.size()];
    const std::size_t after = at + marker.size() + 1;
    // The digit alone: "+ZPLATFORM: 10" is no platform of ours.
    if (after < text.size() && text[after] >= '0' && text[after] <= '9') return std::nullopt;
    if (digit == '0') return 0;
    if (digit == '1') return 1;
    return std::nullopt;
}

std::optional<int> callStateOf(std::string_view text) {
    constexpr std::string_view marker = "IPDPACT: 1, ";
    std::optional<int> state;
    // Later matches overwrite earlier ones: "IPDPACT: 1, 2" followed by "IPDPACT: 1, 0" gives 0. A
    // malformed match is skipped and keeps the state found before it.
    for (std::size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, at + 1)) {
        const std::size_t digit = at + marker.size();
        if (digit >= text.size() || text[digit] < '0' || text[digit] > '3') continue;
        if (digit + 1 < text.size() && text[digit + 1] >= '0' && text[digit + 1] <= '9') continue;
        state = text[digit] - '0';
    }
    return state;
}

// The CME and CMS errors are matched by their start because a code may follow; the rest must be
// the whole line.
bool isErrorResult(std::string_view line) {
    // "COMMAND NOT SUPPORT" is one maker's refusal in place of "ERROR".
    return line == "ERROR" || line == "COMMAND NOT SUPPORT" || line.starts_with("+CME ERROR") ||
           line.starts_with("+CMS ERROR") || line == "NO CARRIER" || line == "BUSY" ||
           line == "NO DIALTONE" || line == "NO ANSWER";
}

bool isFinalResult(std::string_view line) { return line == "OK" || line == "CONNECT" || isErrorResult(line); }

}  // namespace sorvik::at
