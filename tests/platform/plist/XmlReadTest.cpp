/*
 * Checks plist::readXml on documents built in memory, which must yield either the exact value or
 * an error naming the fault. Well-formed input goes through readOk and is compared by Value
 * equality; refused input is checked for a telling part of its message, and often for what the
 * message must not contain. Later tests cover document types, declared encodings, truncation,
 * nesting depth and size. Several inputs are sized to stay within one limit while crossing
 * another, so the limits in the plist headers and the sizes here depend on each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/plist/PropertyList.h"
#include "platform/plist/QuotedName.h"
#include "support/TempFolder.h"

namespace {

using plist::Value;
using namespace std::chrono;

// Wraps a body in the declaration and root element, so that a table row needs to hold only the
// element it is about.
std::string document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// The fatal ASSERT macros need a function returning void, so a failed read is recorded with EXPECT
// and the caller goes on with an empty dictionary. A test that expects an empty dictionary would
// therefore see its own comparison pass, and only the failure recorded here would show the fault.
Value readOk(const std::string& text) {
    plist::ReadResult r = plist::readXml(text);
    EXPECT_TRUE(r) << r.error;
    return r ? *r.value : Value();
}

struct ScalarCase {
    const char* body;
    Value expected;
};

// Blanks are kept in strings but ignored around integers and within data. A literal CR LF becomes
// one newline, as XML requires, while the reference &#13; stays a carriage return. Base64 padding
// may be missing: "AAEC" gives 0, 1, 2, and "/w" holds 12 bits, of which the first eight give 255.
TEST(PropertyListRead, ReadsEveryScalarForm) {
    const plist::Date epoch{};
    const ScalarCase cases[] = {
        {"<string>plain</string>", Value("plain")},
        {"<string>  two\n lines\t</string>", Value("  two\n lines\t")},
        {"<string> </string>", Value(" ")},
        {"<string></string>", Value("")},
        {"<string/>", Value("")},
        {"<string>&lt;a&gt; &amp; &quot;b&quot; &apos;</string>", Value("<a> & \"b\" '")},
        {"<string>&#65;&#x42;&#xe9;&#x1F600;</string>", Value("AB\xC3\xA9\xF0\x9F\x98\x80")},
        {"<string>a<![CDATA[<raw> & ]]>b</string>", Value("a<raw> & b")},
        {"<string>a<!-- note -->b</string>", Value("ab")},
        {"<string>line\r\nend&#13;</string>", Value("line\nend\r")},
        {"<integer>42</integer>", Value(42)},
        {"<integer> -7 </integer>", Value(-7)},
        {"<integer>+7</integer>", Value(7)},
        {"<integer>9223372036854775807</integer>", Value(std::numeric_limits<std::int64_t>::max())},
        {"<integer>-9223372036854775808</integer>", Value(std::numeric_limits<std::int64_t>::min())},
        {"<real>1.5</real>", Value(1.5)},
        {"<real>-2.5e-3</real>", Value(-2.5e-3)},
        {"<real>3</real>", Value(3.0)},
        {"<real>+infinity</real>", Value(std::numeric_limits<double>::infinity())},
        {"<real>-infinity</real>", Value(-std::numeric_limits<double>::infinity())},
        {"<real>inf</real>", Value(std::numeric_limits<double>::infinity())},
        {"<real>nan</real>", Value(std::numeric_limits<double>::quiet_NaN())},
        {"<true/>", Value(true)},
        {"<false></false>", Value(false)},
        {"<data>AAEC/w==</data>", Value(plist::Data{0, 1, 2, 255})},
        {"<data>\n\tAA EC\n\t/w\n</data>", Value(plist::Data{0, 1, 2, 255})},
        {"<data>AAEC/w</data>", Value(plist::Data{0, 1, 2, 255})},
        {"<data></data>", Value(plist::Data{})},
        {"<date>1970-01-01T00:00:00Z</date>", Value(epoch)},
        {"<date>2024-02-29T23:59:59Z</date>",
         Value(plist::Date{sys_days{2024y / February / 29} + 23h + 59min + 59s})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Equality is typed, so <real>3</real> must yield the real 3.0 and not the integer 3. The
        // nan row can pass only because Value treats NaN as equal to itself.
        EXPECT_EQ(readOk(document(c.body)), c.expected);
    }
}

TEST(PropertyListRead, ReadsContainers) {
    // The line breaks and indentation between elements must not count as text, although other text
    // inside a <dict> is an error. An empty key is an ordinary key.
    const Value v = readOk(document(R"(
        <dict>
            <key>b</key><array><integer>1</integer><string>x</string><array/></array>
            <key>a</key><dict/>
            <key></key><true/>
        </dict>)"));
    // The keys stand in another order than in the document, so the comparison also shows that
    // their order carries no meaning.
    const Value expected(plist::Dictionary{
        {"a", Value(plist::Dictionary{})},
        {"b", Value(plist::Array{Value(1), Value("x"), Value(plist::Array{})})},
        {"", Value(true)},
    });
    EXPECT_EQ(v, expected);
}

TEST(PropertyListRead, AcceptsRootWithoutVersionAndUtf16) {
    EXPECT_EQ(readOk("<plist><integer>1</integer></plist>"), Value(1));

    // "<plist><string>é</string></plist>" in UTF-16LE with its byte-order mark.
    std::string utf16 = "\xFF\xFE";
    // Each unit is written low byte first, to match the mark FF FE: é is 0x00E9 and becomes E9 00.
    // The reader must hand it back as the UTF-8 bytes C3 A9.
    for (char16_t c : std::u16string(u"<plist><string>\u00e9</string></plist>")) {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    EXPECT_EQ(readOk(utf16), Value("\xC3\xA9"));
}

struct MalformedCase {
    const char* text;
    const char* message;  // part of the expected error
};

// Many rows sit just past a limit: 9223372036854775808 is one more than a 64-bit signed integer
// holds, and 2023 has no 29 February. In Base64, "AAAAA" leaves one digit over, whose 6 bits
// cannot fill a byte. When two keys follow each other, the error must blame the first, which lacks
// the value.
TEST(PropertyListRead, RejectsMalformedInputWithAClearError) {
    const MalformedCase cases[] = {
        {"", "no root element"},
        {"   \n", "no root element"},
        {"<plist><dict></plist>", "malformed XML"},
        {"<plist><string>a</string>", "malformed XML"},
        {"not xml at all", "text outside the root element"},
        {"<dict/>", "not <plist>"},
        {"<plist></plist>", "holds no value"},
        {"<plist><true/><false/></plist>", "more than one value"},
        {"<plist><true/></plist><plist/>", "more than one root element"},
        {"<plist><true/></plist>junk", "text outside the root element"},
        {"<plist>junk<true/></plist>", "text inside <plist>"},
        {"<plist><bogus/></plist>", "unknown element \"bogus\""},
        {"<plist><dict><key>a</key></dict></plist>", "key \"a\" has no value"},
        {"<plist><dict><key>a</key><key>b</key><true/></dict></plist>", "key \"a\" has no value"},
        {"<plist><dict><true/></dict></plist>", "expects <key>"},
        {"<plist><dict><key>a</key><true/><key>a</key><false/></dict></plist>", "duplicate key \"a\""},
        {"<plist><dict>x<key>a</key><true/></dict></plist>", "text inside <dict>"},
        {"<plist><array><true/>x</array></plist>", "text inside <array>"},
        {"<plist><string>a<b/></string></plist>", "element \"b\" inside <string>"},
        {"<plist><true>x</true></plist>", "content inside <true>"},
        {"<plist><integer></integer></plist>", "bad integer"},
        {"<plist><integer>12a</integer></plist>", "bad integer"},
        {"<plist><integer>1.5</integer></plist>", "bad integer"},
        {"<plist><integer>9223372036854775808</integer></plist>", "bad integer"},
        {"<plist><integer>-9223372036854775809</integer></plist>", "bad integer"},
        {"<plist><real>1.5x</real></plist>", "bad real"},
        {"<plist><real>1e999</real></plist>", "bad real"},
        {"<plist><real></real></plist>", "bad real"},
        {"<plist><date>2024-13-01T00:00:00Z</date></plist>", "bad date"},
        {"<plist><date>2023-02-29T00:00:00Z</date></plist>", "bad date"},
        {"<plist><date>2024-01-01T24:00:00Z</date></plist>", "bad date"},
        {"<plist><date>2024-01-01 00:00:00Z</date></plist>", "bad date"},
        {"<plist><date>2024-01-01T00:00:00</date></plist>", "bad date"},
        {"<plist><date>2024-01-01T00:00:00+01:00</date></plist>", "bad date"},
        {"<plist><data>AA*A</data></plist>", "bad base64"},
        {"<plist><data>AAAAA</data></plist>", "bad base64"},
        {"<plist><data>AA==AA==</data></plist>", "bad base64"},
        {"<plist><data>A===</data></plist>", "bad base64"},
        {"<plist><string>&bogus;</string></plist>", "undeclared entity"},
        {"<plist><string>a & b</string></plist>", "'&'"},
        {"<plist><string>&#0;</string></plist>", "bad character reference"},
        {"<plist><string>&#x1;</string></plist>", "bad character reference"},
        {"<plist><string>&#xFFFE;</string></plist>", "bad character reference"},
        {"<plist><string>&#xD800;</string></plist>", "bad character reference"},
        {"<plist><string>&#x110000;</string></plist>", "bad character reference"},
        {"<plist><string>&#xZZ;</string></plist>", "bad character reference"},
        {"<plist><string>a\x01</string></plist>", "U+0001"},
        {"<plist><string>\xC3</string></plist>", "not valid UTF-8"},
        {"<plist><string>\xC0\xAF</string></plist>", "not valid UTF-8"},
        {"<plist><string>\xED\xA0\x80</string></plist>", "not valid UTF-8"},
        {"<plist><dict><key>\x02</key><true/></dict></plist>", "U+0002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const plist::ReadResult r = plist::readXml(c.text);
        EXPECT_FALSE(r);
        // Only a part of the message is compared, so the place and other wording around it can
        // change without touching the table.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

TEST(PropertyListRead, RefusesNulCharactersInEveryEncoding) {
    // Every ASCII character has a zero high byte in UTF-16, so a search for zero bytes would
    // refuse all such documents. The reader has to look for the character U+0000, which is the
    // pair 00 00 here.
    auto utf16le = [](std::u16string_view text) {
        std::string bytes = "\xFF\xFE";
        for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        return bytes;
    };
    using namespace std::string_literals;
    using namespace std::string_view_literals;
    // The s and sv suffixes keep the full length. As plain C strings the texts would end at the
    // first NUL, and the first and third would then be complete, acceptable documents.
    const std::string cases[] = {
        "<plist><true/></plist>\0<junk/>"s,             // bytes after the end the parser sees
        "<plist><string>a\0b</string></plist>"s,        // inside a value
        "<plist><true/></plist>\0"s,                    // a trailing terminator
        utf16le(u"<plist><true/></plist>\0<junk/>"sv),  // a NUL character, not a NUL byte
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        const plist::ReadResult r = plist::readXml(text);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("a NUL character"), std::string::npos) << r.error;
    }
}

// A damaged settings file may hold a password: whatever its fault, the
// message names the fault and its place, never the text of a value.
TEST(PropertyListRead, ErrorsNeverQuoteAValue) {
    // The marker word sits where each kind of fault arises: in numbers, dates, data, entity names
    // and character references. In the dictionary row the fault is a stray <integer> after a
    // complete pair, so the error must not reach back to the value before it.
    const char* cases[] = {
        "<plist><integer>hunter2</integer></plist>",
        "<plist><real>hunter2</real></plist>",
        "<plist><date>hunter2</date></plist>",
        "<plist><data>hunter2!</data></plist>",
        "<plist><string>&hunter2;</string></plist>",
        "<plist><string>&#hunter2;</string></plist>",
        "<plist><string>&#xhunter2;</string></plist>",
        "<plist><dict><key>Password</key><string>hunter2</string><integer>1</integer></dict></plist>",
        "<plist><string>hunter2\x01</string></plist>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const plist::ReadResult r = plist::readXml(text);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error.find("hunter2"), std::string::npos) << r.error;
    }
}

// Unlike values, keys and element names may appear in messages, but only as quotedName gives them:
// control characters escaped, long names cut and followed by their full length. The newline in the
// key is legal XML; it is the message that has to stay on one line.
TEST(PropertyListRead, QuotesKeysAndNamesEscapedAndShort) {
    const std::string longKey(5000, 'k');
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"<plist><dict><key>a\nFORGED LINE</key><true/><key>a\nFORGED LINE</key><true/></dict></plist>",
         "duplicate key \"a\\nFORGED LINE\""},
        {"<plist><dict><key>" + longKey + "</key></dict></plist>",
         "key \"" + std::string(plist::kQuotedNameBytes, 'k') + "\"... (5000 bytes) has no value"},
        {"<plist><" + longKey + "/></plist>",
         "unknown element \"" + std::string(plist::kQuotedNameBytes, 'k') + "\"... (5000 bytes)"},
    };
    for (const auto& c : cases) {
        const plist::ReadResult r = plist::readXml(c.text);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
        // The bound leaves room for the fixed wording, the place and a cut name, but not for a
        // name of 5000 bytes.
        EXPECT_LT(r.error.size(), 200u) << r.error;
    }
}

TEST(PropertyListRead, ErrorsSayWhere) {
    const plist::ReadResult r =
        plist::readXml("<plist>\n<array>\n  <integer>x</integer>\n</array>\n</plist>");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error.find("line 3, column"), std::string::npos) << r.error;
}

TEST(PropertyListRead, NeverResolvesEntitiesOfADoctype) {
    TempFolder folder;
    // The file really exists and can be read, so a reader that did follow the reference would show
    // its text. With a missing file the checks below would prove nothing.
    const std::string secret = folder.file("secret");
    TempFolder::write(secret, "TOP-SECRET");
    // The three forms are an entity taken from a file, an entity with its text in place, and an
    // external document type. In each case &xxe; must count as undeclared, because declarations in
    // a DOCTYPE are not taken up.
    const std::string doctypes[] = {
        "<!DOCTYPE plist [<!ENTITY xxe SYSTEM \"file://" + secret + "\">]>",
        "<!DOCTYPE plist [<!ENTITY xxe \"inline\">]>",
        "<!DOCTYPE plist SYSTEM \"file://" + secret + "\">",
    };
    for (const std::string& doctype : doctypes) {
        SCOPED_TRACE(doctype);
        const plist::ReadResult r = plist::readXml(doctype + "<plist><string>&xxe;</string></plist>");
        ASSERT_FALSE(r);
        EXPECT_NE(r.error.find("undeclared entity"), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find("TOP-SECRET"), std::string::npos);
        EXPECT_EQ(r.error.find("inline"), std::string::npos);
    }
    // The ordinary DOCTYPE of property-list files is simply passed over.
    EXPECT_EQ(readOk("<!DOCTYPE plist PUBLIC \"-//X//DTD PLIST 1.0//EN\" \"http://example.invalid/p.dtd\">"
                     "<plist><string>ok</string></plist>"),
              Value("ok"));
}

// Documents a settings file may turn into by damage or by a hostile hand:
// each is refused with an error that says why, before anything is misread.
TEST(PropertyListRead, RefusesHostileDocumentsBeforeReadingThem) {
    // Expanded, a has 10 characters, b has 8 times 10, or 80, and c has 8 times 80, or 640;
    // further levels would grow eightfold each. Since the declarations are ignored, &c; fails as
    // undeclared and nothing is expanded.
    const std::string laughs = "<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
                               "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>";
    // Each round adds 8 bytes that open two constructs and close none, about 125,000 rounds in
    // all. A skip that recursed or scanned ahead again at each opening would show up here as
    // exhausted stack or a very long run.
    std::string openSubsets = "<!DOCTYPE plist [";
    while (openSubsets.size() < 1000000) openSubsets += "<!x <![ ";
    // The first row fills a string with as many bytes as a whole document may have, so the tags
    // around it push it over the limit. The declared encoding is reported in lower case, which is
    // why Shift_JIS and FORGED LINE are expected as shift_jis and forged line.
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"larger than a document of ours", document("<string>" + std::string(plist::kMaxFileBytes, 'a') + "</string>"),
         "larger than 8388608 bytes"},
        {"an encoding that would be misread as UTF-8",
         "<?xml version=\"1.0\" encoding=\"windows-1251\"?><plist><string>\xC0</string></plist>",
         "declares the encoding \"windows-1251\", which is not read"},
        {"another, in single quotes", "<?xml version='1.0' encoding = 'Shift_JIS'?><plist><true/></plist>",
         "declares the encoding \"shift_jis\""},
        {"UTF-16 declared over 8-bit bytes", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><true/></plist>",
         "declares the encoding \"utf-16\""},
        {"an encoding name that is no name",
         "<?xml version=\"1.0\" encoding=\"x\nFORGED LINE\"?><plist><true/></plist>",
         "declares the encoding \"x\\nforged line\""},
        {"entities that would multiply", laughs + "<plist><string>&c;</string></plist>", "undeclared entity"},
        {"a document type that never closes", openSubsets + "<plist><true/></plist>", "malformed XML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const plist::ReadResult r = plist::readXml(c.text);
        EXPECT_FALSE(r);
        // The message is cut for the output because some of these inputs are huge, and a faulty
        // message that quoted one would flood the log.
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error.substr(0, 300);
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error.substr(0, 300);
    }
}

// All rows must give the same UTF-8 text, whatever the stored form: the single Latin-1 byte E9 has
// to become C3 A9. The rows also vary the quotes and the case of the encoding name.
TEST(PropertyListRead, ReadsTheEncodingsItDeclares) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist><string>Caf\xC3\xA9</string></plist>"},
        {"no declaration", "<plist><string>Caf\xC3\xA9</string></plist>"},
        {"a byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><plist><string>Caf\xC3\xA9</string></plist>"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>Caf\xE9</string></plist>"},
        {"latin1", "<?xml version='1.0' encoding='latin1'?><plist><string>Caf\xE9</string></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readOk(c.text), Value("Caf\xC3\xA9"));
    }
    // US-ASCII has no é, so it is tried with a number instead.
    EXPECT_EQ(readOk("<?xml version=\"1.0\" encoding=\"US-ASCII\"?><plist><integer>7</integer></plist>"), Value(7));
}

// A file cut short (a full disk, a copy broken off) is never taken for a
// smaller value: every prefix of a document short of its end is refused.
TEST(PropertyListRead, RefusesEveryTruncationOfADocument) {
    const std::string whole = plist::writeXml(Value(plist::Dictionary{
        {"Name", Value("Caf\xC3\xA9 & <friends>")},
        {"Counts", Value(plist::Array{Value(1), Value(2.5), Value(true)})},
        {"Stamp", Value(plist::Date(seconds(1700000000)))},
        {"Blob", Value(plist::Data{1, 2, 3, 4, 5})},
    }));
    // What follows the closing tag can be lost without harm, so the whole document counts as
    // ending right after </plist>.
    const std::size_t end = whole.rfind("</plist>") + std::string_view("</plist>").size();
    // Shows that the document reads when cut exactly here, so that the refusals below can only
    // come from the missing bytes.
    ASSERT_TRUE(plist::readXml(whole.substr(0, end)));
    // Runs from the empty text up to the document that lacks just its final '>'.
    for (std::size_t length = 0; length < end; ++length) {
        SCOPED_TRACE(whole.substr(0, length));
        EXPECT_FALSE(plist::readXml(whole.substr(0, length)));
    }
}

// `depth` containers one inside the other, the innermost holding <true/>.
std::string nested(int depth, const std::string& open, const std::string& close) {
    // The opening text may hold more than a tag: for dictionaries it includes the key, so that the
    // next level becomes that key's value. With depth 2 and arrays the result is
    // <plist><array><array><true/></array></array></plist>.
    std::string text = "<plist>";
    for (int i = 0; i < depth; ++i) text += open;
    text += "<true/>";
    for (int i = 0; i < depth; ++i) text += close;
    return text + "</plist>";
}

// Exactly kMaxDepth containers are accepted and one more is refused; the innermost <true/> does
// not count as a level.
TEST(PropertyListRead, BoundsNesting) {
    for (const auto& [open, close] : {std::pair{"<array>", "</array>"}, {"<dict><key>k</key>", "</dict>"}}) {
        SCOPED_TRACE(open);
        EXPECT_TRUE(plist::readXml(nested(plist::kMaxDepth, open, close)));
        // A depth of 200000 would exhaust the stack of a reader that recursed without a bound.
        // Even with dictionaries, at 25 bytes a level, the text is about 5 million bytes, below
        // the size limit, so the refusal must come from the depth.
        for (int depth : {plist::kMaxDepth + 1, 200000}) {
            const plist::ReadResult r = plist::readXml(nested(depth, open, close));
            EXPECT_FALSE(r);
            EXPECT_NE(r.error.find("nesting deeper than 256"), std::string::npos) << r.error;
        }
    }
}

TEST(PropertyListRead, ReadsLargeFlatDocuments) {
    // Quadratic work anywhere in reading would make this crawl.
    constexpr int kCount = 200000;
    std::string body = "<dict>";
    // An entry takes 31 bytes plus its number twice, which brings the document to about 8.38
    // million bytes, just under the limit of 8388608. A few hundred more entries would have it
    // refused for its size.
    for (int i = 0; i < kCount; ++i)
        body += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
    body += "</dict>";
    const Value v = readOk(document(body));
    ASSERT_TRUE(v.isDictionary());
    EXPECT_EQ(v.asDictionary()->size(), std::size_t(kCount));
    EXPECT_EQ(v.find("k4711")->asInteger(), 4711);
}

}  // namespace
