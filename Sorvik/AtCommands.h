#pragma once
// This maker's AT command lines, built only from values that cannot break
// out of their quotes or end the line early; with the text a log may show.

#include <optional>
#include <string>
#include <string_view>

namespace sorvik::at {

struct CommandLine {
    std::string text;    // what goes to the modem
    std::string logged;  // the same with the secrets masked
};

// A value fits into a quoted AT parameter: printable, no quote, no CR, LF or
// Ctrl-Z (which would end the line or a message early).
bool safeValue(std::string_view value);

std::optional<CommandLine> cgdcont(std::string_view apn);
// Authentication type 0 is sent as 1 (PAP), 1 as 2 (CHAP), others as 0.
std::optional<CommandLine> ipdpcfg(int authType, std::string_view user, std::string_view password);
CommandLine ipdpact(bool on);
// A line the modem sent, as a log may show it: the echo of a command that
// carries a password loses the password.
std::string loggable(std::string_view line);
CommandLine ipdpactRead();
CommandLine zplatformRead();

}  // namespace sorvik::at
