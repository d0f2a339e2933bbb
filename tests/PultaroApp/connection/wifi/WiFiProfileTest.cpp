// Wi-Fi profiles: the security codes of the exchange file, profile round trips
// through it (awkward SSIDs included) and the files it refuses.

#include <gtest/gtest.h>

#include "PultaroApp/connection/wifi/KVWiFiSecurityModes.h"
#include "PultaroApp/connection/wifi/KVWirelessProfileXML.h"
#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"

namespace {

// The name is taken as bytes because an SSID need not be text. A plain literal converts up to its
// first NUL, so names holding a NUL are passed as a QByteArray with an explicit length. Leaving
// the password out gives no passphrase at all, which differs from an empty one when profiles are
// compared.
KVWirelessProfile profile(QByteArray ssid, int mode, std::optional<QString> password = {}, bool hidden = false) {
    KVWirelessProfile p;
    p.ssid = std::move(ssid);
    p.securityMode = mode;
    p.passphrase = std::move(password);
    p.hidden = hidden;
    return p;
}

// A failed export is recorded without stopping here. The reader then gets empty text, which it
// refuses, so the caller's ASSERT on the profile ends the test.
KVWiFiProfileRead roundTrip(const KVWirelessProfile& p) {
    const KVWiFiXMLText file = wirelessProfileExchangeFile(p, QStringLiteral("gb"));
    EXPECT_TRUE(file.text) << file.error.toStdString();
    return wirelessProfileFromExchangeFile(file.text.value_or(QString()).toUtf8());
}

QByteArray fileWith(const std::string& profileBody) {
    return QByteArray::fromStdString("<?xml version=\"1.0\"?><kova country=\"GB\"><wifi-connection readonly=\"0\">"
                                     "<profile>" + profileBody + "</profile></wifi-connection></kova>");
}

// The exchange file holds passwords in encoded form, so XML written by hand has to encode them as
// the exporter would. Plain text in that place may be refused as undecodable, as the %%% case
// below shows.
std::string encoded(const char* password) { return pn::ObfuscatedPassword::defaultEncode(password); }

}  // namespace

// The first table is checked in both directions, the second on import alone, because several code
// pairs can lead to one mode. For example 3/0 reads as mode 0, yet mode 0 is written as 1/0.
TEST(WiFiSecurityModes, ExchangeCodesBothWays) {
    struct Case {
        int mode;
        // Empty for a mode that the exchange file cannot express; such a mode has no way back to
        // test either.
        std::optional<KVWiFiExchangeCodes> codes;
    };
    const Case cases[] = {
        {0, KVWiFiExchangeCodes{1, 0}}, {1, KVWiFiExchangeCodes{0, 0}}, {2, KVWiFiExchangeCodes{6, 4}},
        {3, KVWiFiExchangeCodes{6, 7}}, {4, std::nullopt},              {5, std::nullopt},
        {6, std::nullopt},              {7, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exchangeCodesForSecurityMode(c.mode), c.codes) << "mode " << c.mode;
        if (c.codes) {
            EXPECT_EQ(securityModeForExchangeCodes(*c.codes), c.mode) << "mode " << c.mode;
        }
    }
    struct Import {
        KVWiFiExchangeCodes codes;
        std::optional<int> mode;
    };
    // Pairs the exporter does not write. Authentication 4 gives mode 2 with encryption 0 as well
    // as 6, and authentication 7 gives mode 3 with encryption 1 as well as 6. Encryption 6 with
    // authentication 5 or -1 must yield no mode rather than a nearby guess.
    const Import imports[] = {
        {{3, 0}, 0}, {{0, 4}, 2}, {{1, 7}, 3}, {{6, 5}, std::nullopt}, {{6, -1}, std::nullopt},
    };
    for (const Import& i : imports)
        EXPECT_EQ(securityModeForExchangeCodes(i.codes), i.mode)
            << i.codes.encryption << "/" << i.codes.authentication;
}

// Modes 0 and 6 answer with a dotted text key, mode 3 with finished text. A number outside the
// known modes, such as 9, gives an empty string.
TEST(WiFiSecurityModes, DisplayTexts) {
    EXPECT_EQ(securityModeAsString(0), "window.edit.wifi.profile.security.open");
    EXPECT_EQ(securityModeAsString(3), "WPA2 Personal");
    EXPECT_EQ(securityModeAsString(6), "window.edit.wifi.profile.security.wpa.enterprise");
    EXPECT_EQ(securityModeAsString(9), "");
}

TEST(WirelessProfile, KeysAndKinds) {
    // The key joins mode and name, so the same name under another mode is another key. Case counts
    // as well, since SSIDs differing in case are different networks.
    EXPECT_EQ(profile("Home", 3).externalKey(), "3:Home");
    EXPECT_NE(profile("home", 3).externalKey(), profile("Home", 3).externalKey());
    // The byte ff cannot occur in UTF-8, so the key falls back to 0x and the hex digits of the
    // whole name.
    EXPECT_EQ(profile(QByteArray("\xff\x01", 2), 0).externalKey(), "0:0xff01");
    EXPECT_TRUE(profile("x", 5).isEnterprise());
    EXPECT_FALSE(profile("x", 5).hasSimplePassword());
    EXPECT_FALSE(profile("x", 0).hasSimplePassword());
    EXPECT_TRUE(profile("x", 1).hasSimplePassword());

    // An open network has no use for a passphrase, so copying drops the stray one while the hidden
    // flag survives.
    KVWirelessProfile open = profile("Cafe", 0, QStringLiteral("stray"), true);
    const KVWirelessProfile copy = KVWirelessProfile::profileFromOtherProfile(open);
    EXPECT_EQ(copy.passphrase, std::nullopt);
    EXPECT_TRUE(copy.hidden);
    KVWirelessProfile enterprise = profile("Corp", 6);
    enterprise.hasUser8021XProfile = true;
    EXPECT_TRUE(KVWirelessProfile::profileFromOtherProfile(enterprise).hasUser8021XProfile);
}

// Covers modes 0 to 3, the ones with exchange codes. The comparison is on whole profiles, so a
// lost flag or an empty passphrase in place of none fails as well.
TEST(WirelessProfileXML, RoundTripsEveryExportableProfile) {
    // The awkward names each guard a step: markup characters need escaping on the way out, a name
    // of three spaces would vanish if the reader trimmed text, 32 bytes is the longest SSID
    // allowed, and the accented name has more bytes than characters.
    const KVWirelessProfile cases[] = {
        profile("Home", 3, QStringLiteral("s3cret pass")),
        profile("Office", 2, QStringLiteral("wpa-key")),
        profile("Old", 1, QStringLiteral("abcde")),
        profile("Cafe", 0),
        profile("Hidden", 3, QStringLiteral("p"), true),
        profile("Tom & Jerry's <\"net\">", 3, QStringLiteral("a&b<c>\"'")),
        profile("   ", 0),
        profile(QByteArray(32, 'x'), 3, QStringLiteral("x")),
        profile("Caf\xc3\xa9 \xe2\x98\x95", 2, QStringLiteral("p\xc3\xa4ss")),
    };
    for (const KVWirelessProfile& p : cases) {
        const KVWiFiProfileRead read = roundTrip(p);
        // ASSERT rather than EXPECT, because the next line dereferences the optional. The first
        // refused profile therefore ends the test and later cases do not run.
        ASSERT_TRUE(read.profile) << p.ssid.toStdString() << ": " << read.error.toStdString();
        EXPECT_EQ(*read.profile, p) << p.ssid.toStdString();
    }
}

// Compares the text exactly, so element order, line breaks and the elements written without
// content are all part of the format. A change to any of them has to be made here too.
TEST(WirelessProfileXML, WritesTheExchangeElement) {
    const KVWiFiXMLText xml = wirelessProfileToXML(profile("A<B", 0));
    ASSERT_TRUE(xml.text);
    // The name appears twice, escaped both times. Open security becomes encryption 1 and
    // authentication 0, and the password element stays although there is nothing to put in it.
    const QString expected = QStringLiteral(
        "<wifi-connection readonly=\"0\">\n<name>A&lt;B</name>\n<profile>\n<ssid>A&lt;B</ssid>\n"
        "<encryption>1</encryption>\n<authentication>0</authentication>\n<network-password></network-password>\n"
        "<hidden>0</hidden>\n<auth-802-1x>\n<type>0</type>\n<user></user>\n<password></password>\n"
        "</auth-802-1x>\n<mac>0.0.0.0.0.0</mac>\n</profile>\n</wifi-connection>\n");
    EXPECT_EQ(*xml.text, expected);
    const KVWiFiXMLText file = wirelessProfileExchangeFile(profile("A", 0), QStringLiteral("gb"));
    ASSERT_TRUE(file.text);
    // The country is passed in lower case and must come out in upper case.
    EXPECT_TRUE(file.text->startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kova country=\"GB\">\n"));
}

TEST(WirelessProfileXML, RefusesWhatItCannotWriteExactly) {
    // The explicit lengths matter for the last case: without the 5, the name would end at the NUL
    // and become the valid name "nul". The 33-byte name is one over the limit that the round trip
    // test reaches.
    const KVWirelessProfile refused[] = {
        profile("Corp", 4), profile("Corp", 5), profile("Corp", 6),
        profile("", 0),                                   // no name
        profile(QByteArray(33, 'x'), 0),                  // too long
        profile(QByteArray("bad\xff\xfe", 5), 0),         // not UTF-8
        profile(QByteArray("tab\there", 8), 0),           // control character
        profile(QByteArray("line\r\n", 6), 0),            // XML would change the line end
        profile(QByteArray("nul\0x", 5), 0),
    };
    for (const KVWirelessProfile& p : refused) {
        const KVWiFiXMLText xml = wirelessProfileToXML(p);
        // The name is printed as hex because several of these cannot be shown as text.
        EXPECT_FALSE(xml.text) << p.ssid.toHex().toStdString();
        EXPECT_FALSE(xml.error.isEmpty());
        // The complete file has to fail along with its inner element, or an export could leave a
        // file with no profile in it.
        EXPECT_FALSE(wirelessProfileExchangeFile(p, QStringLiteral("gb")).text);
    }
}

TEST(WirelessProfileXML, ImportAppliesTheHiddenFlag) {
    const KVWiFiProfileRead read = wirelessProfileFromExchangeFile(
        fileWith("<ssid>Secret</ssid><encryption>6</encryption><authentication>7</authentication>"
                 "<network-password>" + encoded("pw") + "</network-password><hidden>1</hidden>"));
    ASSERT_TRUE(read.profile) << read.error.toStdString();
    EXPECT_TRUE(read.profile->hidden);
    EXPECT_EQ(read.profile->passphrase, QStringLiteral("pw"));
}

TEST(WirelessProfileXML, RefusesBadFilesWithAReason) {
    // Codes 6/7 select mode 3, which needs a password. The cases built on this without a password,
    // or with an undecodable one, are refused for that reason.
    const std::string wpa = "<encryption>6</encryption><authentication>7</authentication>";
    // Sizes sit just past their limits: 33 bytes of name against 32, and one byte more than the
    // file limit. Repeated elements are refused instead of the first or last one winning.
    const std::pair<const char*, QByteArray> cases[] = {
        {"malformed", QByteArray("<kova><wifi-connection><profile><ssid>x</ssid>")},
        {"empty", QByteArray()},
        {"another root", QByteArray("<favorites><wifi-connection/></favorites>")},
        {"two profiles", QByteArray("<kova><wifi-connection><profile/></wifi-connection>"
                                    "<wifi-connection><profile/></wifi-connection></kova>")},
        {"no profile element", QByteArray("<kova><wifi-connection/></kova>")},
        {"unknown mode", fileWith("<ssid>x</ssid><encryption>6</encryption><authentication>5</authentication>"
                                  "<network-password>" + encoded("pw") + "</network-password>")},
        {"codes not numbers", fileWith("<ssid>x</ssid><encryption>six</encryption><authentication>7"
                                       "</authentication>")},
        {"no ssid", fileWith(wpa + "<network-password>" + encoded("pw") + "</network-password>")},
        {"empty ssid", fileWith("<ssid></ssid>" + wpa + "<network-password>" + encoded("pw") +
                                "</network-password>")},
        {"ssid too long", fileWith("<ssid>" + std::string(33, 'x') + "</ssid><encryption>1</encryption>"
                                   "<authentication>0</authentication>")},
        {"two ssids", fileWith("<ssid>a</ssid><ssid>b</ssid><encryption>1</encryption>"
                               "<authentication>0</authentication>")},
        {"WPA without password", fileWith("<ssid>x</ssid>" + wpa)},
        {"undecodable password", fileWith("<ssid>x</ssid>" + wpa + "<network-password>%%%</network-password>")},
        {"hidden flag 2", fileWith("<ssid>x</ssid><encryption>1</encryption><authentication>0</authentication>"
                                   "<hidden>2</hidden>")},
        {"too large", QByteArray(kMaxWiFiExchangeFileSize + 1, ' ')},
    };
    for (const auto& [name, content] : cases) {
        const KVWiFiProfileRead read = wirelessProfileFromExchangeFile(content);
        EXPECT_FALSE(read.profile) << name;
        EXPECT_FALSE(read.error.isEmpty()) << name;
    }
}

// An exchange file comes from anyone: the bounded reader refuses what could
// blow up or reach outside, and the error says why.
TEST(WirelessProfileXML, RefusesHostileFilesWithTheReadersReason) {
    // Has no XML declaration, unlike fileWith. A declaration must come first in a document, so a
    // DOCTYPE could not be put in front of fileWith's result.
    const auto profileIn = [](const char* body) {
        return "<kova><wifi-connection><profile>" + QByteArray(body) + "</profile></wifi-connection></kova>";
    };
    // The root counts as the first level, hence depth - 1 inner elements: nested(3) is kova with
    // two d elements inside. Passing the limit plus one is thus exactly one level too deep.
    const auto nested = [](int depth) {
        return "<kova>" + QByteArray("<d>").repeated(depth - 1) + QByteArray("</d>").repeated(depth - 1) + "</kova>";
    };
    // The reason is a fragment of the expected error, so a file refused for some other cause still
    // fails. Both entity cases expect the document type to be named: the second would expand to a
    // mere 8 times 8, or 64 characters, so size plays no part. The oversized file is well formed
    // apart from its length, as trailing blanks are allowed after the root.
    const struct {
        const char* name;
        QByteArray content;
        const char* reason;
    } cases[] = {
        {"external entity",
         "<!DOCTYPE kova [<!ENTITY f SYSTEM \"file:///etc/passwd\">]>" + profileIn("<ssid>&f;</ssid>"),
         "document type"},
        {"expanding entities",
         "<!DOCTYPE kova [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>" +
             profileIn("<ssid>&b;</ssid>"),
         "document type"},
        {"oversized", fileWith("<ssid>x</ssid>") + QByteArray(kMaxWiFiExchangeFileSize, ' '), "larger than"},
        {"too deep", nested(kWiFiExchangeFileLimits.depth + 1), "deeper than"},
    };
    for (const auto& c : cases) {
        const KVWiFiProfileRead read = wirelessProfileFromExchangeFile(c.content);
        EXPECT_FALSE(read.profile) << c.name;
        EXPECT_TRUE(read.error.contains(QLatin1String(c.reason))) << c.name << ": " << read.error.toStdString();
    }
}

// An empty password element on an open network must read as no passphrase, not as an empty one, or
// the profile would differ from the one exported. The WEP file has no hidden element, and a
// missing flag counts as visible.
TEST(WirelessProfileXML, ImportsOpenAndWEPAsTheOldFilesHaveThem) {
    const KVWiFiProfileRead open = wirelessProfileFromExchangeFile(
        fileWith("<ssid>Cafe</ssid><encryption>1</encryption><authentication>0</authentication>"
                 "<network-password></network-password>"));
    ASSERT_TRUE(open.profile) << open.error.toStdString();
    EXPECT_EQ(open.profile->securityMode, 0);
    EXPECT_EQ(open.profile->passphrase, std::nullopt);
    const KVWiFiProfileRead wep = wirelessProfileFromExchangeFile(
        fileWith("<ssid>Old</ssid><encryption>0</encryption><authentication>0</authentication>"
                 "<network-password>" + encoded("abcde") + "</network-password>"));
    ASSERT_TRUE(wep.profile) << wep.error.toStdString();
    EXPECT_EQ(wep.profile->securityMode, 1);
    EXPECT_FALSE(wep.profile->hidden);
}
