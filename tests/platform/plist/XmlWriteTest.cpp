/*
 * Checks plist::writeXml and plist::checkWritable, mostly by writing a value and reading it back
 * with plist::readXml. Writable values must return equal and draw an empty answer from
 * checkWritable. For the others, checkWritable must name the place and the fault, while writeXml
 * still produces a document that reads, with substitutes for what XML cannot hold. The last test
 * pins the layout of the text, which a round trip would not notice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/plist/PropertyList.h"

namespace {

using plist::Value;
using namespace std::chrono;

// Does not ask checkWritable first, so it also serves values that are altered on the way. A failed
// read is recorded and gives an empty dictionary.
Value roundTrip(const Value& v) {
    const plist::ReadResult r = plist::readXml(plist::writeXml(v));
    EXPECT_TRUE(r) << r.error << "\n" << plist::writeXml(v);
    return r ? *r.value : Value();
}

// Gives the same varied bytes on every run; the cast keeps the low eight bits, so index 7 gives
// 270 - 256 = 14.
plist::Data bytes(std::size_t n) {
    plist::Data d(n);
    for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return d;
}

TEST(PropertyListWrite, EveryTypeRoundTrips) {
    // Lengths 0 to 3 cover the Base64 endings: one byte needs two padding signs, two bytes need
    // one, three need none. Carriage returns matter because a raw one would be read back as a
    // newline. The years 0000 and 9999 are the first and last that can be written.
    const Value values[] = {
        Value(""),
        Value(" "),
        Value("  leading and trailing  "),
        Value("tab\tline\ncarriage\rcrlf\r\n"),
        Value("<tag> & ]]> \"quoted\" 'single'"),
        Value("&amp; stays literal"),
        Value("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \x7F \xC2\x85 \xEF\xBF\xBD"),
        Value(0),
        Value(std::numeric_limits<std::int64_t>::max()),
        Value(std::numeric_limits<std::int64_t>::min()),
        Value(0.1),
        Value(-0.0),
        Value(1e308),
        Value(5e-324),
        Value(std::numeric_limits<double>::quiet_NaN()),
        Value(std::numeric_limits<double>::infinity()),
        Value(-std::numeric_limits<double>::infinity()),
        Value(true),
        Value(false),
        Value(bytes(0)),
        Value(bytes(1)),
        Value(bytes(2)),
        Value(bytes(3)),
        Value(bytes(1000)),
        Value(plist::Date{}),
        Value(plist::Date{sys_days{0000y / January / 1}}),
        Value(plist::Date{sys_days{9999y / December / 31} + 23h + 59min + 59s}),
        Value(plist::Date{sys_days{1969y / July / 20} + 20h + 17min}),
        Value(plist::Dictionary{}),
        Value(plist::Array{}),
        Value(plist::Dictionary{
            {"", Value("empty key")},
            {" spaced <key> & \r ",
             Value(plist::Array{Value(1), Value(plist::Dictionary{{"x", Value(2.5)}})})},
            {"data", Value(bytes(5))},
        }),
    };
    for (const Value& v : values) {
        SCOPED_TRACE(plist::writeXml(v));
        EXPECT_EQ(plist::checkWritable(v), "");
        EXPECT_EQ(roundTrip(v), v);
    }
    // -0.0 equals 0.0, so its sign is checked apart.
    EXPECT_TRUE(std::signbit(*roundTrip(Value(-0.0)).asReal()));
}

TEST(PropertyListWrite, EveryCharacterXmlCanCarryRoundTrips) {
    std::string all;
    // Encodes by hand rather than with plist::appendUtf8, so that a fault there cannot hide
    // itself. For example, 0xF1 gives 0xC0 | 3 and 0x80 | 0x31, the bytes C3 B1.
    const auto append = [&](char32_t c) {
        if (c < 0x80) {
            all += char(c);
        } else if (c < 0x800) {
            all += char(0xC0 | (c >> 6)), all += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            all += char(0xE0 | (c >> 12)), all += char(0x80 | ((c >> 6) & 0x3F)),
                all += char(0x80 | (c & 0x3F));
        } else {
            all += char(0xF0 | (c >> 18)), all += char(0x80 | ((c >> 12) & 0x3F));
            all += char(0x80 | ((c >> 6) & 0x3F)), all += char(0x80 | (c & 0x3F));
        }
    };
    append(0x09), append(0x0A), append(0x0D);
    for (char32_t c = 0x20; c <= 0x10FFFF; ++c) {
        // Surrogates and these two code points are not XML characters. The rest, with tab, newline
        // and carriage return, makes about 4.4 million bytes of text.
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) continue;
        append(c);
    }
    // As a key and as a value, each in a document of its own (both in one
    // would be larger than a document is allowed to be).
    for (const Value& v : {Value(plist::Dictionary{{all, Value(true)}}), Value(plist::Dictionary{{"k", Value(all)}})}) {
        EXPECT_EQ(plist::checkWritable(v), "");
        EXPECT_EQ(roundTrip(v), v);
    }
}

Value deeplyNested(int depth) {
    // The scalar is not a level of its own: depth 2 gives an array holding an array holding true.
    Value v(true);
    for (int i = 0; i < depth; ++i) v = Value(plist::Array{std::move(v)});
    return v;
}

struct UnwritableCase {
    Value value;
    const char* problem;  // part of checkWritable's answer
};

TEST(PropertyListWrite, ReportsWhatXmlCannotCarryAndStaysWellFormed) {
    // The place is a path from the root "/", through keys and array positions counted from 0, so
    // "/ok/1" is the second element under "ok". A faulty key is reported at the dictionary that
    // holds it, and keys within a path are escaped.
    const UnwritableCase cases[] = {
        {Value("a\x01z"), "\"/\": character U+0001"},
        {Value(std::string("a\0z", 3)), "U+0000"},
        {Value("\x1B[31m"), "U+001B"},
        {Value("\xEF\xBF\xBE"), "U+FFFE"},
        {Value("\xFF\xFE"), "not valid UTF-8"},
        {Value("\xED\xA0\x80"), "not valid UTF-8"},
        {Value(plist::Dictionary{{"ok", Value(plist::Array{Value("x"), Value("bell\a")})}}),
         "\"/ok/1\": character U+0007"},
        {Value(plist::Dictionary{{"bad\x02key", Value(1)}}), "\"/\": a key: character U+0002"},
        {Value(plist::Dictionary{{"line\nkey", Value("bell\a")}}), "\"/line\\nkey\": character U+0007"},
        {Value(plist::Date{sys_days{10000y / January / 1}}), "date outside the years 0000-9999"},
        {Value(plist::Date{sys_days{-1y / December / 31}}), "date outside the years 0000-9999"},
        {deeplyNested(plist::kMaxDepth + 1), "nesting deeper than 256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const std::string problem = plist::checkWritable(c.value);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // Dropping what XML cannot carry keeps the document readable, except
        // for nesting, which the reader bounds.
        if (std::string_view(c.problem).find("nesting") == std::string_view::npos) {
            const plist::ReadResult r = plist::readXml(plist::writeXml(c.value));
            EXPECT_TRUE(r) << r.error;
        }
    }
    // The control character and the stray byte each become U+FFFD, the bytes EF BF BD, rather than
    // vanish. A date past the range is moved to the last second of 9999.
    EXPECT_EQ(*roundTrip(Value("a\x01z\xFF")).asString(), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
    EXPECT_EQ(roundTrip(Value(plist::Date{sys_days{10000y / January / 1}})),
              Value(plist::Date{sys_days{9999y / December / 31} + 23h + 59min + 59s}));
    // Nesting right at the limit is writable.
    EXPECT_EQ(plist::checkWritable(deeplyNested(plist::kMaxDepth)), "");
    EXPECT_EQ(roundTrip(deeplyNested(plist::kMaxDepth)), deeplyNested(plist::kMaxDepth));
}

TEST(PropertyListWrite, WritesTheUsualLayout) {
    const Value v(plist::Dictionary{
        {"b", Value(plist::Array{Value(true), Value(7)})},
        {"a", Value(bytes(100))},
    });
    const std::string text = plist::writeXml(v);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
    EXPECT_NE(text.find("<plist version=\"1.0\">\n<dict>\n\t<key>a</key>\n\t<data>\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\t<key>b</key>\n\t<array>\n\t\t<true/>\n\t\t<integer>7</integer>\n\t</array>\n"),
              std::string::npos)
        << text;
    // Data is wrapped: 100 bytes make 136 Base64 characters on two lines.
    const auto dataStart = text.find("<data>\n") + 7;
    const auto dataEnd = text.find("</data>");
    std::size_t longest = 0, lineStart = dataStart;
    // A line is measured when its newline is reached, so the indentation before </data> is not
    // counted. The 136 characters split into 76 and 60, and the first line sets the maximum.
    for (std::size_t i = dataStart; i < dataEnd; ++i) {
        if (text[i] == '\n') longest = std::max(longest, i - lineStart), lineStart = i + 1;
    }
    EXPECT_EQ(longest, 1u + 76u);  // one tab and 76 characters
}

}  // namespace
