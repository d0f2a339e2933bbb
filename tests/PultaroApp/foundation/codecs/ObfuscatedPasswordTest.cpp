#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"

namespace {

namespace op = pn::ObfuscatedPassword;

TEST(ObfuscatedPassword, KnownEncodingsWithAOneLetterKey) {
    // 'a','b','c' XOR 'K' = 2A 29 28; a byte equal to the key stays 'K' (4B).
    EXPECT_EQ(op::encodeWithKey("abc", "K"), "Kiko");
    EXPECT_EQ(op::encodeWithKey("aKb", "K"), "Kksp");
    EXPECT_EQ(op::decodeWithKey("Kksp", "K"), "aKb");
}

TEST(ObfuscatedPassword, DefaultKeyRoundTripsAndNeverWritesPadding) {
    const struct {
        std::string text;
        const char* expectedEnd;  // how the Base64 padding shows
    } cases[] = {
        {"a", "**"},
        {"ab", "*"},
        {"abc", ""},
        {"correct horse battery", ""},
        {"contraseña€", "*"},
        {std::string(pn::PNDefaultPassword.substr(0, 5)), "*"},  // every byte equal to its key byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string encoded = op::defaultEncode(c.text);
        EXPECT_EQ(encoded.find('='), std::string::npos);
        EXPECT_TRUE(encoded.ends_with(c.expectedEnd));
        if (std::string_view(c.expectedEnd).empty()) {
            EXPECT_FALSE(encoded.ends_with("*"));
        }
        EXPECT_EQ(op::defaultDecode(encoded), c.text);
    }
}

TEST(ObfuscatedPassword, BytesEqualToTheKeyPassTheXorStageUnchanged) {
    const std::string key(pn::PNDefaultPassword);
    const std::vector<uint8_t> input(key.begin(), key.end());
    EXPECT_EQ(pn::xorWithKey(input, key), input);
}

TEST(ObfuscatedPassword, EmptyTextStaysEmpty) {
    EXPECT_EQ(op::defaultEncode(""), "");
    EXPECT_EQ(op::defaultDecode(""), "");
}

TEST(ObfuscatedPassword, UndecodableTextIsRefused) {
    // "/w==" is the byte FF, which XOR 'K' leaves as a lone UTF-8 continuation byte.
    EXPECT_EQ(op::decodeWithKey("/w**", "K"), std::nullopt);
}

// The encoder writes one form only: padded to a multiple of four, "*" for
// padding, the alphabet's characters, unused bits zero, and no byte 0 before
// Base64. Anything else was damaged, or not written by this codec and key.
TEST(ObfuscatedPassword, OnlyTheFormTheEncoderWritesDecodes) {
    const std::string good = op::defaultEncode("clave");  // 5 bytes: one "*"
    ASSERT_TRUE(good.ends_with("*"));
    std::string outsideTheAlphabet = good;
    outsideTheAlphabet[2] = '-';
    // The last character before "*" carries two unused bits; the next letter sets one.
    const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string unusedBitsSet = good;
    unusedBitsSet[6] = alphabet[alphabet.find(good[6]) + 1];
    const struct {
        const char* what;
        std::string stored;
    } damaged[] = {
        {"three characters", good.substr(0, 3)},
        {"cut by one", good.substr(0, good.size() - 1)},
        {"one more", good + "A"},
        {"padding as \"=\"", good.substr(0, good.size() - 1) + "="},
        {"padding inside", "QU**QUFB"},
        {"outside the alphabet", outsideTheAlphabet},
        {"in quotes", '"' + good + '"'},
        {"with a line break", good + "\n"},
        {"line break inside", good.substr(0, 4) + "\n" + good.substr(4)},
        {"unused bits set", unusedBitsSet},
        {"a zero byte", "AAAA"},
        {"plain Base64, without the key", "Y2xhdmU="},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(op::defaultDecode(c.stored), std::nullopt);
    }
    EXPECT_EQ(op::defaultDecode(good), "clave");
}

TEST(ObfuscatedPassword, EmptyKeyIsAProgrammingError) {
    EXPECT_THROW(op::encodeWithKey("secret", ""), std::invalid_argument);
    EXPECT_THROW(op::decodeWithKey("Kiko", ""), std::invalid_argument);
}

}  // namespace
