#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PultaroApp/foundation/codecs/Base64.h"
#include "PultaroApp/foundation/codecs/Base64Text.h"

namespace {

std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

struct Rfc4648Vector {
    const char* plain;
    const char* encoded;
};

// RFC 4648, section 10.
const Rfc4648Vector kRfc4648[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64, RfcVectorsEncodeAndDecodeWithEveryCodec) {
    for (const auto& v : kRfc4648) {
        SCOPED_TRACE(v.plain);
        const std::vector<uint8_t> plain = bytes(v.plain);
        EXPECT_EQ(pn::EncodeBase64(plain), v.encoded);
        EXPECT_EQ(pn::Base64EncodedLength(plain.size()), std::string(v.encoded).size());
        EXPECT_EQ(pn::base64EncodingWithLineLength(plain, 0), v.encoded);
        EXPECT_EQ(pn::DecodeBase64(v.encoded), plain);
        EXPECT_EQ(pn::Base64DecodedLength(v.encoded), plain.size());
        EXPECT_EQ(pn::dataWithBase64EncodedString(v.encoded), plain);
    }
}

TEST(Base64, StrictDecoderEdgeCases) {
    const struct {
        const char* input;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"Zm9vYmFyZg", bytes("foobar")},             // trailing incomplete group ignored
        {"Zm9", {}},                                 // shorter than one group
        {"Zm9vYg=", bytes("foo")},                   // "=" in an incomplete group is not padding
        {"Zm!v", pn::DecodeBase64("ZmAv")},          // outside the alphabet counts as 0
        {"Zm=vYmFy", pn::DecodeBase64("ZmAvYmFy")},  // so does "=" before the last group
        {"Zm=v", bytes("f")},                        // a third "=" in the last group leaves one byte
        {"====", {0x00}},                            // all padding still yields its one byte
        // A line feed is data here (value 0): the groups shift and the "=" loses its meaning.
        {"Zm9vYmFy\nZg==", {'f', 'o', 'o', 'b', 'a', 'r', 0x01, 0x98, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(pn::DecodeBase64(c.input), c.expected);
        EXPECT_EQ(pn::Base64DecodedLength(c.input), c.expected.size());
    }
}

// Every input over a small alphabet that mixes data and padding, decoded into
// a buffer of exactly the announced size followed by guard bytes.
TEST(Base64, DecoderNeverWritesPastTheAnnouncedSize) {
    const char alphabet[] = {'A', '=', '/'};
    for (size_t length = 0; length <= 9; ++length) {
        size_t combinations = 1;
        for (size_t i = 0; i < length; ++i) combinations *= 3;
        for (size_t n = 0; n < combinations; ++n) {
            std::string input;
            for (size_t i = 0, k = n; i < length; ++i, k /= 3) input.push_back(alphabet[k % 3]);
            const size_t size = pn::Base64DecodedLength(input);
            std::vector<uint8_t> buffer(size + 4, 0xEE);
            ASSERT_EQ(pn::DecodeBase64(input, buffer.data(), size), size) << input;
            for (size_t g = size; g < buffer.size(); ++g) ASSERT_EQ(buffer[g], 0xEE) << input;
        }
    }
}

TEST(Base64, DecoderStopsAtTheCallersCapacity) {
    uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(pn::DecodeBase64("Zm9vYmFy", buffer, 2), 2u);
    EXPECT_EQ(buffer[0], 'f');
    EXPECT_EQ(buffer[1], 'o');
    EXPECT_EQ(buffer[2], 0xEE);
}

TEST(Base64, LineFeedsFollowEachFullLine) {
    const std::vector<uint8_t> twelve(12, 0xFF);
    EXPECT_EQ(pn::base64EncodingWithLineLength(twelve, 8), "////////\n////////\n");
    // A line length that groups of four overshoot breaks after the group that reaches it.
    EXPECT_EQ(pn::base64EncodingWithLineLength(twelve, 6), "////////\n////////\n");
    EXPECT_EQ(pn::base64EncodingWithLineLength(bytes("foob"), 64), "Zm9vYg==");
}

TEST(Base64, ZeroTerminatedFormEncodesUpToTheFirstZeroByte) {
    const struct {
        std::vector<uint8_t> data;
        const char* encoded;
    } cases[] = {
        {{'f', 'o', 'o', 0, 'b', 'a', 'r'}, "Zm9v"},
        {{0, 'f'}, ""},
        {{'f', 'o'}, "Zm8="},
    };
    for (const auto& c : cases) EXPECT_EQ(pn::encodeBase64(c.data), c.encoded) << c.encoded;
}

TEST(Base64, TolerantReaderSkipsNoiseAndStopsAtPadding) {
    const struct {
        const char* input;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"Zm9v\r\nYmFy", bytes("foobar")},
        {" Zm 9v-Ym*Fy ", bytes("foobar")},
        {"Zm9vYg==ignored", bytes("foob")},
        {"Zm9v=YmFy", bytes("foo")},
        {"Zm9vYm", bytes("foo")},  // incomplete group without padding dropped
        {"=", {}},
        {"Zm9v\xC3\xA9", {}},  // non-ASCII text gives nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(pn::dataWithBase64EncodedString(c.input), c.expected);
    }
}

}  // namespace
