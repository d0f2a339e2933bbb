/*
 * Checks which pieces of a text pn::findWebAddresses reports. The tests go through foundTexts,
 * which also holds each reported range against its reported text. Fixed cases settle what counts
 * as an address, another test settles the word length beyond which nothing is searched, and the
 * last compares the finder on random words with a plain search by the same expression.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <random>

#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/foundation/strings/UrlDetector.h"
#include "PultaroApp/foundation/strings/WebAddressFinder.h"

namespace {

QStringList foundTexts(const QString& text) {
    QStringList texts;
    for (const pn::FoundWebAddress& found : pn::findWebAddresses(text)) {
        EXPECT_EQ(text.mid(found.start, found.end - found.start), found.text);
        texts << found.text;
    }
    return texts;
}

TEST(WebAddressFinder, FindsAddressesWithASchemeWwwOrAKnownTopLevelDomain) {
    const struct {
        const char* text;
        QStringList found;
    } cases[] = {
        {"Visita www.ejemplo.com hoy", {"www.ejemplo.com"}},
        {"https://a.example/pago?id=3&x=1 y ftp://b.example",
         {"https://a.example/pago?id=3&x=1", "ftp://b.example"}},
        {"ventas.mx/ofertas saldo.com.ar:8080/x", {"ventas.mx/ofertas", "saldo.com.ar:8080/x"}},
        {"escribe a ana@ventas.mx", {}},  // the host of an e-mail address is not one
        {"xhttp://y.example", {"http://y.example"}},
        {"éa.b.com", {"a.b.com"}},  // the boundary after a letter outside ASCII is the expression's
        {"a.b,c-a.b,c- uno.dos tres.comx 5.com5", {}},
        {"a.com(a.com(a.com", {"a.com(a.com(a.com"}},
    };
    for (const auto& c : cases) EXPECT_EQ(foundTexts(QString::fromUtf8(c.text)), c.found) << c.text;
}

TEST(WebAddressFinder, AWordLongerThanTheLongestSearchedIsNotSearched) {
    const QString address = QStringLiteral("www.ejemplo.com");
    // Slashes fill the word up to exactly the limit and are found as part of the address; one more
    // leaves the whole word unsearched.
    const QString longest = address + QString(pn::kLongestWordSearchedForWebAddresses - address.size(), u'/');
    EXPECT_EQ(foundTexts(longest), QStringList{longest});
    EXPECT_EQ(foundTexts(longest + u'/'), QStringList());
    // The limit counts per word: the space ends the long one, so the address after it is still
    // found.
    EXPECT_EQ(foundTexts(longest + u'/' + u' ' + address), QStringList{address});
}

// The finder skips only the starts where the expression cannot match: what it
// finds is what the expression's own search finds, word by word.
TEST(WebAddressFinder, FindsWhatTheExpressionsOwnSearchFinds) {
    const QRegularExpression expression(QString::fromUtf8(pn::KVUrlDetectorRegexp),
                                        QRegularExpression::CaseInsensitiveOption);
    const QStringList pieces = {"http://", "HTTPS://", "www", "WWW2.", "ftp://", ".com", ".mx",
                                ".co",     ".info",    ".in", "@",     ":80",    "/",    "ejemplo",
                                "a",       "b",        ".",   ",",     "-",      "(",    "é",
                                "_",       "5",        "#",   "?"};
    std::mt19937 random(57);
    for (int n = 0; n < 3000; ++n) {
        QString word;
        // At most 23 pieces of up to 8 characters make 184; a search limit below that would skip
        // words the expression still searches.
        const int length = int(random() % 24);
        for (int i = 0; i < length; ++i) word += pieces[qsizetype(random() % pieces.size())];
        QStringList expected;
        for (const QRegularExpressionMatch& match : expression.globalMatch(word))
            expected << match.captured();
        ASSERT_EQ(foundTexts(word), expected) << word.toStdString();
    }
}

}  // namespace
