// The sign-on page's filling, and which names are sign-on pages.

#include <gtest/gtest.h>

#include <QString>
#include <QUrl>

#include "PultaroApp/services/signon/SignOnPage.h"

namespace {

using namespace pn::signon;

TEST(SignOnPage, EscapesEveryCharacterThatEndsTextOrAnAttributeValue) {
    struct Case {
        const char* raw;
        const char* escaped;
    };
    // The "&amp;" row shows that input is taken as plain text, never as already escaped. It also
    // fixes the order of work: were "&" replaced after "<", the new "&lt;" would turn into
    // "&amp;lt;".
    const Case cases[] = {
        {"plain josé", "plain josé"},
        {"\"><script>alert(1)</script>", "&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"&amp;", "&amp;amp;"},
        {"it's", "it&#39;s"},
        {"' onfocus='x", "&#39; onfocus=&#39;x"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(htmlEscaped(QString::fromUtf8(c.raw)), QString::fromUtf8(c.escaped)) << c.raw;
}

// Three values fill four places, the address going into both %1 and %4. The user value contains
// "%3" itself, which must stay as text: filling the places one after another would put the third
// value into it. The %4 place is in single quotes, where an unescaped apostrophe would end the
// value. In the address, QUrl first encodes the quotes as %22, then escaping turns "&" into
// "&amp;".
TEST(SignOnPage, FillsTheFourPlacesInOrderInOnePass) {
    const QString page = fillSignOnPage(QStringLiteral("<form action=\"%1\"><i value=\"%2\"><i value=\"%3\"><i value='%4'>"),
                                        QUrl(QStringLiteral("https://portal.example/a?x=1&y=\"2\"")),
                                        QStringLiteral("\"><script>%3"), QStringLiteral("p&amp;'"));
    EXPECT_EQ(page, QStringLiteral("<form action=\"https://portal.example/a?x=1&amp;y=%222%22\">"
                                   "<i value=\"&quot;&gt;&lt;script&gt;%3\">"
                                   "<i value=\"p&amp;amp;&#39;\">"
                                   "<i value='https://portal.example/a?x=1&amp;y=%222%22'>"));
}

TEST(SignOnPage, TheZonesTemplateHasItsFourPlacesInsideQuotedValues) {
    const QString pageTemplate = readSignOnTemplate(QStringLiteral(PN_SOURCE_DIR "/operators/latam"));
    ASSERT_FALSE(pageTemplate.isEmpty());
    for (const char* place : {"action=\"%1\"", "value=\"%2\"", "value=\"%3\"", "value=\"%4\""})
        EXPECT_TRUE(pageTemplate.contains(QLatin1String(place))) << place;
    // The filler has values for %1 to %4 only, so a fifth place in the template would be left on
    // the page as it stands.
    EXPECT_FALSE(pageTemplate.contains(QLatin1String("%5")));
    EXPECT_TRUE(readSignOnTemplate(QStringLiteral("/nonexistent")).isEmpty());
}

TEST(SignOnPage, OnlyPnformHtmlNamesAreSignOnPages) {
    struct Case {
        const char* name;
        bool page;
    };
    // Nothing is needed between prefix and ending, so "pnform.html" counts, and case matters, so
    // "PNFORM1.html" does not. The rule is wider than the 17-character names the writer gives.
    const Case cases[] = {
        {"pnformAb12Cd.html", true}, {"pnform.html", true},   {"pnformAb12Cd", false},
        {"pnformAb12Cd.htm", false}, {"xpnform1.html", false}, {"PNFORM1.html", false},
        {"form.html", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isSignOnFileName(QString::fromLatin1(c.name)), c.page) << c.name;
}

}  // namespace
