/*
 * Turns the text of PPP options files and the words of a command line into a PppdOptions.
 * PppdSplitWords cuts a text into words, and PppdApplyWords walks them from left to right. A
 * "file" word is read, split and applied on the spot by the same function, so of two settings for
 * one field the later wins, whichever file it stands in. The first error ends the walk and leaves
 * in place what was set before it.
 */
#include "PppdOptions.h"

#include <cctype>
#include <charconv>

namespace pppd_standin {

namespace {

// The words given first are depth 0 and each file adds one, so "file" is followed at depths 0 to 3
// and refused at 4. This is what ends a file that includes itself.
constexpr int kMaxFileDepth = 4;

// The options that take one value; the others take none.
bool takesValue(const std::string& option) {
    // Options that are ignored have to be listed too, or their value would be taken as a word of
    // its own: without "mtu" here, "mtu 1500" would set the speed to 1500.
    static const char* const withValue[] = {"connect", "disconnect", "linkname", "unit", "logfile", "user",
                                            "password", "file", "lcp-echo-interval", "lcp-echo-failure",
                                            "idle", "ifname", "remotename", "name", "init", "welcome", "mtu",
                                            "mru", "holdoff", "maxfail", "connect-delay", "ipparam",
                                            "ip-up-script", "ip-down-script"};
    for (const char* each : withValue) {
        if (option == each) return true;
    }
    return false;
}

std::optional<long> number(const std::string& text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12ab" and an empty text give none, as does a value too
    // large for long.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<std::string>> PppdSplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // Only a # at the start of a word opens a comment; in "a#b" it is an ordinary character.
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            continue;
        }
        std::string word;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
            const char quote = text[i];
            // A quote may open in the middle of a word and adds to it: a" b"c is the one word "a
            // bc". An empty pair alone gives an empty word.
            if (quote == '"' || quote == '\'') {
                ++i;
                while (i < text.size() && text[i] != quote) {
                    if (text[i] == '\\' && i + 1 < text.size()) ++i;
                    word += text[i++];
                }
                if (i >= text.size()) return std::nullopt;  // open quote
                ++i;
            } else {
                if (quote == '\\' && i + 1 < text.size()) ++i;
                word += text[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

bool PppdApplyWords(const std::vector<std::string>& words, PppdOptions& options, const OptionsFileReader& read,
                    std::string& error, int depth) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!word.empty() && word.front() == '/') {
            options.device = word;
            continue;
        }
        // Device and speed are known by their form alone. The value of an option never gets here,
        // because ++i below steps over it: "ipparam 9" does not set the speed.
        if (const std::optional<long> speed = number(word)) {
            options.speed = *speed;
            continue;
        }
        if (word == "nodetach") options.nodetach = true;
        if (word == "defaultroute") options.defaultRoute = true;
        if (word == "nodefaultroute") options.defaultRoute = false;
        if (word == "usepeerdns") options.usePeerDns = true;
        if (!takesValue(word)) continue;
        if (i + 1 >= words.size()) {
            error = "option " + word + " needs a value";
            return false;
        }
        const std::string& value = words[++i];
        if (word == "connect") {
            options.connect = value;
        } else if (word == "linkname") {
            options.linkname = value;
        } else if (word == "logfile") {
            options.logfile = value;
        } else if (word == "user") {
            options.user = value;
        } else if (word == "ipparam") {
            options.ipparam = value;
        } else if (word == "ip-up-script") {
            options.ipUpScript = value;
        } else if (word == "ip-down-script") {
            options.ipDownScript = value;
        } else if (word == "unit") {
            const std::optional<long> unit = number(value);
            if (!unit || *unit < 0 || *unit > 9999) {
                error = "bad unit " + value;
                return false;
            }
            options.unit = static_cast<int>(*unit);
        } else if (word == "file") {
            if (depth >= kMaxFileDepth) {
                error = "options files nested too deeply";
                return false;
            }
            const std::optional<std::string> text = read(value);
            const auto nested = text ? PppdSplitWords(*text) : std::nullopt;
            if (!nested) {
                error = "can't read options file " + value;
                return false;
            }
            if (!PppdApplyWords(*nested, options, read, error, depth + 1)) return false;
        }
    }
    return true;
}

}  // namespace pppd_standin
