// What a dial-up request becomes: the DNS digest and the proxies digest.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "VantrelTestSupport.h"
#include "vantrel/DialupSettings.h"

namespace {

using namespace vantrel;
using namespace vantrel_testing;

std::uint32_t address(const char* text) { return ::inet_addr(text); }

TEST(FillDNSDigest, TakesTheAddressesThatAreGivenInOrder) {
    const std::string primary = "10.0.0.1", secondary = "10.0.0.2", bad = "not an address";
    // A null pointer stands for an address the request does not give, which is different from one
    // that is given but can't be parsed. The pointers refer to the strings above, which must
    // outlive the table.
    struct Case {
        const char* name;
        const std::string* primary;
        const std::string* secondary;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"both", &primary, &secondary, {address("10.0.0.1"), address("10.0.0.2")}},
        {"secondary only", nullptr, &secondary, {address("10.0.0.2")}},
        {"refused primary", &bad, &secondary, {address("10.0.0.2")}},
        {"none", nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        sysconfig::DNSDigest digest;
        fillDNSDigest(digest, c.primary, c.secondary, nullptr);
        EXPECT_EQ(digest.serverAddresses, c.expected) << c.name;
        EXPECT_TRUE(digest.searchDomains.empty()) << c.name;
    }
}

TEST(FillDNSDigest, SplitsSearchDomainsKeepingEmptyPieces) {
    const std::string twoCommas = "a.example,,b.example", empty;
    sysconfig::DNSDigest digest;
    fillDNSDigest(digest, nullptr, nullptr, &twoCommas);
    EXPECT_EQ(digest.searchDomains, (std::vector<std::string>{"a.example", "", "b.example"}));
    // The digest still holds three domains from the call before, so this also checks that a new
    // list replaces the old one. An empty string gives no domains at all, not one empty piece.
    fillDNSDigest(digest, nullptr, nullptr, &empty);
    EXPECT_TRUE(digest.searchDomains.empty());
}

TEST(DialupSettings, AutomaticDNSDropsTheAddressesButKeepsTheSearchDomains) {
    const plist::Dictionary request =
        changed(changed(dialupRequest("lo"), "automaticDNS", plist::Value(true)), "secondaryDNS",
                plist::Value("10.0.0.2"));
    const DialupSettings settings = VantrelReadDialupRequest(request, stderr);
    EXPECT_TRUE(settings.dns.serverAddresses.empty());
    EXPECT_EQ(settings.dns.searchDomains, std::vector<std::string>{"corp.example"});

    const DialupSettings manual = VantrelReadDialupRequest(dialupRequest("lo"), stderr);
    EXPECT_EQ(manual.dns.serverAddresses, std::vector<std::uint32_t>{address("10.0.0.1")});
}

TEST(DialupSettings, AccountAndModemComeFromTheRequest) {
    const DialupSettings settings = VantrelReadDialupRequest(dialupRequest("lo"), stderr);
    EXPECT_EQ(settings.bsdPort, "lo");
    EXPECT_EQ(settings.originalModemScript, "PNGPRS");
    // The script name gains a prefix for the modem settings, while originalModemScript keeps the
    // name as requested.
    EXPECT_EQ(settings.modem.connectionScript, "Datacard-PNGPRS");
    EXPECT_FALSE(settings.modem.compressionAndErrorCorrection || settings.modem.speaker ||
                 settings.modem.pulseDial || settings.modem.waitForDialTone);
    EXPECT_EQ(settings.ppp.accountName, "web");
    EXPECT_EQ(settings.ppp.password, kPassword);
    EXPECT_EQ(settings.ppp.remoteAddress, "internet.operator.example");
    EXPECT_EQ(settings.ppp.userDefinedName, "Operator internet");
    EXPECT_TRUE(settings.forcePrimary);
}

// The ftp proxy always gets an address and port of its own, so a result of ftp.example:2121 or of
// the web proxy's values shows which source was used.
plist::Dictionary proxies(bool useProxy, bool same, const std::string& httpAddress) {
    plist::Dictionary request = dialupRequest("lo");
    request.insert_or_assign("useProxy", plist::Value(useProxy));
    request.insert_or_assign("useSameProxyConfiguration", plist::Value(same));
    request.insert_or_assign("httpProxyAddress", plist::Value(httpAddress));
    request.insert_or_assign("ftpProxyAddress", plist::Value("ftp.example"));
    request.insert_or_assign("ftpProxyPort", plist::Value(2121));
    return request;
}

TEST(DialupSettings, EachProtocolTakesItsOwnProxyOrTheWebProxy) {
    struct Case {
        const char* name;
        plist::Dictionary request;
        bool httpOn, ftpOn, socksOn;
        const char* ftpHost;
        std::uint16_t ftpPort;
    };
    // Switching proxies off clears the enable flags but keeps host and port, as the last row
    // shows. When the web proxy is shared, its empty address turns all three protocols off, yet
    // ftp still takes port 3128.
    const Case cases[] = {
        {"own proxies", proxies(true, false, "proxy.example"), true, true, false, "ftp.example", 2121},
        {"same as the web proxy", proxies(true, true, "proxy.example"), true, true, true, "proxy.example",
         3128},
        // The ftp proxy's own address does not switch it on.
        {"same, but no web proxy", proxies(true, true, ""), false, false, false, "", 3128},
        {"proxies off", proxies(false, false, "proxy.example"), false, false, false, "ftp.example", 2121},
    };
    for (const Case& c : cases) {
        const sysconfig::ProxiesDigest digest = VantrelReadDialupRequest(c.request, stderr).proxies;
        EXPECT_EQ(digest.http.enable, c.httpOn) << c.name;
        EXPECT_EQ(digest.ftp.enable, c.ftpOn) << c.name;
        EXPECT_EQ(digest.socks.enable, c.socksOn) << c.name;
        // An absent host and an empty one both compare equal to "" here.
        EXPECT_EQ(digest.ftp.host.value_or(""), c.ftpHost) << c.name;
        EXPECT_EQ(digest.ftp.port, c.ftpPort) << c.name;
        EXPECT_TRUE(digest.ftpPassive) << c.name;
    }
}

TEST(DialupSettings, TheBypassListIsKeptWhateverItsSwitchSays) {
    const plist::Dictionary off =
        changed(dialupRequest("lo"), "useBypassLocalAddresses", plist::Value(false));
    EXPECT_EQ(VantrelReadDialupRequest(off, stderr).proxies.exceptionsList,
              (std::vector<std::string>{"localhost", "*.local"}));
    // Without the key the list is empty; no default entries take its place.
    const plist::Dictionary missing = without(dialupRequest("lo"), "bypassLocalAddresses");
    EXPECT_EQ(VantrelReadDialupRequest(missing, stderr).proxies.exceptionsList, std::vector<std::string>{});
}

}  // namespace
