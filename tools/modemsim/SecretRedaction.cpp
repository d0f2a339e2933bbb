#include "tools/modemsim/SecretRedaction.h"

#include <array>
#include <set>

#include "tools/modemsim/Text.h"

namespace modemsim {

namespace {

struct SecretCommand {
    std::string_view name;  // with its "=", upper case
    std::set<int> secretParameters;
};

const std::array<SecretCommand, 5>& secretCommands() {
    static const std::array<SecretCommand, 5> commands = {{
        {"+CPIN=", {0, 1}},
        {"+CLCK=", {2}},
        {"+CPWD=", {1, 2}},
        {"%IPDPCFG=", {4}},
        {"$NWQMICONNECT=", {10}},
    }};
    return commands;
}

// The modem ignores blanks outside quotes ("AT + CPIN = 1234" is "AT+CPIN=1234"),
// so matching and masking must too.
bool isBlank(char c) { return c == ' '; }

// How many characters of `upper` from `at` spell `name`, blanks between them
// included; 0 when they don't spell it.
size_t spelledLength(std::string_view upper, size_t at, std::string_view name) {
    size_t i = at;
    for (size_t n = 0; n < name.size(); ++n, ++i) {
        if (n > 0)
            while (i < upper.size() && isBlank(upper[i])) ++i;
        if (i >= upper.size() || upper[i] != name[n]) return 0;
    }
    return i - at;
}

// Copies the arguments that start at `from` up to the end of the command, masking secrets.
size_t copyArguments(std::string_view line, size_t from, const std::set<int>& secrets, std::string& out) {
    int index = 0;
    bool quoted = false;
    size_t i = from;
    for (; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            quoted = !quoted;
            out.push_back(c);
            if (quoted && secrets.count(index)) {
                size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos) close = line.size();
                out += "***";
                i = close - 1;
            }
            continue;
        }
        if (!quoted && isBlank(c)) {
            out.push_back(c);
            continue;
        }
        if (!quoted && c == ';') break;
        if (!quoted && c == ',') {
            ++index;
            out.push_back(c);
            continue;
        }
        if (secrets.count(index) && !quoted) {
            // An unquoted secret: mask it up to the next separator.
            size_t end = i;
            while (end < line.size() && line[end] != ',' && line[end] != ';') ++end;
            out += "***";
            i = end - 1;
            continue;
        }
        out.push_back(c);
    }
    return i;
}

}  // namespace

std::string redactSecrets(std::string_view line) {
    std::string upper = toUpper(line);
    std::string out;
    bool quoted = false;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '"') quoted = !quoted;
        const SecretCommand* match = nullptr;
        size_t length = 0;
        if (!quoted) {
            for (const SecretCommand& command : secretCommands()) {
                if (size_t spelled = spelledLength(upper, i, command.name)) {
                    match = &command;
                    length = spelled;
                }
            }
        }
        if (!match) {
            out.push_back(line[i++]);
            continue;
        }
        out += line.substr(i, length);
        i = copyArguments(line, i + length, match->secretParameters, out);
    }
    return out;
}

}  // namespace modemsim
