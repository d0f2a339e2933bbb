// The line-based directives of script files and of the live control channel (see README.md).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modemsim {

class Modem;

// Words of a directive line: blanks separate words, double quotes keep blanks and resolve escapes
// (\r \n \t \e \\ \" \xHH), '#' outside quotes starts a comment. None with `error` set when a
// quote is left open or an escape is broken.
std::optional<std::vector<std::string>> splitDirective(std::string_view line, std::string* error);

// Applies one directive; empty on success, else what was wrong.
std::string applyDirective(Modem& modem, const std::vector<std::string>& words);

// Applies every line of a script; empty on success, else the first error with its line number.
std::string applyScript(Modem& modem, std::string_view script);

}  // namespace modemsim
