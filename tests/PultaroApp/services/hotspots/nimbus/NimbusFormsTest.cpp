/*
 * Pins down, with nothing sent over a network, what the login sends and to whom. The form builders
 * give ordered fields, encodePostParameters turns those into a body or into nothing, and
 * nimbusRequest puts headers and attributes round the body. The password made from the MAC, the
 * shortened forms for logs and the check of a partner's address are tested by themselves. Expected
 * values are mostly literals, so a change in field order, escaping or letter case shows here.
 */
#include <gtest/gtest.h>

#include "PultaroApp/services/hotspots/nimbus/NimbusForms.h"

namespace pn::hotspots {
namespace {

TEST(NimbusFormsTest, TheRegistrationCarriesTheSaltedChallenge) {
    // md5("234150123456789|001122AABBCC|Vr3kQpL8wmZt2hXy"), worked out apart.
    EXPECT_EQ(registrationChallenge(QStringLiteral("234150123456789"), QStringLiteral("001122AABBCC")),
              QStringLiteral("c28bec34f7c7808018298e29ba2db131"));
    // Compared as bytes, so the order mac, imsi, hi counts as much as the values.
    EXPECT_EQ(encodePostParameters(
                  registrationForm(QStringLiteral("234150123456789"), QStringLiteral("001122AABBCC"))),
              QByteArray("mac=001122AABBCC&imsi=234150123456789&hi=c28bec34f7c7808018298e29ba2db131"));
}

TEST(NimbusFormsTest, FormBodies) {
    const struct {
        const char* what;
        FormFields fields;
        // nullopt means no body may be made at all, which is not the same as an empty one: a form
        // with no fields or with an empty value must not be posted.
        std::optional<QByteArray> body;
    } cases[] = {
        {"login in order", loginForm(QStringLiteral("234150123456789"), QStringLiteral("001122AABBCC")),
         QByteArray("UserName=234150123456789&Password=001122AABBCC")},
        {"no fields", {}, std::nullopt},
        {"no password", loginForm(QStringLiteral("234150123456789"), QString()), std::nullopt},
        {"no IMSI", loginForm(QString(), QStringLiteral("001122AABBCC")), std::nullopt},
        // A stored value cannot add fields of its own.
        {"escaped", loginForm(QStringLiteral("1&Password=x"), QStringLiteral("A B")),
         QByteArray("UserName=1%26Password%3Dx&Password=A%20B")},
    };
    for (const auto& c : cases) EXPECT_EQ(encodePostParameters(c.fields), c.body) << c.what;
}

TEST(NimbusFormsTest, RequestsIgnoreCachesAndCarryTheFormAndUserAgent) {
    const NimbusSettings settings;
    const QByteArray body("UserName=1&Password=2");
    const QNetworkRequest login = nimbusRequest(QUrl(QStringLiteral("https://gw.example.net/login")), settings, body);
    EXPECT_EQ(login.header(QNetworkRequest::UserAgentHeader).toByteArray(), QByteArray("Kyra-CM-Phase2"));
    EXPECT_EQ(login.header(QNetworkRequest::ContentTypeHeader).toByteArray(),
              QByteArray("application/x-www-form-urlencoded"));
    // The length is that of the encoded body, here 21 bytes.
    EXPECT_EQ(login.header(QNetworkRequest::ContentLengthHeader).toLongLong(), body.size());
    // A login answered from a cache would say nothing about the gateway the device is at now.
    EXPECT_EQ(login.attribute(QNetworkRequest::CacheLoadControlAttribute).toInt(),
              QNetworkRequest::AlwaysNetwork);
    // Each redirect is the login's to weigh, its body read first.
    EXPECT_EQ(login.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
              QNetworkRequest::ManualRedirectPolicy);
}

TEST(NimbusFormsTest, ThePasswordIsTheMacInUpperCaseWithoutColons) {
    EXPECT_EQ(passwordFromMac(QStringLiteral("00:11:22:aa:bb:cc")), QStringLiteral("001122AABBCC"));
    // A MAC already in the wanted form passes through unchanged, so converting twice does no harm.
    EXPECT_EQ(passwordFromMac(QStringLiteral("001122AABBCC")), QStringLiteral("001122AABBCC"));
}

TEST(NimbusFormsTest, LogsShowNeitherQueriesNorTheWholeImsi) {
    EXPECT_EQ(urlForLog(QUrl(QStringLiteral("https://user:pw@gw.example.net/login?session=1#x"))),
              QStringLiteral("https://gw.example.net/login"));
    // Five leading and two trailing digits stay, the eight between them become one ellipsis
    // character.
    EXPECT_EQ(imsiForLog(QStringLiteral("234150123456789")), QStringLiteral("23415…89"));
}

}  // namespace
}  // namespace pn::hotspots

namespace pn::hotspots {
namespace {

TEST(NimbusFormsTest, OnlyHttpsHostsUnderThePartnersSuffixesGetTheCredentials) {
    // The second suffix has blanks and capitals on purpose: portal.example below matches only if
    // the entries are trimmed and compared without regard to case.
    const QStringList suffixes{QStringLiteral("harbourzone.kyra.co.uk"), QStringLiteral(" Portal.Example ")};
    const struct {
        const char* url;
        bool partner;
    } cases[] = {
        {"https://harbourzone.kyra.co.uk/login", true},
        {"https://login.harbourzone.kyra.co.uk:8443/wispr?x=1", true},
        {"https://LOGIN.Harbourzone.Kyra.co.uk/", true},
        {"https://portal.example/", true},
        {"http://login.harbourzone.kyra.co.uk/", false},         // plain http
        {"https://evilharbourzone.kyra.co.uk/", false},          // not under the suffix
        {"https://harbourzone.kyra.co.uk.evil.example/", false},  // the suffix inside another name
        {"https://kyra.co.uk/", false},
        {"https://192.168.1.1/login", false},
        {"ftp://harbourzone.kyra.co.uk/", false},
        {"https:///login", false},
    };
    // A host matches when it is the suffix itself or ends in a dot and the suffix:
    // login.harbourzone.kyra.co.uk does, evilharbourzone.kyra.co.uk does not.
    for (const auto& c : cases) {
        EXPECT_EQ(isPartnerAddress(QUrl(QString::fromLatin1(c.url)), suffixes), c.partner) << c.url;
    }
    // No list: nothing is the partner's.
    EXPECT_FALSE(isPartnerAddress(QUrl(QStringLiteral("https://harbourzone.kyra.co.uk/")), {}));
}

}  // namespace
}  // namespace pn::hotspots
