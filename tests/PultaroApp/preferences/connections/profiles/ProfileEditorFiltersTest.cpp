/*
 * Checks the plain functions that clean what is typed in port and octet fields, turn stored ports
 * into field text, and split or build server addresses. An empty optional stands for a refused
 * edit or an address that cannot be split, which differs from an accepted empty text. They work on
 * strings and numbers alone, so no application or widget is needed.
 */
#include <gtest/gtest.h>

#include "PultaroApp/preferences/connections/profiles/ProfileEditorFilters.h"

namespace {

using pn::DnsOctets;

struct PortCase {
    const char* typed;
    std::optional<pn::TypedPort> expected;  // none: refused
};

TEST(ProfileEditorFiltersTest, PortFieldKeepsDigitsAndRefusesNegativePortsAndPortsAboveTheHighest) {
    const PortCase cases[] = {
        {"1a2", pn::TypedPort{"12", 12}},
        {"", pn::TypedPort{"", 0}},
        {"abc", pn::TypedPort{"", 0}},
        {"8080", pn::TypedPort{"8080", 8080}},
        {" 80 ", pn::TypedPort{"80", 80}},
        {"-5", std::nullopt},  // negative
        {" -80", std::nullopt},
        {"-", std::nullopt},
        {"8-0", pn::TypedPort{"80", 80}},  // a minus after a digit is only a stray character
        {"65535", pn::TypedPort{"65535", 65535}},
        {"0065535", pn::TypedPort{"0065535", 65535}},
        {"65536", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto port = pn::filterTypedPort(QString::fromUtf8(c.typed));
        // ASSERT ends the test on a mismatch, so the reads below happen only when both sides hold
        // a value.
        ASSERT_EQ(port.has_value(), c.expected.has_value());
        if (!port) continue;
        EXPECT_EQ(port->text, c.expected->text);
        EXPECT_EQ(port->port, c.expected->port);
    }
}

TEST(ProfileEditorFiltersTest, StoredPortsOutsideThePortRangeShowEmpty) {
    // Port 0 shows as empty just like one out of range, and 1 and 65535 are the ends of the range
    // that is shown.
    const std::pair<int, const char*> cases[] = {{0, ""}, {-1, ""}, {70000, ""}, {1, "1"}, {65535, "65535"}};
    for (const auto& [port, text] : cases)
        EXPECT_EQ(pn::portFieldText(port), QString::fromUtf8(text)) << port;
}

TEST(ProfileEditorFiltersTest, OctetFieldReadsANumberCapsItAndRefusesNegatives) {
    // The optional separates a refusal from the empty text, which is accepted. "-5" is refused,
    // while "-0" is not negative in value and becomes "0".
    const std::pair<const char*, std::optional<const char*>> cases[] = {
        {"300", "255"}, {"256", "255"},       {"255", "255"},        {"0123", "12"}, {"abc", "0"},
        {"12a", "12"},  {"7", "7"},           {"007", "7"},          {"", ""},       {"+9", "9"},
        {"-0", "0"},    {"-5", std::nullopt}, {"-12", std::nullopt},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        const auto octet = pn::filterTypedOctet(QString::fromUtf8(typed));
        ASSERT_EQ(octet.has_value(), expected.has_value());
        if (octet) {
            EXPECT_EQ(*octet, QString::fromUtf8(*expected));
        }
    }
}

// Leading zeros go, so "010" becomes "10", but an octet may have at most three digits: "0004" is
// refused although its value is 4. Blanks around the whole address are ignored.
TEST(ProfileEditorFiltersTest, OnlyFourOctetsMakeAnAddressToSplit) {
    const std::pair<const char*, std::optional<DnsOctets>> cases[] = {
        {"10.0.0.1", DnsOctets{"10", "0", "0", "1"}},
        {" 8.8.4.4 ", DnsOctets{"8", "8", "4", "4"}},
        {"010.001.0.255", DnsOctets{"10", "1", "0", "255"}},
        {"", std::nullopt},
        {"10.0.0", std::nullopt},
        {"10.0.0.1.5", std::nullopt},
        {"10..0.1", std::nullopt},
        {"-1.2.3.4", std::nullopt},
        {"300.2.3.4", std::nullopt},
        {"1.2.3.4x", std::nullopt},
        {"1.2.3.0004", std::nullopt},
        {"dns.example", std::nullopt},
    };
    for (const auto& [address, expected] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(pn::splitDNSServer(QString::fromUtf8(address)), expected);
    }
}

// One empty octet is enough to give an empty address instead of a partial one such as "192..0.1".
TEST(ProfileEditorFiltersTest, AnAddressIsBuiltOnlyFromFourFilledOctets) {
    EXPECT_EQ(pn::buildDNSServer({"192", "168", "0", "1"}), "192.168.0.1");
    EXPECT_EQ(pn::buildDNSServer({"192", "", "0", "1"}), "");
    EXPECT_EQ(pn::buildDNSServer({}), "");
}

}  // namespace
