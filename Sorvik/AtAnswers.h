#pragma once
// Parsers of this maker's answers on the AT channel: pure functions over the
// text that came, so the reader and the blocking readers agree.

#include <optional>
#include <string_view>

namespace sorvik::at {

// "+ZPLATFORM: 0" or "+ZPLATFORM: 1": the modem's platform; none otherwise.
std::optional<int> platformOf(std::string_view text);
// The NDIS call state of the last "IPDPACT: 1, N" (N 0 to 3) in the text,
// in the order the modem sent them; none when the text holds none.
std::optional<int> callStateOf(std::string_view text);
// A final result line: "OK", "CONNECT" or an error result.
bool isFinalResult(std::string_view line);
// A refusal: "ERROR", "+CME ERROR: ...", "NO CARRIER", "COMMAND NOT SUPPORT"...
bool isErrorResult(std::string_view line);

}  // namespace sorvik::at
