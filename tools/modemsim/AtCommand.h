// Splits the body of an AT command line (the text after "AT") into single commands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace modemsim {

struct AtCommand {
    enum class Form { Action, Read, Test, Set };

    // Upper-case name: "+CPIN", "$URRAT", "^SYSCFG" for extended commands; "E", "&F", "S7", "D"
    // for basic ones.
    std::string name;
    Form form = Form::Action;
    // Text after "=" for Set, the number of a basic command ("E0" gives "0"), the dial string of D.
    std::string args;
};

// Commands of one line body; none when the syntax is broken (unterminated quote, stray character).
// Blanks outside quotes are ignored, as the serial command syntax allows.
std::optional<std::vector<AtCommand>> parseCommandLine(std::string_view body);

}  // namespace modemsim
