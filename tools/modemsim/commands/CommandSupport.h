// Helpers shared by the command handlers.
#pragma once

#include <optional>
#include <string>

#include "tools/modemsim/AtCommand.h"
#include "tools/modemsim/AtParams.h"
#include "tools/modemsim/Reply.h"

namespace modemsim {

inline std::optional<AtParams> paramsOf(const AtCommand& command) { return AtParams::parse(command.args); }

inline Reply badParameters() { return Reply::cme(cme::kIncorrectParameters); }

inline Reply notSupported() { return Reply::cme(cme::kNotSupported); }

inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// A basic command's single digit value, e.g. "E1"; an empty number reads as 0.
inline std::optional<int> basicValue(const AtCommand& command, int max) {
    if (command.args.empty()) return 0;
    if (command.args.size() > 3) return std::nullopt;
    int value = std::stoi(command.args);
    if (value > max) return std::nullopt;
    return value;
}

}  // namespace modemsim
