// A message's text as page markup: escaped in every zone, line ends as
// breaks, and in "latam" web addresses, e-mail addresses and phone numbers
// as petition links, never one inside another; elsewhere plain web links.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <random>

#include "PultaroApp/foundation/strings/WebAddressFinder.h"
#include "PultaroApp/sms/render/MessageMarkup.h"
#include "PultaroApp/sms/render/PetitionLink.h"
#include "RenderPrinters.h"

namespace {

using pn::sms::PetitionKind;

// The anchor the page holds for a petition: the link's "&" escaped in the attribute.
QString petitionAnchor(PetitionKind kind, const QString& value, const QString& shown) {
    // The expected link comes from petitionLink itself, so the cases built on this helper check
    // where a link goes, what it carries and how it is escaped, not the spelling of the link.
    QString href = pn::sms::petitionLink({kind, value});
    href.replace(QLatin1String("&"), QLatin1String("&amp;"));
    // Both values go in through one arg call. Chained calls would scan the href again, and a
    // percent escape in it such as %2F would be taken for the place marker %2. The shown text is
    // inserted as given, so a caller passes it already escaped.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(href, shown);
}
QString web(const QString& address, const QString& shown) {
    return petitionAnchor(PetitionKind::OpenWebAddress, address, shown);
}
// One string serves as value and as shown text, here and in phone below, which holds only while it
// has no character that markup escapes.
QString email(const QString& address) { return petitionAnchor(PetitionKind::EmailAddress, address, address); }
QString phone(const QString& number) { return petitionAnchor(PetitionKind::PhoneNumber, number, number); }

struct MarkupCase {
    const char* name;
    QString text;
    QString markup;
};

TEST(MessageMarkupTest, EscapingReplacesMarkupCharactersAndLineEnds) {
    // "&lt;" typed by the sender must become "&amp;lt;", so an ampersand is escaped even where it
    // already looks like a reference. A CR LF pair counts as one line end: "a\nb\rc\r\nd" has four
    // line-end characters but gives three breaks.
    const MarkupCase cases[] = {
        {"ampersand", "a & b", "a &amp; b"},
        {"quotes", R"(dijo "hola" y 'adiós')", "dijo &quot;hola&quot; y &#39;adiós&#39;"},
        {"tag", "<b>hola</b>", "&lt;b&gt;hola&lt;/b&gt;"},
        {"character reference typed", "&lt;", "&amp;lt;"},
        {"line ends of each kind", "a\nb\rc\r\nd", "a<br/>b<br/>c<br/>d"},
        {"empty line kept", "a\n\nb", "a<br/><br/>b"},
        {"nothing to escape", "Saldo: 10 pesos", "Saldo: 10 pesos"},
    };
    for (const MarkupCase& c : cases) EXPECT_EQ(pn::sms::escapedMessageText(c.text), c.markup) << c.name;
}

// The text holds nothing to link, so the linking zone, a zone with plain links and a null zone
// must all give the same escaped string.
TEST(MessageMarkupTest, ScriptIsShownAsTextInEveryZone) {
    const QString text = QStringLiteral("<script>alert('x')</script>");
    const QString shown = QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;");
    EXPECT_EQ(pn::sms::messageMarkup(text, QStringLiteral("latam")), shown);
    EXPECT_EQ(pn::sms::messageMarkup(text, QStringLiteral("dax")), shown);
    EXPECT_EQ(pn::sms::messageMarkup(text, QString()), shown);
}

TEST(MessageMarkupTest, LatamLinksWebAddressesEmailAddressesAndNumbers) {
    // Where kinds overlap, the enclosing one takes the whole stretch: digits or an e-mail address
    // inside a web address stay part of that single link, and an e-mail address keeps its own
    // digits and host. A full stop matters only after a number: in "30.600123456" the second
    // number is linked, while "600123456." stays text even at the end of the message.
    const MarkupCase cases[] = {
        {"host without scheme gets http", "Visita www.ejemplo.com.mx hoy",
         "Visita " + web("http://www.ejemplo.com.mx", "www.ejemplo.com.mx") + " hoy"},
        {"bare host with a known domain", "ver ejemplo.com",
         "ver " + web("http://ejemplo.com", "ejemplo.com")},
        {"scheme kept", "https://pagos.ejemplo.com/x",
         web("https://pagos.ejemplo.com/x", "https://pagos.ejemplo.com/x")},
        {"ftp kept", "ftp://archivos.ejemplo.org/a",
         web("ftp://archivos.ejemplo.org/a", "ftp://archivos.ejemplo.org/a")},
        {"e-mail without a web address", "Escribe a ana.perez@correo.mx ya",
         "Escribe a " + email("ana.perez@correo.mx") + " ya"},
        {"number", "Llama al 5512345678", "Llama al " + phone("5512345678")},
        {"international number", "Llama al +5215512345678 ya", "Llama al " + phone("+5215512345678") + " ya"},
        {"number at the very end", "Tu código: 600123456", "Tu código: " + phone("600123456")},
        {"two digits are no number", "Quedan 12 días", "Quedan 12 días"},
        {"number followed by a full stop keeps it as text", "Llama al 600123456. Gracias",
         "Llama al 600123456. Gracias"},
        {"number before a full stop at the end", "Llama al 600123456.", "Llama al 600123456."},
        {"number after a full stop is linked", "Paga 30.600123456 hoy",
         "Paga 30." + phone("600123456") + " hoy"},
        {"number followed by @ belongs to an e-mail address", "600123456@sms.ejemplo.mx",
         email("600123456@sms.ejemplo.mx")},
        {"e-mail inside a web address is not linked twice", "http://www.ejemplo.com/alta?mail=ana@correo.mx",
         web("http://www.ejemplo.com/alta?mail=ana@correo.mx",
             "http://www.ejemplo.com/alta?mail=ana@correo.mx")},
        {"number inside a web address is not linked twice", "www.ejemplo.com/oferta/20261213",
         web("http://www.ejemplo.com/oferta/20261213", "www.ejemplo.com/oferta/20261213")},
        {"host of an e-mail address is not a web address of its own", "ana@ventas.ejemplo.com.mx",
         email("ana@ventas.ejemplo.com.mx")},
        {"web address with a user is one web link", "http://ana@ejemplo.com/x",
         web("http://ana@ejemplo.com/x", "http://ana@ejemplo.com/x")},
        {"number inside an e-mail address is not linked twice", "ana600123@correo.mx",
         email("ana600123@correo.mx")},
        {"all three in one message, line ends kept",
         "Info: www.ejemplo.com\nDudas: ayuda@ejemplo.com\r\nTel 8001234567",
         "Info: " + web("http://www.ejemplo.com", "www.ejemplo.com") +
             "<br/>Dudas: " + email("ayuda@ejemplo.com") + "<br/>Tel " + phone("8001234567")},
        {"the same e-mail address twice, each linked once", "a@ejemplo.mx o a@ejemplo.mx",
         email("a@ejemplo.mx") + " o " + email("a@ejemplo.mx")},
    };
    for (const MarkupCase& c : cases)
        EXPECT_EQ(pn::sms::messageWithPetitionLinks(c.text), c.markup) << c.name;
}

TEST(MessageMarkupTest, LatamLinkTextAndAddressAreEscaped) {
    const MarkupCase cases[] = {
        // The address keeps its "&" in the value; the page shows it escaped.
        {"query with ampersand", "http://x.com/?a=1&b=2",
         web("http://x.com/?a=1&b=2", "http://x.com/?a=1&amp;b=2")},
        // An address in angle brackets or quotes: the brackets are not part of it.
        {"angle brackets around an address", "<www.ejemplo.com>",
         "&lt;" + web("http://www.ejemplo.com", "www.ejemplo.com") + "&gt;"},
        {"markup after an address", "http://x.com/<b>", web("http://x.com/", "http://x.com/") + "&lt;b&gt;"},
        {"tag around a number", "<i>600123456</i>", "&lt;i&gt;" + phone("600123456") + "&lt;/i&gt;"},
    };
    for (const MarkupCase& c : cases)
        EXPECT_EQ(pn::sms::messageWithPetitionLinks(c.text), c.markup) << c.name;
}

TEST(MessageMarkupTest, OtherZonesLinkOnlyWebAddressesPlainly) {
    // Unlike petitionAnchor, this escapes nothing, so a case with "&" in its address has to write
    // "&amp;" in both arguments.
    const auto plain = [](const QString& href, const QString& shown) {
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(href, shown);
    };
    const MarkupCase cases[] = {
        {"host with a path gets http", "Ofertas en ejemplo.com/ofertas ya",
         "Ofertas en " + plain("http://ejemplo.com/ofertas", "ejemplo.com/ofertas") + " ya"},
        {"www gets http", "www.ejemplo.es", plain("http://www.ejemplo.es", "www.ejemplo.es")},
        {"http kept", "http://ejemplo.es/a", plain("http://ejemplo.es/a", "http://ejemplo.es/a")},
        {"https kept", "HTTPS://ejemplo.es/a", plain("HTTPS://ejemplo.es/a", "HTTPS://ejemplo.es/a")},
        {"ftp kept", "ftp://ejemplo.es/a", plain("ftp://ejemplo.es/a", "ftp://ejemplo.es/a")},
        {"ampersand escaped in address and text", "http://ejemplo.es/?a=1&b=2",
         plain("http://ejemplo.es/?a=1&amp;b=2", "http://ejemplo.es/?a=1&amp;b=2")},
        {"markup around an address", "<b>www.ejemplo.es</b>",
         "&lt;b&gt;" + plain("http://www.ejemplo.es", "www.ejemplo.es") + "&lt;/b&gt;"},
        {"no e-mail or number links", "ana@correo.es 600123456", "ana@correo.es 600123456"},
        {"line ends", "a\r\nwww.ejemplo.es\nb",
         "a<br/>" + plain("http://www.ejemplo.es", "www.ejemplo.es") + "<br/>b"},
    };
    for (const MarkupCase& c : cases) EXPECT_EQ(pn::sms::messageWithWebLinks(c.text), c.markup) << c.name;
    // This goes through the choice by zone rather than calling the web-link function directly: in
    // "dax" the number stays text, where "latam" would have linked it.
    EXPECT_EQ(pn::sms::messageMarkup(QStringLiteral("www.ejemplo.es 600123456"), QStringLiteral("dax")),
              plain("http://www.ejemplo.es", "www.ejemplo.es") + " 600123456");
}

TEST(MessageMarkupTest, LongMessagesAreMarkedWhole) {
    QString lines;
    // Each line adds exactly one break and one escaped "<x>", so the two counts of 1000 show that
    // no line was dropped or marked twice.
    for (int i = 0; i < 1000; ++i) lines += QStringLiteral("línea %1 <x>\n").arg(i);
    const QString markup = pn::sms::messageWithPetitionLinks(lines);
    EXPECT_EQ(markup.count(QLatin1String("<br/>")), 1000);
    EXPECT_EQ(markup.count(QLatin1String("&lt;x&gt;")), 1000);
    // The counter runs from 0 to 999; 0 to 99 have one or two digits and stay text, which leaves
    // 100 to 999, or 900 links. The sender's own "<" is escaped, so "<a " counts real anchors
    // alone.
    EXPECT_EQ(markup.count(QLatin1String("<a ")), 900);  // the numbers of three digits and more

    // A long run of letters without a dot or "@" has nothing to link and must come back unchanged
    // from both functions.
    const QString word(5000, u'a');
    EXPECT_EQ(pn::sms::messageWithPetitionLinks(word), word);
    EXPECT_EQ(pn::sms::messageWithWebLinks(word), word);
    // Too long to be a petition: shown as text, not as a link the window would refuse.
    const QString longNumber(pn::sms::kLongestPetitionValue + 1, u'9');
    // The number is one digit over the limit and stays text as a whole; linking just its first
    // digits would give a wrong number to call.
    EXPECT_EQ(pn::sms::messageWithPetitionLinks(longNumber), longNumber);
    // A word too long to be searched for web addresses keeps the one glued to it as text.
    const QString address = QStringLiteral("http://www.ejemplo.com/");
    // The limit applies to each word, not to the message: the glued word exceeds it by the length
    // of the address, yet the same address after a space is a word of its own and is linked.
    const QString glued = QString(pn::kLongestWordSearchedForWebAddresses, u'a') + address;
    EXPECT_EQ(pn::sms::messageWithPetitionLinks(glued + " " + address), glued + " " + web(address, address));
    // The padding brings the word to exactly the limit, which is inclusive: a word of that length
    // is still searched and linked whole. One letter more would make it text.
    const QString longest = address + QString(pn::kLongestWordSearchedForWebAddresses - address.size(), u'b');
    EXPECT_EQ(pn::sms::messageWithPetitionLinks(longest), web(longest, longest));
}

// Messages made of the pieces addresses, numbers and markup are made of, in
// any order: the page shows each as the text it is, and holds no markup but
// breaks and petition links, each of which reads back as a petition.
TEST(MessageMarkupTest, AnyMessageShowsAsItsTextWithOnlyPetitionLinks) {
    const QStringList pieces = {"<",    ">",     "&",         "\"",      "'",       "\r",   "\n",
                                "\r\n", "@",     ".",         "/",       ":",       "?",    "=",
                                "#",    "%",     "www.",      "http://", "ejemplo", ".com", ".mx",
                                "a",    "7",     "600123456", "+52",     " ",       "ñ",    "<a href=\"x\">",
                                "</a>", "&amp;", "<br/>",     "mailto:"};
    const QRegularExpression anchor(QStringLiteral(R"re(<a href="([^"]*)">)re"));
    // The fixed seed and the plain remainders below give the same messages on every run and
    // platform, so a failing round can be repeated; the results of the standard distributions may
    // differ between libraries.
    std::mt19937 random(20261213);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        // Lengths run from 0 to 23 pieces, so the empty message is tried too.
        const int length = int(random() % 24);
        for (int i = 0; i < length; ++i) text += pieces[qsizetype(random() % pieces.size())];
        const QString markup = pn::sms::messageWithPetitionLinks(text);

        QString shown = markup;
        for (const QRegularExpressionMatch& link : anchor.globalMatch(markup)) {
            const QString href = link.captured(1).replace(QLatin1String("&amp;"), QLatin1String("&"));
            EXPECT_TRUE(pn::sms::parsePetitionLink(QUrl(href)).has_value()) << markup.toStdString();
        }
        // The page's own tags go while the sender's are still escaped. A typed "<br/>" is
        // "&lt;br/&gt;" at this point and survives; decoding first would turn it into a line end
        // and the comparison would fail.
        shown.remove(anchor)
            .remove(QStringLiteral("</a>"))
            .replace(QLatin1String("<br/>"), QLatin1String("\n"));
        // With the page's tags gone, a bracket or double quote left here is text that was not
        // escaped or a tag that does not belong. The check has to come before decoding, which
        // brings the typed ones back.
        EXPECT_FALSE(shown.contains(u'<') || shown.contains(u'>') || shown.contains(u'"'))
            << markup.toStdString();
        // "&amp;" is decoded last. A typed "&lt;" stands as "&amp;lt;" and must end as "&lt;";
        // decoding the ampersand first would carry it on to "<".
        shown.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&#39;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        // The pair is replaced before the lone "\r", otherwise "\r\n" would become two line ends
        // where the page shows one break. It works on a copy, since replace changes the string in
        // place.
        EXPECT_EQ(shown,
                  QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n'))
            << markup.toStdString();
    }
}

// A page lays out a text far longer than any message only up to the bound,
// and says so under it; a text up to the bound is shown whole.
TEST(MessageMarkupTest, ATextBeyondTheBoundIsCutWithANotice) {
    using pn::sms::kLongestShownMessage;
    const auto localize = [](const QString& key) { return "<" + key + " %@>"; };
    const QString notice = QStringLiteral("<br/><br/>&lt;sms.message.cut %1&gt;").arg(kLongestShownMessage);
    const QString full(kLongestShownMessage, u'a');
    // The smiley takes two UTF-16 units, and the bound counts units. After bound minus one letters
    // it ends one past the bound, so a cut exactly there would leave half a character; the
    // expected text stops before the pair, one unit short.
    const QString smiley = QStringLiteral("\U0001F600");
    const struct {
        const char* name;
        QString text;
        QString markup;
    } cases[] = {
        {"at the bound", full, full},
        {"one past it", full + u'b', full + notice},
        {"a megabyte more", full + QString(1024 * 1024, u'b'), full + notice},
        {"a surrogate pair across the cut", full.first(kLongestShownMessage - 1) + smiley,
         full.first(kLongestShownMessage - 1) + notice},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pn::sms::shownMessageMarkup(c.text, QStringLiteral("dax"), localize), c.markup) << c.name;
    }
    // A text within the bound gets the same markup as from messageMarkup for its zone, with no
    // notice after it.
    EXPECT_EQ(pn::sms::shownMessageMarkup(QStringLiteral("a <b>"), QStringLiteral("latam"), localize),
              pn::sms::messageMarkup(QStringLiteral("a <b>"), QStringLiteral("latam")));
}

}  // namespace
