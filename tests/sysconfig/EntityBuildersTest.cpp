// Entities built from digests, and the conversions they use.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "sysconfig/NetPrefConversions.h"
#include "sysconfig/NetPrefEntityBuilders.h"
#include "sysconfig/NetPrefSession.h"
#include "sysconfig/SysconfigStatus.h"

namespace {

using namespace sysconfig;

// Feeds digests to the entity builders and checks the dictionaries they fill, key by key, without
// opening a preferences store. Builders return a status and write the entity through their last
// argument, so each test checks the status first and then the keys. Absent keys matter as much as
// present ones, because a builder leaves out what the digest does not hold. This helper turns a
// value that is not an integer into -999, which no test expects, while a missing key throws from
// at(). The last tests cover the MAC address conversions in both directions.
std::int64_t integer(const plist::Dictionary& d, const char* key) {
    return d.at(key).asInteger().value_or(-999);
}

TEST(PPPEntity, DefaultsOfADigestWithoutOptions) {
    // The root is process-wide state and not part of the digest. The builder derives Logfile from
    // it, so it has to be set before the call.
    NetPrefSetSystemRoot("/var/lib/test-root");
    PPPDigest digest;
    digest.accountName = "user";
    digest.remoteAddress = "internet.example";
    plist::Dictionary e;
    ASSERT_EQ(NetPrefCreatePPPEntity(digest, e), 0);
    const std::pair<const char*, std::int64_t> expected[] = {
        {"DisconnectOnIdle", 1},      {"DisconnectOnIdleTimer", 600},
        {"CommRedialInterval", 5},    {"CommRedialCount", 1},
        {"LCPEchoFailure", 4},        {"LCPEchoInterval", 10},
        {"CommUseTerminalScript", 0}, {"PPPOverridePrimary", 0},
        {"IdleReminderTimer", 1800},  {"IPCPCompressionVJ", 1},
        {"DialOnDemand", 0},          {"VerboseLogging", 0}};
    // The digest sets none of these, so the values are the builder's own defaults. The key is
    // printed because all the checks share one line.
    for (const auto& [key, value] : expected) EXPECT_EQ(integer(e, key), value) << key;
    // The log lives under the system root, not in a folder every user may write.
    EXPECT_EQ(*e.at("Logfile").asString(), "/var/lib/test-root/log/ppp.log");
    EXPECT_EQ(*e.at("AuthName").asString(), "user");
    EXPECT_EQ(*e.at("CommRemoteAddress").asString(), "internet.example");
    // No password gives no key at all, and an active digest gets no __INACTIVE__ mark; that key is
    // written only for the inactive case below.
    EXPECT_EQ(e.count("AuthPassword"), 0u);
    EXPECT_EQ(e.count("__INACTIVE__"), 0u);
    EXPECT_EQ(e.count("UserDefinedName"), 0u);

    digest.active = false;
    digest.password = "ab";
    ASSERT_EQ(NetPrefCreatePPPEntity(digest, e), 0);
    EXPECT_EQ(integer(e, "__INACTIVE__"), 1);
    // The password is stored as UTF-16 units in the machine's own byte order. Reading the expected
    // bytes from a char16_t array keeps the check independent of that order: "ab" is two units, so
    // four bytes.
    const char16_t units[] = {u'a', u'b'};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(units);
    EXPECT_EQ(*e.at("AuthPassword").asData(), plist::Data(bytes, bytes + 4));
    NetPrefSetSystemRoot("");
}

TEST(PPPPassword, RoundTripsBeyondTheBasicPlaneAndRefusesBrokenText) {
    plist::Data encoded;
    ASSERT_EQ(NetPrefUtilCopyEncodedPPPPassword("p\xc3\xa4ss\xf0\x9f\x94\x91", encoded), 0);
    EXPECT_EQ(encoded.size(), 2u * 6);  // p, ä, s, s and a surrogate pair
    std::string decoded;
    ASSERT_EQ(NetPrefUtilDecodePPPPassword(encoded, decoded), 0);
    EXPECT_EQ(decoded, "p\xc3\xa4ss\xf0\x9f\x94\x91");
    // The byte 0xff can never occur in UTF-8, so there is nothing to convert.
    EXPECT_EQ(NetPrefUtilCopyEncodedPPPPassword("\xff", encoded), kKeyPathNotDictionaryErr);
    // One byte is half a UTF-16 unit, so data of odd length is refused when decoding.
    EXPECT_EQ(NetPrefUtilDecodePPPPassword(plist::Data{0x61}, decoded), kKeyPathNotDictionaryErr);
    PPPDigest digest;
    // 0xc3 starts a two-byte sequence whose second byte is missing. The builder passes the
    // conversion's error on and leaves the entity empty, not half filled.
    digest.password = "\xc3";
    plist::Dictionary e;
    EXPECT_EQ(NetPrefCreatePPPEntity(digest, e), kKeyPathNotDictionaryErr);
    EXPECT_TRUE(e.empty());
}

TEST(ModemEntity, OneFlagGivesBothCompressionAndErrorCorrection) {
    ModemDigest digest;
    digest.connectionScript = "PNGPRS";
    digest.compressionAndErrorCorrection = true;
    plist::Dictionary e;
    ASSERT_EQ(NetPrefCreateModemEntity(digest, e), 0);
    EXPECT_EQ(integer(e, "DataCompression"), 1);
    EXPECT_EQ(integer(e, "ErrorCorrection"), 1);
    // The wait flag is false by default, and DialMode is written in both cases, never left out.
    EXPECT_EQ(*e.at("DialMode").asString(), "IgnoreDialTone");
    EXPECT_EQ(*e.at("ConnectionScript").asString(), "PNGPRS");
    digest.waitForDialTone = true;
    ASSERT_EQ(NetPrefCreateModemEntity(digest, e), 0);
    EXPECT_EQ(*e.at("DialMode").asString(), "WaitForDialTone");
}

TEST(DNSEntity, OnlyWhatTheDigestHolds) {
    DNSDigest digest;
    digest.searchDomains = {"a.example", "b.example"};
    plist::Dictionary e;
    ASSERT_EQ(NetPrefCreateDNSEntity(digest, e), 0);
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(e, (plist::Dictionary{{"SearchDomains", plist::Array{"a.example", "b.example"}}}));
    // inet_addr gives the address in network byte order, and the builder turns it back into dotted
    // text.
    digest.serverAddresses = {::inet_addr("10.0.0.1")};
    ASSERT_EQ(NetPrefCreateDNSEntity(digest, e), 0);
    EXPECT_EQ(e.at("ServerAddresses"), plist::Value(plist::Array{"10.0.0.1"}));
}

TEST(ProxiesEntity, EnableAlwaysHostWhenGivenPortWhenNotZero) {
    ProxiesDigest digest;
    digest.http = {true, std::string("proxy.example"), 8080};
    // A disabled proxy still gets its Enable key, with 0. The missing host and the port 0 leave
    // out the other two keys.
    digest.ftp = {false, std::nullopt, 0};
    plist::Dictionary e;
    ASSERT_EQ(NetPrefCreateProxiesEntity(digest, e), 0);
    EXPECT_EQ(integer(e, "HTTPEnable"), 1);
    EXPECT_EQ(*e.at("HTTPProxy").asString(), "proxy.example");
    EXPECT_EQ(integer(e, "HTTPPort"), 8080);
    EXPECT_EQ(integer(e, "FTPEnable"), 0);
    EXPECT_EQ(e.count("FTPProxy"), 0u);
    EXPECT_EQ(e.count("FTPPort"), 0u);
    EXPECT_EQ(e.count("ExceptionsList"), 0u);
    // The digest never mentions SOCKS, and its Enable key is written all the same.
    EXPECT_EQ(integer(e, "SOCKSEnable"), 0);
}

TEST(IPv4Entity, AddressesOnlyWhenNotZero) {
    IPv4Digest digest;
    digest.configMethod = "Manual";
    digest.address = ::inet_addr("192.168.1.5");
    digest.router = ::inet_addr("192.168.1.1");
    plist::Dictionary e;
    ASSERT_EQ(NetPrefCreateIPv4Entity(digest, e), 0);
    EXPECT_EQ(e.at("Addresses"), plist::Value(plist::Array{"192.168.1.5"}));
    EXPECT_EQ(*e.at("Router").asString(), "192.168.1.1");
    // The subnet mask was left at zero, which counts as not given. Address and mask are arrays in
    // the entity, the router a single text.
    EXPECT_EQ(e.count("SubnetMasks"), 0u);
}

TEST(EntityByName, PicksTheBuilderAndRefusesMismatches) {
    plist::Dictionary e;
    EXPECT_EQ(NetPrefCreateEntity("DNS", DNSDigest{{}, {"x"}}, e), 0);
    EXPECT_EQ(e.count("SearchDomains"), 1u);
    // A known name with the wrong digest type is a parameter error, while a name without a builder
    // gives -1.
    EXPECT_EQ(NetPrefCreateEntity("DNS", ModemDigest{}, e), kParamErr);
    EXPECT_EQ(NetPrefCreateEntity("Bluetooth", DNSDigest{}, e), -1);
    ASSERT_EQ(NetPrefCreateGlobalEntity("IPv4", e), 0);
    EXPECT_EQ(e.at("ServiceOrder"), plist::Value(plist::Array{}));
    // IPv4 has a global form, which starts with an empty order; DNS has none, although it is a
    // valid service entity.
    EXPECT_EQ(NetPrefCreateGlobalEntity("DNS", e), -1);
}

struct MacCase {
    const char* text;
    std::int32_t status;
    MacAddress address;
};

class MacAddressText : public testing::TestWithParam<MacCase> {};

TEST_P(MacAddressText, ParsesSixGroupsOrNothing) {
    // The nines are a value no case expects as its result, so they show whether a failed parse
    // touched its output.
    MacAddress parsed{9, 9, 9, 9, 9, 9};
    EXPECT_EQ(NetPrefUtilStringToMacAddress(GetParam().text, parsed), GetParam().status);
    if (GetParam().status == 0) {
        EXPECT_EQ(parsed, GetParam().address);
    } else {
        EXPECT_EQ(parsed, (MacAddress{9, 9, 9, 9, 9, 9}));
    }
}

// Accepted text has exactly six groups of one or two hex digits in either letter case:
// "0:1:2:3:4:5" parses, but "001" as a group is one digit too long and "0g" holds a character that
// is no hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, MacAddressText,
    testing::Values(MacCase{"00:1b:63:A0:0b:01", 0, {0x00, 0x1b, 0x63, 0xa0, 0x0b, 0x01}},
                    MacCase{"0:1:2:3:4:5", 0, {0, 1, 2, 3, 4, 5}}, MacCase{"00:1b:63:a0:0b", -1, {}},
                    MacCase{"00:1b:63:a0:0b:01:02", -1, {}}, MacCase{"00:1b:63:a0:0b:0g", -1, {}},
                    MacCase{"001:1b:63:a0:0b:01", -1, {}}, MacCase{"", -1, {}}));

// Writing always pads to two digits, so text such as "0:1:2:3:4:5" would not come back as it was
// read. The parameterised tests run as Cases/MacAddressText, apart from this one.
TEST(MacAddressText, WritesLowerCaseWithColons) {
    EXPECT_EQ(NetPrefUtilCreateStringWithMacAddress({0x00, 0x1B, 0x63, 0xA0, 0x0B, 0x01}),
              "00:1b:63:a0:0b:01");
}

}  // namespace
