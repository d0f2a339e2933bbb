/*
 * Checks plist::quotedName with one table of names and the exact text expected for each, covering
 * escapes, bytes that are not valid UTF-8 and the cut of long names.
 */
#include <gtest/gtest.h>

#include "platform/plist/QuotedName.h"

namespace {

struct QuoteCase {
    std::string name;
    std::string quoted;
};

// The limit of 40 counts bytes of the name, not of the output: 39 letters and two newlines keep
// one newline, though its escape takes two characters. A two-byte character across the limit is
// left out whole.
TEST(QuotedName, EscapesWhatCouldForgeOrGarbleALogLine) {
    const QuoteCase cases[] = {
        {"Password", "\"Password\""},
        {"", "\"\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
        {"\x1b[31mred\x7f", "\"\\x1b[31mred\\x7f\""},
        {std::string("nul\0x", 5), "\"nul\\x00x\""},
        {"Configuraci\xC3\xB3n", "\"Configuraci\xC3\xB3n\""},  // printable characters stay
        {"bad\xC3 \xFF", "\"bad\\xc3 \\xff\""},                // bytes that are no character
        {"next\xC2\x85line", "\"next\\u0085line\""},           // a C1 control
        {"abc\xE2\x80\xAEtxt.exe", "\"abc\\u202etxt.exe\""},   // turns the text around
        {std::string(40, 'k'), "\"" + std::string(40, 'k') + "\""},
        {std::string(41, 'k'), "\"" + std::string(40, 'k') + "\"... (41 bytes)"},
        {std::string(39, 'k') + "\n\n", "\"" + std::string(39, 'k') + "\\n\"... (41 bytes)"},
        {std::string(39, 'k') + "\xC3\xB1", "\"" + std::string(39, 'k') + "\"... (41 bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(plist::quotedName(c.name), c.quoted);
}

}  // namespace
