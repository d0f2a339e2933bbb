/*
 * Builds the AT command lines for the modem and masks the password in lines meant for a log. Text
 * from the caller passes safeValue before it is put between quotes, and a refused value gives
 * std::nullopt instead of a line. Masking happens twice: ipdpcfg pairs each command with a masked
 * copy, and loggable does the same for the modem's echo.
 */
#include "Sorvik/AtCommands.h"

#include <cctype>

namespace sorvik::at {

bool safeValue(std::string_view value) {
    for (const char c : value) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and fail the
        // test below; as unsigned they pass.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"') return false;
    }
    return true;
}

std::optional<CommandLine> cgdcont(std::string_view apn) {
    if (!safeValue(apn) || apn.size() > 127) return std::nullopt;
    std::string line = "AT+CGDCONT=1,\"IP\",\"" + std::string(apn) + "\"\r";
    return CommandLine{line, line};
}

std::optional<CommandLine> ipdpcfg(int authType, std::string_view user, std::string_view password) {
    if (!safeValue(user) || !safeValue(password) || user.size() > 127 || password.size() > 127) return std::nullopt;
    const int auth = authType == 0 ? 1 : authType == 1 ? 2 : 0;
    const std::string head = "AT%IPDPCFG=1,0," + std::to_string(auth) + ",\"" + std::string(user) + "\",\"";
    return CommandLine{head + std::string(password) + "\"\r", head + "***\"\r"};
}

std::string loggable(std::string_view line) {
    constexpr std::string_view command = "AT%IPDPCFG=";
    if (line.size() < command.size()) return std::string(line);
    for (std::size_t i = 0; i < command.size(); ++i) {
        // Only the received line is upper-cased, so an echo in lower case is recognised too.
        if (std::toupper(static_cast<unsigned char>(line[i])) != command[i]) return std::string(line);
    }
    // The password is the fifth parameter: everything after the fourth comma
    // outside quotes.
    int commas = 0;
    bool quoted = false;
    for (std::size_t i = command.size(); i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        // AT%IPDPCFG=1,0,1,"a,b","pw" becomes AT%IPDPCFG=1,0,1,"a,b","***": the comma inside "a,b"
        // is not counted, and everything after the fourth counted one is dropped.
        if (line[i] == ',' && !quoted && ++commas == 4) return std::string(line.substr(0, i + 1)) + "\"***\"";
    }
    // With fewer than four commas the password cannot be located, so all parameters are masked.
    return std::string(command) + "***";
}

CommandLine ipdpact(bool on) {
    std::string line = std::string("AT%IPDPACT=1,") + (on ? "1" : "0") + "\r";
    return {line, line};
}

CommandLine ipdpactRead() { return {"AT%IPDPACT?\r", "AT%IPDPACT?\r"}; }
CommandLine zplatformRead() { return {"AT+ZPLATFORM?\r", "AT+ZPLATFORM?\r"}; }

}  // namespace sorvik::at
