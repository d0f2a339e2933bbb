/*
 * Splits an argument text at its commas and keeps, for each parameter, its text and whether it was
 * quoted. The accessors rely on that flag: number() refuses a quoted "1", and has() counts an
 * empty quoted string as present. An index past the end is no error but reads as an absent
 * parameter.
 */
#include "tools/modemsim/AtParams.h"

#include <cctype>

namespace modemsim {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<AtParams> AtParams::parse(std::string_view args) {
    AtParams params;
    // Without this test an empty text would yield one empty parameter instead of none.
    if (args.empty()) return params;
    size_t i = 0;
    while (true) {
        Value value;
        if (i < args.size() && args[i] == '"') {
            value.quoted = true;
            ++i;
            while (i < args.size() && args[i] != '"') {
                // An escape is a backslash and two hex digits, so a string can hold a quote: \22
                // gives 2 * 16 + 2 = 34, the '"' character.
                if (args[i] == '\\') {
                    if (i + 2 >= args.size()) return std::nullopt;
                    int hi = hexValue(args[i + 1]);
                    int lo = hexValue(args[i + 2]);
                    if (hi < 0 || lo < 0) return std::nullopt;
                    value.text.push_back(static_cast<char>(hi * 16 + lo));
                    i += 3;
                    continue;
                }
                value.text.push_back(args[i++]);
            }
            if (i >= args.size()) return std::nullopt;
            ++i;
            if (i < args.size() && args[i] != ',') return std::nullopt;
        } else {
            while (i < args.size() && args[i] != ',') {
                // A quote may only open a parameter, not appear inside a bare one.
                if (args[i] == '"') return std::nullopt;
                value.text.push_back(args[i++]);
            }
        }
        params.values_.push_back(std::move(value));
        // Checked before the comma is skipped, so "1," gives two parameters, the second empty.
        if (i >= args.size()) break;
        ++i;  // the comma
    }
    return params;
}

bool AtParams::has(size_t index) const {
    return index < values_.size() && (values_[index].quoted || !values_[index].text.empty());
}

bool AtParams::quoted(size_t index) const { return index < values_.size() && values_[index].quoted; }

std::string AtParams::text(size_t index) const {
    return index < values_.size() ? values_[index].text : std::string();
}

std::optional<long> AtParams::number(size_t index, long min, long max) const {
    if (index >= values_.size() || values_[index].quoted) return std::nullopt;
    const std::string& t = values_[index].text;
    // Nine digits at most keep the value within a 32-bit long. Signs fail the digit test below.
    if (t.empty() || t.size() > 9) return std::nullopt;
    long value = 0;
    for (char c : t) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max) return std::nullopt;
    return value;
}

}  // namespace modemsim
