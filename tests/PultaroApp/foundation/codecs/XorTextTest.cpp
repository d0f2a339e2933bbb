#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "PultaroApp/foundation/codecs/XorText.h"

namespace {

TEST(XorText, TrimsThenAppliesTheKeyOverOneByteAPerCharacter) {
    const struct {
        const char* name;
        std::string text;
        std::string key;
        std::optional<std::string> expected;
    } cases[] = {
        // 'a', 'b', 'c' XOR 'K' are 2A 29 28.
        {"ascii", "abc", "K", "*)("},
        {"inner blank kept", "a b", "K", "*k)"},
        {"byte equal to the key stays", "aKb", "K", "*K)"},
        {"blanks and line ends trimmed", " \t abc\r\n", "K", "*)("},
        {"unicode spaces trimmed", "\u3000abc\u00a0\u2028", "K", "*)("},
        {"white space only", " \n\t", "K", ""},
        {"empty", "", "K", ""},
        // 'k' XOR 'K' is a blank: a result may start with white space.
        {"result starts with a blank", "ka", "K", " *"},
        // "é" is C3 A9, one character: C3 alone goes through, XOR 'K' gives a
        // lone continuation byte 88.
        {"cut character", "é", "K", std::nullopt},
        // "éx" is C3 A9 78, two characters: the first two bytes become C2 A8
        // ("¨") and "x" is dropped.
        {"tail dropped", "éx", "\x01", "\u00a8"},
        // Each emoji is four bytes but two UTF-16 units: the first one's
        // four bytes go through, the second is dropped.
        {"characters outside the basic plane", "\U0001F600\U0001F600", "\x01", "\xF1\x9E\x99\x81"},
        {"invalid input", "ab\xFF", "K", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pn::xorTextWithKey(c.text, c.key), c.expected);
    }
}

TEST(XorText, TwiceWithTheSameKeyRestoresTrimmedAsciiText) {
    const std::string key = "QmRvTzkWpNcLxHdAeYs";
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"abc", "abc"},
        {"  correct horse battery\n", "correct horse battery"},
        {"\tWi-Fi key 2024!", "Wi-Fi key 2024!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<std::string> once = pn::xorTextWithKey(c.text, key);
        ASSERT_TRUE(once);
        EXPECT_NE(*once, c.trimmed);
        EXPECT_EQ(pn::xorTextWithKey(*once, key), c.trimmed);
    }
}

TEST(XorText, EmptyKeyIsAProgrammingError) {
    EXPECT_THROW(pn::xorTextWithKey("secret", ""), std::invalid_argument);
    EXPECT_THROW(pn::xorTextWithKey("\xff", ""), std::invalid_argument) << "whatever the text";
}

}  // namespace
