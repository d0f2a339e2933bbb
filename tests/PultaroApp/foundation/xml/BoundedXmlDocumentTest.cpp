// The one reader of outside XML: what it refuses (a table of the hostile
// documents every reader of ours has met), the encodings it reads, and the
// repair pass a reader may ask for.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "PultaroApp/foundation/xml/BoundedXmlDocument.h"

namespace {

using pn::xml::Damage;
using pn::xml::parseBoundedXml;
using pn::xml::XmlLimits;
using pn::xml::XmlRead;

// In order: 65536 bytes, 16 levels, 1000 tags, and 100 characters for a text, a name or an
// attribute value. Small bounds let a row pass one of them with a short generated document. The
// numbers reappear in the expected errors below, so change both together.
constexpr XmlLimits kLimits{64 * 1024, 16, 1000, 100};

// Opens depth elements around a single x and closes them all, so the document is well formed and
// only its depth can be at fault.
QByteArray nested(int depth) {
    return QByteArray("<d>").repeated(depth) + "x" + QByteArray("</d>").repeated(depth);
}

struct HostileCase {
    const char* name;
    // A plain function pointer, which the table's lambdas convert to because they capture nothing.
    // The document is built anew on each call.
    QByteArray (*bytes)();
    const char* reason;  // part of the error
};

class HostileDocument : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileDocument, IsRefusedWithAReason) {
    const HostileCase& c = GetParam();
    // Asking for repair must change nothing here: each document is refused in both modes, with the
    // same reason.
    for (const Damage damage : {Damage::Refused, Damage::ReadAsFarAsItGoes}) {
        const XmlRead read = parseBoundedXml(c.bytes(), kLimits, damage);
        EXPECT_FALSE(read);
        EXPECT_EQ(read.document, nullptr);
        EXPECT_TRUE(read.error.contains(QLatin1String(c.reason))) << read.error.toStdString();
    }
}

// The last argument turns each row's name into part of the test's name, so names must be unique
// and hold only letters, digits and underscores. The rows with a NUL give their length, since a
// QByteArray made from a bare literal would stop at it: three bytes and the seven of <kova/> make
// 10, and in the second row the NUL follows those seven, at byte 7.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileDocument,
    testing::Values(
        HostileCase{"NotXml", [] { return QByteArray("this is not a document"); }, "not an XML document"},
        HostileCase{"Empty", [] { return QByteArray(); }, "not an XML document"},
        HostileCase{"Binary", [] { return QByteArray("\x00\x01\x02<kova/>", 10); }, "a NUL byte at byte 0"},
        HostileCase{"BytesAfterANul", [] { return QByteArray("<kova/>\0<junk", 13); }, "a NUL byte at byte 7"},
        HostileCase{"ExpandingEntities",
                    [] {
                        // Expanded, this would be 6 times 10 times 10, or 600 characters, past the
                        // text bound of 100. The expected error names the document type instead,
                        // so the refusal does not depend on how far the entities would grow.
                        return QByteArray(
                            "<?xml version=\"1.0\"?><!DOCTYPE k [<!ENTITY a \"aaaaaaaaaa\">"
                            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;\">]>"
                            "<k>&c;</k>");
                    },
                    "document type"},
        HostileCase{"ExternalEntity",
                    [] { return QByteArray("<!DOCTYPE k [<!ENTITY f SYSTEM \"file:///etc/passwd\">]><k>&f;</k>"); },
                    "document type"},
        HostileCase{"PlainDocumentType", [] { return QByteArray("<!DOCTYPE k><k/>"); }, "document type"},
        HostileCase{"TooLarge", [] { return "<k>" + QByteArray(64 * 1024, ' ') + "</k>"; }, "larger than 65536"},
        HostileCase{"TooManyTags", [] { return "<k>" + QByteArray("<a/>").repeated(1000) + "</k>"; },
                    "more than 1000 tags"},
        // The text inside the innermost element is one level further down.
        HostileCase{"TooDeep", [] { return nested(16); }, "deeper than 16"},
        HostileCase{"FarTooDeep", [] { return nested(450); }, "deeper than 16"},
        HostileCase{"LongText", [] { return "<k>" + QByteArray(101, 't') + "</k>"; }, "text is longer than 100"},
        HostileCase{"LongName", [] { return "<" + QByteArray(101, 'n') + "/>"; }, "name is longer than 100"},
        HostileCase{"LongAttribute", [] { return "<k a=\"" + QByteArray(101, 'v') + "\"/>"; },
                    "attribute value is longer than 100"},
        HostileCase{"ControlCharacterReference", [] { return QByteArray("<k>a&#1;b</k>"); }, "control character"},
        // The parser would end the text at it, silently.
        HostileCase{"ReferenceToCharacterZero", [] { return QByteArray("<k>kept&#x00;lost</k>"); }, "control character"},
        HostileCase{"ControlCharacterInAttribute", [] { return QByteArray("<k a=\"\x07\"/>"); },
                    "control character"},
        HostileCase{"UnknownEncoding", [] { return QByteArray("<?xml version=\"1.0\" encoding=\"shift_jis\"?><k/>"); },
                    "\"shift_jis\""},
        HostileCase{"Utf16DeclaredOverBytes", [] { return QByteArray("<?xml version='1.0' encoding='UTF-16'?><k/>"); },
                    "\"utf-16\""}),
    [](const testing::TestParamInfo<HostileCase>& each) { return std::string(each.param.name); });

TEST(BoundedDocument, TakesExactlyItsBounds) {
    // Fifteen elements and their text: sixteen levels.
    EXPECT_TRUE(parseBoundedXml(nested(15), kLimits));
    EXPECT_TRUE(parseBoundedXml("<k>" + QByteArray(100, 't') + "</k>", kLimits));
    // With the root's start and end tags counted, 998 empty elements come to exactly 1000 tags.
    EXPECT_TRUE(parseBoundedXml("<k>" + QByteArray("<a/>").repeated(998) + "</k>", kLimits));
    // Tab, line feed and carriage return are text like any other.
    EXPECT_TRUE(parseBoundedXml("<k a=\"&#9;\">\t\r\n&#10;</k>", kLimits));
}

struct EncodingCase {
    const char* name;
    QByteArray bytes;
    QString text;  // of the root element
};

class DocumentEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(DocumentEncoding, IsReadAsDeclared) {
    const EncodingCase& c = GetParam();
    const XmlRead read = parseBoundedXml(c.bytes, kLimits);
    ASSERT_TRUE(read) << read.error.toStdString();
    // pugixml hands out UTF-8 whatever the input's encoding was, so the text is decoded as UTF-8
    // before it is compared.
    EXPECT_EQ(QString::fromUtf8(read.document->document_element().child_value()), c.text);
}

QByteArray utf16(const QString& text, bool bigEndian) {
    // The byte order mark comes first. The little-endian row depends on it, as it has no
    // declaration to name its encoding.
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : text) {
        // Works on UTF-16 units: é is 0x00E9, so high is 0x00 and low is 0xE9, written E9 00 in
        // little-endian order and 00 E9 in big-endian.
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        // The explicit length of 1 matters because high is zero for the characters of the rows
        // below, and a byte array made from a pointer alone looks for a terminating zero.
        bytes += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return bytes;
}

// Some literals are cut in two, as between \x93 and Caf, because a hex escape takes every hex
// digit that follows and would swallow C, a and f. The two Central European rows give the same
// word, but ź is 0x9F in windows-1250 and 0xBC in ISO-8859-2, so mixing up the two encodings
// shows.
INSTANTIATE_TEST_SUITE_P(
    Table, DocumentEncoding,
    testing::Values(
        EncodingCase{"NoDeclaration", "<k>Caf\xC3\xA9</k>", QStringLiteral("Café")},
        EncodingCase{"Utf8WithByteOrderMark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><k>Caf\xC3\xA9</k>",
                     QStringLiteral("Café")},
        EncodingCase{"Latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><k>Caf\xE9</k>", QStringLiteral("Café")},
        EncodingCase{"Latin1InSingleQuotes", "<?xml version='1.0' encoding = 'latin1'?><k>Caf\xE9</k>",
                     QStringLiteral("Café")},
        // Its quotes, dash and euro sign are where ISO-8859-1 has control codes.
        EncodingCase{"Windows1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><k>\x93" "Caf\xE9\x94 \x96 5\x80</k>",
                     QStringLiteral("“Café” – 5€")},
        // As browsers read them: windows-1252, not invisible control codes.
        EncodingCase{"Latin1WithWindows1252Quotes",
                     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><k>\x93" "Caf\xE9\x94 \x96 5\x80</k>",
                     QStringLiteral("“Café” – 5€")},
        EncodingCase{"UsAsciiAsWindows1252", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><k>5\x80</k>",
                     QStringLiteral("5€")},
        // Its euro sign, Š, Ž, Œ and Ÿ are where ISO-8859-1 has ¤, ¦, ´, ¼ and ¾.
        EncodingCase{"Latin9", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><k>5\xA4 \xA6\xB4\xBC\xBE \xE9</k>",
                     QStringLiteral("5€ ŠŽŒŸ é")},
        EncodingCase{"Latin9ByItsOtherName", "<?xml version=\"1.0\" encoding=\"latin9\"?><k>\xA4</k>",
                     QStringLiteral("€")},
        EncodingCase{"CentralEuropeanWindows", "<?xml version=\"1.0\" encoding=\"windows-1250\"?><k>\xA3\xF3" "d\x9F</k>",
                     QStringLiteral("Łódź")},
        EncodingCase{"CentralEuropeanIso", "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><k>\xA3\xF3" "d\xBC</k>",
                     QStringLiteral("Łódź")},
        EncodingCase{"Cyrillic", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><k>\xED\xCF\xD3\xCB\xD7\xC1</k>",
                     QStringLiteral("Москва")},
        EncodingCase{"Utf16LittleEndian", utf16(QStringLiteral("<k>Café</k>"), false), QStringLiteral("Café")},
        EncodingCase{"Utf16BigEndian", utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><k>Café</k>"), true),
                     QStringLiteral("Café")}),
    [](const testing::TestParamInfo<EncodingCase>& each) { return std::string(each.param.name); });

TEST(BoundedDocument, ReadsUnclosedElementsAsFarAsTheyGoOnlyWhenAsked) {
    // Neither b nor the root k is closed. Without the repair mode this is refused outright.
    const QByteArray cut = "<k><a>kept</a><b>lost";
    EXPECT_FALSE(parseBoundedXml(cut, kLimits));
    const XmlRead read = parseBoundedXml(cut, kLimits, Damage::ReadAsFarAsItGoes);
    ASSERT_TRUE(read) << read.error.toStdString();
    // Only the element that was complete before the cut is checked; what becomes of the text in b
    // is left open.
    EXPECT_STREQ(read.document->document_element().child_value("a"), "kept");
    // A repair never takes what is not a document at all, nor hostile content.
    EXPECT_FALSE(parseBoundedXml("<k a=", kLimits, Damage::ReadAsFarAsItGoes));
    // Both unclosed and carrying a document type: the repair mode forgives the first, and the
    // second still gets it refused.
    EXPECT_FALSE(parseBoundedXml("<!DOCTYPE k><k><a>", kLimits, Damage::ReadAsFarAsItGoes));
}

// A reader may pass over a document type that declares nothing (as old feeds
// carry their standard's); one with an internal subset is refused all the
// same, and nothing it names is ever fetched.
TEST(BoundedDocument, SkipsADocumentTypeWithoutSubsetOnlyWhenAsked) {
    using pn::xml::DocumentType;
    // The rows differ in what follows the name k. A bracket inside the quoted system identifier
    // does not open a subset, so that row is read, while an empty pair of brackets outside quotes
    // counts as one and is refused.
    const struct {
        const char* what;
        QByteArray bytes;
        bool skipped;  // read when asked; refused either way otherwise
    } cases[] = {
        {"a public identifier",
         "<?xml version=\"1.0\"?><!DOCTYPE k PUBLIC \"-//Norvane//DTD K 0.91//EN\" "
         "\"http://127.0.0.1:1/k-0.91.dtd\"><k>caf&eacute;</k>",
         true},
        {"a name only", "<!DOCTYPE k><k>caf&eacute;</k>", true},
        {"a bracket inside the system identifier", "<!DOCTYPE k SYSTEM \"k[1].dtd\"><k>caf&eacute;</k>", true},
        {"an empty internal subset", "<!DOCTYPE k []><k>caf&eacute;</k>", false},
        {"an entity after a public identifier",
         "<!DOCTYPE k PUBLIC \"-//x//EN\" \"k.dtd\" [<!ENTITY eacute \"\xC3\xA9\">]><k>caf&eacute;</k>", false},
        {"an external entity", "<!DOCTYPE k [<!ENTITY f SYSTEM \"file:///etc/passwd\">]><k>&f;</k>", false},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(parseBoundedXml(c.bytes, kLimits)) << c.what;
        const XmlRead read = parseBoundedXml(c.bytes, kLimits, Damage::Refused, pn::xml::BlankText::Dropped,
                                             DocumentType::SkippedWithoutSubset);
        EXPECT_EQ(static_cast<bool>(read), c.skipped) << c.what << ": " << read.error.toStdString();
        if (!read) {
            // A refusal must be for the document type, not for the entity used in the text or some
            // other fault.
            EXPECT_TRUE(read.error.contains(QLatin1String("document type"))) << read.error.toStdString();
            continue;
        }
        // Left out of the tree; an entity it might have defined stays as written.
        EXPECT_EQ(read.document->first_child(), read.document->document_element()) << c.what;
        EXPECT_STREQ(read.document->document_element().child_value(), "caf&eacute;") << c.what;
    }
}

TEST(BoundedDocument, KeepsBlankTextsOnlyWhenAsked) {
    using pn::xml::BlankText;
    // Three blank texts: a line break and two spaces before a, the two spaces inside it, and the
    // line break after it. Only the one inside a is the sole child of its element, which is why
    // KeptWhenAlone leaves 1.
    const QByteArray bytes = "<k>\n  <a>  </a>\n</k>";
    auto texts = [&](BlankText blanks) {
        const XmlRead read = parseBoundedXml(bytes, kLimits, Damage::Refused, blanks);
        EXPECT_TRUE(read) << read.error.toStdString();
        int count = 0;
        pn::xml::walkXml(read.document->document_element(), [&](pugi::xml_node node, int) {
            count += node.type() == pugi::node_pcdata;
            return true;
        });
        return count;
    };
    EXPECT_EQ(texts(BlankText::Dropped), 0);
    EXPECT_EQ(texts(BlankText::Kept), 3);
    EXPECT_EQ(texts(BlankText::KeptWhenAlone), 1);
}

TEST(BoundedDocument, TextProblemNamesTheFirstTextItWouldRefuse) {
    const XmlRead read = parseBoundedXml("<k><a>short</a></k>", kLimits);
    ASSERT_TRUE(read);
    pugi::xml_node k = read.document->document_element();
    EXPECT_TRUE(pn::xml::textProblem(k, 100).isEmpty());
    // Written straight into the tree, since parseBoundedXml refuses a document with a control
    // character.
    k.append_child("b").text().set("a\x01");
    EXPECT_TRUE(pn::xml::textProblem(k, 100).contains(QLatin1String("control character")));
    // With a bound of 4 the five letters of "short" are met first, before the control character in
    // b, whose two characters fit the bound.
    EXPECT_TRUE(pn::xml::textProblem(k, 4).contains(QLatin1String("longer than 4")));
}

TEST(BoundedDocumentFile, IsRefusedBySizeMissingOrNotARegularFile) {
    QTemporaryDir dir;
    const QString large = dir.filePath(QStringLiteral("large.xml"));
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The size alone must cause the refusal: 100 MiB is 1600 times the bound.
    ASSERT_TRUE(file.resize(100LL * 1024 * 1024));  // sparse: nothing is written
    file.close();
    const XmlRead tooLarge = pn::xml::readBoundedXml(large, kLimits);
    EXPECT_EQ(tooLarge.status, XmlRead::Status::Invalid);
    EXPECT_TRUE(tooLarge.error.contains(large) && tooLarge.error.contains(QLatin1String("larger than")))
        << tooLarge.error.toStdString();

    const XmlRead missing = pn::xml::readBoundedXml(dir.filePath(QStringLiteral("missing.xml")), kLimits);
    // A missing file has its own status, so a caller can tell it from a file that is there but
    // refused.
    EXPECT_EQ(missing.status, XmlRead::Status::Missing);

    const QString fifo = dir.filePath(QStringLiteral("fifo.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Neither can be read to an end: opening a FIFO for reading blocks by default until a writer
    // comes, and /dev/zero never runs out. A reader that took them for ordinary files could hang
    // this test or read until its bound.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        const XmlRead read = pn::xml::readBoundedXml(path, kLimits);
        EXPECT_EQ(read.status, XmlRead::Status::Invalid);
        EXPECT_TRUE(read.error.contains(QLatin1String("not a regular file"))) << read.error.toStdString();
    }

    QFile good(dir.filePath(QStringLiteral("good.xml")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write("<k>fine</k>");
    good.close();
    const XmlRead read = pn::xml::readBoundedXml(good.fileName(), kLimits);
    ASSERT_TRUE(read) << read.error.toStdString();
    EXPECT_STREQ(read.document->document_element().child_value(), "fine");
}

}  // namespace
