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

TEST(ObfuscatedPassword, EmptyKeyIsAProgrammingError) {
    EXPECT_THROW(op::encodeWithKey("secret", ""), std::invalid_argument);
    EXPECT_THROW(op::decodeWithKey("Kiko", ""), std::invalid_argument);
}

}  // namespace
