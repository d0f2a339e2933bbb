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
        if (!quoted) {
            for (const SecretCommand& command : secretCommands())
                if (std::string_view(upper).substr(i).starts_with(command.name)) match = &command;
        }
        if (!match) {
            out.push_back(line[i++]);
            continue;
        }
        out += line.substr(i, match->name.size());
        i = copyArguments(line, i + match->name.size(), match->secretParameters, out);
    }
    return out;
}

}  // namespace modemsim
