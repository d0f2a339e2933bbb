/*
 * Turns the text after "AT" into a list of commands in one left-to-right pass. Blanks are stripped
 * first, so the parser itself deals with none outside quotes. It then branches on the first
 * character: extended commands, the dial command, S registers and other basic commands have their
 * own endings. One syntax error rejects the whole line, so a caller gets either all its commands
 * or none.
 */
#include "tools/modemsim/AtCommand.h"

#include <cctype>

#include "tools/modemsim/Text.h"

namespace modemsim {

namespace {

bool isExtendedPrefix(char c) { return c == '+' || c == '$' || c == '^' || c == '!' || c == '*' || c == '%'; }

// The cast matters: isalnum() is undefined for negative char values, which bytes above 0x7F can
// be.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Removes blanks outside double quotes; none when a quote is left open.
std::optional<std::string> withoutBlanks(std::string_view body) {
    std::string out;
    bool quoted = false;
    for (char c : body) {
        // The toggle comes before the blank test, so a blank right after an opening quote is kept:
        // +CPBW=1, "Jo Ann" becomes +CPBW=1,"Jo Ann".
        if (c == '"') quoted = !quoted;
        if (!quoted && c == ' ') continue;
        out.push_back(c);
    }
    if (quoted) return std::nullopt;
    return out;
}

// Length of the argument text up to the next ';' outside quotes.
size_t argumentLength(std::string_view text) {
    // For 1,"a;b";+CSQ the result is 7: the first ';' is inside quotes and the second ends the
    // argument.
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (!quoted && text[i] == ';') return i;
    }
    return text.size();
}

size_t digitCount(std::string_view text) {
    size_t n = 0;
    while (n < text.size() && std::isdigit(static_cast<unsigned char>(text[n]))) ++n;
    return n;
}

}  // namespace

// An empty body gives an empty list, not none, so a bare "AT" is valid.
std::optional<std::vector<AtCommand>> parseCommandLine(std::string_view rawBody) {
    std::optional<std::string> cleaned = withoutBlanks(rawBody);
    if (!cleaned) return std::nullopt;
    std::string_view body = *cleaned;
    std::vector<AtCommand> commands;
    size_t i = 0;
    while (i < body.size()) {
        char c = body[i];
        AtCommand command;
        if (c == ';') {
            ++i;
            continue;
        }
        if (isExtendedPrefix(c)) {
            size_t start = i++;
            while (i < body.size() && isNameChar(body[i])) ++i;
            // A prefix with no name after it is an error.
            if (i == start + 1) return std::nullopt;
            command.name = toUpper(body.substr(start, i - start));
            std::string_view rest = body.substr(i);
            // Tested before the plain "=", or "+CPIN=?" would be read as a Set with the argument
            // "?".
            if (rest.starts_with("=?")) {
                command.form = AtCommand::Form::Test;
                i += 2;
            } else if (rest.starts_with("?")) {
                command.form = AtCommand::Form::Read;
                i += 1;
            } else if (rest.starts_with("=")) {
                command.form = AtCommand::Form::Set;
                // For +CGDCONT=1,"IP";+CSQ the length is 6, and i moves 7 past the name, "="
                // included, to stop on the ';'.
                size_t length = argumentLength(rest.substr(1));
                command.args = std::string(rest.substr(1, length));
                i += 1 + length;
            }
            // An extended command ends at ';' or at the end of the line, so "+CPIN?E0" is refused.
            if (i < body.size() && body[i] != ';') return std::nullopt;
            commands.push_back(std::move(command));
            continue;
        }
        char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The dial string takes the rest of the line, any ';' included, so no command can follow
        // it.
        if (upper == 'D') {
            command.name = "D";
            command.args = toUpper(body.substr(i + 1));
            commands.push_back(std::move(command));
            break;
        }
        // A register needs its number and then "?" or "=": "S7=30" gives the name "S7" and the
        // argument "30". "S7=" passes with an empty argument.
        if (upper == 'S') {
            size_t n = digitCount(body.substr(i + 1));
            if (n == 0) return std::nullopt;
            command.name = "S" + std::string(body.substr(i + 1, n));
            i += 1 + n;
            if (i < body.size() && body[i] == '?') {
                command.form = AtCommand::Form::Read;
                ++i;
            } else if (i < body.size() && body[i] == '=') {
                command.form = AtCommand::Form::Set;
                size_t m = digitCount(body.substr(i + 1));
                command.args = std::string(body.substr(i + 1, m));
                i += 1 + m;
            } else {
                return std::nullopt;
            }
            commands.push_back(std::move(command));
            continue;
        }
        if (upper == '&') {
            if (i + 1 >= body.size() || !std::isalpha(static_cast<unsigned char>(body[i + 1])))
                return std::nullopt;
            command.name = "&" + toUpper(body.substr(i + 1, 1));
            i += 2;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            command.name = std::string(1, upper);
            i += 1;
        } else {
            return std::nullopt;
        }
        // Basic commands need no separator, since the number ends at the first non-digit: "E0V1"
        // gives E with "0", then V with "1".
        size_t n = digitCount(body.substr(i));
        command.args = std::string(body.substr(i, n));
        i += n;
        // After a number the '?' is left in place, and the next pass refuses it as a stray
        // character.
        if (i < body.size() && body[i] == '?' && command.args.empty()) {
            command.form = AtCommand::Form::Read;
            ++i;
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace modemsim
