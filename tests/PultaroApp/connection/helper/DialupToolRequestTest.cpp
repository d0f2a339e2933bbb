// The helper tool's dial-up request as the application makes it from a
// profile: only the tool's keys in the tool's types (the tool's own validator
// judges it), the password in clear, the modem script by name, and what is
// refused before the tool is ever run.

#include <gtest/gtest.h>

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <set>

#include "PultaroApp/connection/helper/DialupToolRequest.h"
#include "PultaroApp/foundation/codecs/Base64.h"
#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"
#include "PultaroApp/regional/profiles/KVSubProfilev2.h"
#include "vantrel/RequestValidator.h"

namespace {

using pn::makeDialupToolRequest;

// The clear password goes into the profile, which stores it encoded, and must come out of the
// request unchanged. The log test searches for this same text, so both directions are checked
// against one value.
const QString kPassword = QStringLiteral("pa55-w0rd!");
// A full path on purpose: the request must carry only its last part, "PNGPRS", which the script
// checks below compare with.
const QString kScriptPath = QStringLiteral(PN_SOURCE_DIR "/operators/latam/modem-scripts/PNGPRS");

// A connection request as the network manager hands it to the modem: the
// sub-profile's dictionary (password encoded) and the manager's own keys.
QVariantMap connectionRequest(const std::function<void(KVSubProfileFields&)>& change = {}) {
    // These fields describe a profile that the tool accepts as it stands: fixed DNS, one web proxy
    // with its port, and a bypass list. A case therefore needs to change only the field it is
    // about, and a refusal can be put down to that change.
    KVSubProfileFields f;
    f.apn = QStringLiteral("internet.operator.example");
    f.login = QStringLiteral("web");
    f.password = kPassword;
    f.useDNS = true;
    f.primaryDNS = QStringLiteral("10.0.0.1");
    f.searchDomains = QStringLiteral("corp.example");
    f.useProxy = true;
    f.httpProxyAddress = QStringLiteral("proxy.example");
    f.httpProxyPort = 3128;
    f.useBypassLocalAddresses = true;
    f.bypassLocalAddresses = QStringLiteral("localhost;*.local");
    f.askPassword = false;
    // An empty function tests false, so the default argument leaves the profile as it is. The
    // change runs before setFields, so an altered password goes through the same encoding as the
    // usual one.
    if (change) change(f);
    KVSubProfilev2 sub;
    sub.setFields(f);
    QVariantMap request = sub.asDictionary();
    // The manager's keys are added after the dictionary is made, and insert replaces a value
    // already held under the same key.
    request.insert(QStringLiteral("modemScript"), QStringLiteral("PNGPRS"));
    request.insert(QStringLiteral("originalModemScript"), kScriptPath);
    request.insert(QStringLiteral("signal"), QStringLiteral("4"));
    request.insert(QStringLiteral("technology"), QStringLiteral("WWAN"));
    // A null object pointer has no plist form. Together with signal, technology and imsi it stands
    // for the entries that must be dropped rather than converted.
    request.insert(QStringLiteral("device"), QVariant::fromValue(static_cast<QObject*>(nullptr)));
    request.insert(QStringLiteral("imsi"), QStringLiteral("214070000000001"));
    request.insert(QStringLiteral("name"), QStringLiteral("Operator internet"));
    return request;
}

// Gives "(none)" both for an absent key and for a value that is not text, so a wrong type fails
// the comparison instead of dereferencing a null pointer. An empty text stays "", which keeps "no
// password" apart from "password key absent".
std::string textAt(const plist::Dictionary& request, const char* key) {
    const auto found = request.find(key);
    return found != request.end() && found->second.isString() ? *found->second.asString() : "(none)";
}

TEST(DialupToolRequest, HoldsEveryKeyOfTheToolAndPassesItsValidator) {
    const pn::DialupToolRequest made = makeDialupToolRequest(connectionRequest(), QStringLiteral("lo"));
    // Stops here on a refusal, because at() further down would throw on a missing key. The refused
    // key is printed to show what was objected to.
    ASSERT_TRUE(made) << made.refusedKey.toStdString();
    // The validator asks this function whether a port exists. Answering yes only for "lo" keeps
    // the result independent of the network devices of the machine that runs the test.
    const vantrel::RequestCheck check =
        vantrel::VantrelValidateRequest(made.request, [](const std::string& port) { return port == "lo"; });
    EXPECT_TRUE(check) << vantrel::RequestFaultText(check.fault) << " " << check.key;

    // Comparing whole sets catches a missing key as well as one too many: a leaked "imsi" or
    // "signal" would fail just as a lost "gopherProxyPort" would.
    std::set<std::string> keys;
    for (const auto& entry : made.request) keys.insert(entry.first);
    const std::set<std::string> toolKeys{"originalModemScript",
                                         "modemScript",
                                         "bsdPort",
                                         "primaryDNS",
                                         "secondaryDNS",
                                         "automaticDNS",
                                         "searchDomains",
                                         "name",
                                         "login",
                                         "password",
                                         "longAPN",
                                         "useProxy",
                                         "useSameProxyConfiguration",
                                         "useFTPPassiveMode",
                                         "useBypassLocalAddresses",
                                         "bypassLocalAddresses",
                                         "forcePrimary",
                                         "httpProxyAddress",
                                         "httpProxyPort",
                                         "httpsProxyAddress",
                                         "httpsProxyPort",
                                         "ftpProxyAddress",
                                         "ftpProxyPort",
                                         "socksProxyAddress",
                                         "socksProxyPort",
                                         "rtspProxyAddress",
                                         "rtspProxyPort",
                                         "gopherProxyAddress",
                                         "gopherProxyPort"};
    EXPECT_EQ(keys, toolKeys);

    // The port comes from the second argument; the connection request has no say in it.
    EXPECT_EQ(textAt(made.request, "bsdPort"), "lo");
    EXPECT_EQ(made.request.at("forcePrimary"), plist::Value(true));
    // The sense is turned round between profile and tool: useDNS = true means the profile names
    // its own servers, so automaticDNS is false.
    EXPECT_EQ(made.request.at("automaticDNS"), plist::Value(false));
    EXPECT_EQ(made.request.at("httpProxyPort"), plist::Value(3128));
    EXPECT_EQ(textAt(made.request, "name"), "Operator internet");
}

// Profiles whose fields the tool ignores (proxies switched off, the other
// protocols when all take the web proxy, server addresses with automatic
// DNS) or reads as it always does (an address inet_aton takes) are dialled.
TEST(DialupToolRequest, ProfilesTheToolCarriesOutPassItsValidator) {
    struct Case {
        const char* name;
        std::function<void(KVSubProfileFields&)> change;
    };
    // The last two rows rest on how inet_aton reads text: it accepts blanks after the address, and
    // in a short form the last number fills the remaining bytes, so "10.1" is 10.0.0.1. Both rows
    // keep useDNS on, so these addresses really are judged.
    const Case cases[] = {
        {"proxy host without a port, proxies off",
         [](KVSubProfileFields& f) {
             // The host "proxy.example" from the base profile stays set while its port drops to 0,
             // a pair that matters only while proxies are in use.
             f.useProxy = false;
             f.httpProxyPort = 0;
         }},
        {"proxy hosts with port 0, proxies off",
         [](KVSubProfileFields& f) {
             // The web proxy keeps its port 3128 here; it is the FTP and SOCKS hosts that have
             // none of their own.
             f.useProxy = false;
             f.ftpProxyAddress = QStringLiteral("ftp-proxy.example");
             f.socksProxyAddress = QStringLiteral("socks.example");
         }},
        {"other protocols without ports, all take the web proxy",
         [](KVSubProfileFields& f) {
             // Proxies stay on in this row, so the missing HTTPS and gopher ports are acceptable
             // only because the web proxy and its port 3128 serve those protocols too.
             f.sameProxyConfiguration = true;
             f.httpsProxyAddress = QStringLiteral("secure-proxy.example");
             f.gopherProxyAddress = QStringLiteral("gopher.example");
         }},
        {"server names with automatic DNS",
         [](KVSubProfileFields& f) {
             // Neither value is an address: the first is a host name, the second has five parts.
             // With useDNS off they must not cause a refusal.
             f.useDNS = false;
             f.primaryDNS = QStringLiteral("dns.operator.example");
             f.secondaryDNS = QStringLiteral("10.0.0.1.5");
         }},
        {"address with a trailing blank",
         [](KVSubProfileFields& f) { f.primaryDNS = QStringLiteral("10.0.0.1 "); }},
        {"address in a short form", [](KVSubProfileFields& f) { f.secondaryDNS = QStringLiteral("10.1"); }},
    };
    // Each profile has to pass twice, first the application's own checks and then the tool's
    // validator on the very same request. This shows that the application neither refuses nor lets
    // through something the tool would see differently.
    for (const Case& c : cases) {
        const pn::DialupToolRequest made =
            makeDialupToolRequest(connectionRequest(c.change), QStringLiteral("lo"));
        ASSERT_TRUE(made) << c.name << ": " << made.refusedKey.toStdString();
        const vantrel::RequestCheck check = vantrel::VantrelValidateRequest(
            made.request, [](const std::string& port) { return port == "lo"; });
        EXPECT_TRUE(check) << c.name << ": " << vantrel::RequestFaultText(check.fault) << " " << check.key;
    }
}

TEST(DialupToolRequest, CarriesThePasswordInClearAndTheScriptByName) {
    struct Case {
        const char* name;
        std::function<void(QVariantMap&)> change;
        // Without a value the stored password is decoded and used; with one, the typed text takes
        // its place.
        std::optional<QString> typed;
        std::string password;  // "(none)" when the key must be absent
        std::string originalScript;
    };
    // Makes a change that overwrites one key. Key and value are captured by copy because the
    // returned function outlives this call; the key is only a pointer, so it must be a string
    // literal, as it is in the rows below.
    auto set = [](const char* key, QVariant value) {
        return [key, value](QVariantMap& request) { request.insert(QString::fromLatin1(key), value); };
    };
    // In the "typed password" row the profile still holds "pa55-w0rd!", which shows that the typed
    // one wins. The last row puts letters, digits, an underscore, a hyphen and a dot into one
    // script name, and only the part after the last slash may remain.
    const Case cases[] = {
        {"stored password", [](QVariantMap&) {}, std::nullopt, "pa55-w0rd!", "PNGPRS"},
        {"typed password", [](QVariantMap&) {}, QStringLiteral("typed-pass"), "typed-pass", "PNGPRS"},
        {"no password", set("password", QStringLiteral("")), std::nullopt, "", "PNGPRS"},
        {"password key absent", [](QVariantMap& r) { r.remove(QStringLiteral("password")); }, std::nullopt,
         "(none)", "PNGPRS"},
        {"script given by name", set("originalModemScript", QStringLiteral("PNGPRS")), std::nullopt,
         "pa55-w0rd!", "PNGPRS"},
        {"script name with every allowed sign",
         set("originalModemScript", QStringLiteral("/opt/scripts/Datacard_3G-v1.2")), std::nullopt,
         "pa55-w0rd!", "Datacard_3G-v1.2"},
    };
    for (const Case& c : cases) {
        // These changes are made on the finished dictionary, after encoding, so whatever a row
        // puts under "password" is taken as the stored form.
        QVariantMap request = connectionRequest();
        c.change(request);
        const pn::DialupToolRequest made = makeDialupToolRequest(request, QStringLiteral("lo"), c.typed);
        ASSERT_TRUE(made) << c.name << ": " << made.refusedKey.toStdString();
        EXPECT_EQ(textAt(made.request, "password"), c.password) << c.name;
        EXPECT_EQ(textAt(made.request, "originalModemScript"), c.originalScript) << c.name;
        // The installed name is a separate key and must stay the same whichever source script is
        // given.
        EXPECT_EQ(textAt(made.request, "modemScript"), "PNGPRS") << c.name;
    }
}

TEST(DialupToolRequest, RefusesWhatTheToolMustNotBeAskedAndSaysWhichKey) {
    // A stored form that decodes to bytes that are not text.
    const std::vector<std::uint8_t> notText{0xC3, 0x28};
    // The bytes are packed as a stored password is, XOR with the key and then Base64. Unpacking
    // them therefore succeeds, and only the step from bytes to text can fail.
    const QString undecodable =
        QString::fromStdString(pn::EncodeBase64(pn::xorWithKey(notText, pn::PNDefaultPassword)));
    struct Case {
        const char* name;
        const char* key;
        QVariant value;  // invalid: the key is removed
        const char* refusedKey;
    };
    // The script rows reach the same refusal by different ways: no name after the last slash, a
    // forbidden sign, a leading dot, excess length, a wrong type or no key at all. The last rows
    // show that values are not converted: the text "3128" is no port and the text "YES" is no
    // flag.
    const Case cases[] = {
        {"script path empty", "originalModemScript", QStringLiteral(""), "originalModemScript"},
        {"script path ends in a folder", "originalModemScript", QStringLiteral("/opt/scripts/"),
         "originalModemScript"},
        {"script name with a blank", "originalModemScript", QStringLiteral("/opt/My Script"),
         "originalModemScript"},
        {"hidden script", "originalModemScript", QStringLiteral("/opt/.PNGPRS"), "originalModemScript"},
        {"parent folder as script", "originalModemScript", QStringLiteral("/opt/.."), "originalModemScript"},
        {"script name too long", "originalModemScript", QString(65, u'a'), "originalModemScript"},
        {"script name not ASCII", "originalModemScript", QStringLiteral("/opt/m\u00f3dem"),
         "originalModemScript"},
        {"script path not text", "originalModemScript", QVariant(7), "originalModemScript"},
        {"script missing", "originalModemScript", QVariant(), "originalModemScript"},
        {"installed name is a path", "modemScript", QStringLiteral("../PNGPRS"), "modemScript"},
        {"installed name missing", "modemScript", QVariant(), "modemScript"},
        {"stored password does not decode", "password", undecodable, "password"},
        {"password not text", "password", QVariant(1234), "password"},
        {"port as text", "httpProxyPort", QStringLiteral("3128"), "httpProxyPort"},
        {"flag as text", "useProxy", QStringLiteral("YES"), "useProxy"},
        {"address as a number", "ftpProxyAddress", QVariant(10), "ftpProxyAddress"},
    };
    for (const Case& c : cases) {
        QVariantMap request = connectionRequest();
        // An invalid variant stands for a missing key. Inserting it would leave the key in the map
        // with an empty value, which is a different case.
        if (c.value.isValid()) {
            request.insert(QString::fromLatin1(c.key), c.value);
        } else {
            request.remove(QString::fromLatin1(c.key));
        }
        const pn::DialupToolRequest made = makeDialupToolRequest(request, QStringLiteral("lo"));
        EXPECT_FALSE(made) << c.name;
        EXPECT_EQ(made.refusedKey.toStdString(), c.refusedKey) << c.name;
        // A refusal must leave no half-filled request behind that a caller could still hand to the
        // tool.
        EXPECT_TRUE(made.request.empty()) << c.name;
    }
}

// Values that would add a chat step, a daemon option or a second AT command
// are refused before the tool runs, whether typed or stored; what is safe
// but unusual passes.
TEST(DialupToolRequest, RefusesValuesThatWouldBreakOutOfTheScriptOrTheOptions) {
    struct Case {
        const char* name;
        std::function<void(KVSubProfileFields&)> change;
        std::optional<QString> typedPassword;
        const char* refusedKey;  // "" when it must pass
    };
    // Rows that change DNS servers rely on the base profile having useDNS on. That is why
    // "dns.operator.example" is refused here, while the row that turns useDNS off may hold "not an
    // address" and pass.
    const Case cases[] = {
        {"apn with a quote", [](auto& f) { f.apn = QStringLiteral("internet\";AT+CFUN=0"); }, {}, "longAPN"},
        {"apn with a line break", [](auto& f) { f.apn = QStringLiteral("internet\nABORT"); }, {}, "longAPN"},
        {"apn with a blank", [](auto& f) { f.apn = QStringLiteral("my apn"); }, {}, "longAPN"},
        {"apn too long", [](auto& f) { f.apn = QString(101, u'a'); }, {}, "longAPN"},
        {"login with a quote", [](auto& f) { f.login = QStringLiteral("web\" noauth"); }, {}, "login"},
        {"login with a line break", [](auto& f) { f.login = QStringLiteral("web\nplugin x.so"); }, {}, "login"},
        {"stored password with a line break", [](auto& f) { f.password = QStringLiteral("pw\ndebug"); }, {},
         "password"},
        {"typed password with a quote", {}, QStringLiteral("pw\" x"), "password"},
        {"typed password too long", {}, QString(256, u'p'), "password"},
        {"primary DNS a name", [](auto& f) { f.primaryDNS = QStringLiteral("dns.operator.example"); }, {},
         "primaryDNS"},
        {"secondary DNS with a command", [](auto& f) { f.secondaryDNS = QStringLiteral("10.0.0.2;reboot"); }, {},
         "secondaryDNS"},
        {"search domain with a blank", [](auto& f) { f.searchDomains = QStringLiteral("corp.example,a b"); }, {},
         "searchDomains"},
        {"bad DNS text with automatic DNS", [](auto& f) {
             f.useDNS = false;
             f.primaryDNS = QStringLiteral("not an address");
         }, {}, ""},
        {"empty apn", [](auto& f) { f.apn = QString(); }, {}, ""},
        {"password with blanks and symbols", [](auto& f) { f.password = QStringLiteral("p a$$ w\u00f6rd;#"); },
         {}, ""},
        {"empty piece between search domains", [](auto& f) { f.searchDomains = QStringLiteral("a.example,,b"); },
         {}, ""},
    };
    for (const Case& c : cases) {
        // The stored password reaches this call encoded, so its line break can be noticed only
        // after decoding. A row without a change passes an empty function and keeps the base
        // profile, which leaves the typed password as the only thing to refuse.
        const pn::DialupToolRequest made =
            makeDialupToolRequest(connectionRequest(c.change), QStringLiteral("lo"), c.typedPassword);
        // One comparison serves both outcomes, since an accepted request has an empty refusedKey.
        EXPECT_EQ(made.refusedKey.toStdString(), c.refusedKey) << c.name;
        // The right side is true when a refusal is expected, because then the first character is
        // not the terminator. The request must be empty in just those rows and filled in the
        // others.
        EXPECT_EQ(made.request.empty(), *c.refusedKey != '\0') << c.name;
    }
}

TEST(DialupToolRequest, ItsLogTextNeverHoldsThePassword) {
    const pn::DialupToolRequest made = makeDialupToolRequest(connectionRequest(), QStringLiteral("lo"));
    ASSERT_TRUE(made);
    const QString text = pn::dialupToolRequestLogText(made.request);
    // The request itself holds the password in clear, so it is the log function that has to hide
    // it.
    EXPECT_FALSE(text.contains(kPassword));
    // The entry is masked rather than left out, so a log still shows that a password was part of
    // the request. Other texts appear in quotes and flags as YES.
    EXPECT_TRUE(text.contains(QStringLiteral("password = ****")));
    EXPECT_TRUE(text.contains(QStringLiteral("bsdPort = \"lo\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("forcePrimary = YES")));
}

}  // namespace
