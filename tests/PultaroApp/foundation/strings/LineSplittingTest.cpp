/*
 * Checks the cutting of text into lines at the different line ends, and the reading of "key =
 * value" lines into a map.
 */
#include <gtest/gtest.h>

#include "PultaroApp/foundation/strings/LineSplitting.h"
#include "PultaroApp/foundation/strings/QtPrinters.h"

namespace {

TEST(LineSplitting, CutsAtEveryKindOfLineEnd) {
    // An empty text has no lines at all, but a line end always has a line after it: "a\n" gives
    // "a" and "".
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {QString("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c", {"a", "b", "c"}},
        {"a\n", {"a", ""}},
        {"\n\n", {"", "", ""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR is two line ends
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pn::componentsSeparatedByLineSeparators(c.text), c.lines) << c.text.toStdString();
    }
}

// Each line is cut at its first "=" and both sides are trimmed. Lines without "=" or without a key
// are dropped, and the second "name" replaces the first.
TEST(LineSplitting, IniLinesBecomeTrimmedPairs) {
    const QVariantMap ini = pn::dictionayFromINI(
        "  name  =  Pultaro  \r\n"
        "url = http://host/path?a=b&c=d\n"  // the value keeps its own "="
        "empty =\n"
        "no equals sign\n"
        "= no key\n"
        "name = Norvane\n"
        "\tspaced key\t=\tvalue with  blanks \n");
    const QVariantMap expected{
        {"name", "Norvane"},
        {"url", "http://host/path?a=b&c=d"},
        {"empty", ""},
        {"spaced key", "value with  blanks"},
    };
    EXPECT_EQ(ini, expected);
}

}  // namespace
