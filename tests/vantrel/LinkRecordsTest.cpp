// What the tool records of a link that is up, and reads back (its own record
// and the service's resolver file) under the rules of a request's values;
// and the metric the link's default route takes against the other links'.

#include <gtest/gtest.h>

#include "vantrel/LinkRecords.h"
#include "vantrel/LinkSetup.h"

namespace {

using namespace vantrel;

// The round trip goes through text: LinkRecordText writes a record, LinkRecordParse reads it back,
// and the two must compare equal. The service identifier is handed to the parser separately.
TEST(LinkRecord, ReadsBackWhatItWrote) {
    // Between them the records cover servers with domains, servers alone and neither, so an empty
    // list must survive the trip as an empty list. The identifier "Ab-0_9" holds letters of both
    // cases, a hyphen and an underscore, which the parser has to accept.
    const LinkRecord records[] = {
        {"9", "ppp0", 12, ResolverKind::Resolved, {{"10.0.0.1", "192.168.7.53"}, {"corp.example", "lab.example"}}},
        {"Ab-0_9", "ppp255", 1, ResolverKind::File, {{"10.64.0.53"}, {}}},
        {"7", "ppp3", 4, ResolverKind::Resolvconf, {}},
    };
    for (const LinkRecord& record : records) {
        // The parser's result is an optional. Comparing it directly with the record makes a
        // refused text an ordinary failure, where dereferencing it would be undefined.
        EXPECT_EQ(LinkRecordParse(record.serviceID, LinkRecordText(record)), record) << LinkRecordText(record);
    }
}

TEST(LinkRecord, AnythingElseIsNoRecord) {
    // The final newline matters, because rows below append to this text and their addition must
    // start a line of its own. It already names one server, so the row that adds three reaches
    // four.
    const std::string good = "interface ppp0\nindex 3\nresolver file\nnameserver 10.0.0.1\n";
    const std::pair<const char*, std::string> broken[] = {
        {"no interface", "index 3\nresolver file\n"},
        {"no index", "interface ppp0\nresolver file\n"},
        {"no resolver", "interface ppp0\nindex 3\n"},
        {"unknown resolver", "interface ppp0\nindex 3\nresolver dnsmasq\n"},
        {"index zero", "interface ppp0\nindex 0\nresolver file\n"},
        {"index not a number", "interface ppp0\nindex 3x\nresolver file\n"},
        {"interface with a path", "interface ../ppp0\nindex 3\nresolver file\n"},
        {"two interfaces", "interface ppp0\ninterface ppp1\nindex 3\nresolver file\n"},
        {"a word too many", "interface ppp0 ppp1\nindex 3\nresolver file\n"},
        {"server not an address", good + "nameserver dns.example\n"},
        {"address in another form", good + "nameserver 010.0.0.1\n"},
        {"four servers", good + "nameserver 10.0.0.2\nnameserver 10.0.0.3\nnameserver 10.0.0.4\n"},
        {"domain with a quote", good + "search corp'.example\n"},
        {"seven domains", good + "search a b c d e f g\n"},
        {"unknown line", good + "options rotate\n"},
        {"too long", good + std::string(5000, '#')},
    };
    for (const auto& [name, text] : broken) {
        // One bad line refuses the whole text: no partial record comes back with the valid lines
        // kept.
        EXPECT_EQ(LinkRecordParse("9", text), std::nullopt) << name;
    }
    // Here the text is the base of the rows above and the identifier is what gets refused, so the
    // parser must check both of its arguments.
    EXPECT_EQ(LinkRecordParse("../9", good), std::nullopt) << "a service identifier that is a path";
}

TEST(LinkDns, ReadsTheServicesResolverFileUnderTheSameRules) {
    // The comment line is skipped, not refused. The parentheses around the expected value are
    // needed because the macro would otherwise split its arguments at the comma between the
    // braces.
    EXPECT_EQ(LinkDnsParse("# Written by the network configuration\nnameserver 10.0.0.1\nsearch a.example b.example\n"),
              (LinkDns{{"10.0.0.1"}, {"a.example", "b.example"}}));
    EXPECT_EQ(LinkDnsParse("search corp.example\n"), (LinkDns{{}, {"corp.example"}})) << "domains alone";
    // An empty file is a valid one with no servers and no domains, which stays distinct from the
    // nullopt of a malformed file.
    EXPECT_EQ(LinkDnsParse(""), LinkDns{});
    // In order: two addresses on one line, an IPv6 address, a keyword other than nameserver or
    // search, and a label with hyphens at its ends.
    for (const char* broken : {"nameserver 10.0.0.1 10.0.0.2\n", "nameserver ::1\n", "domain corp.example\n",
                               "search -bad-.example\n"}) {
        EXPECT_EQ(LinkDnsParse(broken), std::nullopt) << broken;
    }
}

// The link's metric lies between those of the present links ranked before it
// and those ranked after it, a cable or Wi-Fi still down at the metric it
// will come up with; links that are gone do not count.
TEST(LinkRoute, TakesAMetricThatFollowsItsRankAmongTheLinks) {
    using sysconfig::NetTechnology;
    // The flag gives the other link's place relative to the modem's: `before` means that the other
    // link outranks it.
    constexpr bool before = true, after = false;
    const auto up = [](bool rankedBefore, std::uint32_t metric,
                       NetTechnology technology = NetTechnology::LAN) {
        return RankedLink{rankedBefore, true, metric, technology};
    };
    // Down: no default route yet.
    const auto present = [](bool rankedBefore, NetTechnology technology) {
        // With no metric to read, the technology has to supply the bound. Wi-Fi gives its usual
        // metric, while another modem or a link of kind Other gives none.
        return RankedLink{rankedBefore, true, std::nullopt, technology};
    };
    const auto gone = [](bool rankedBefore, NetTechnology technology) {
        // Only the second field differs from `present`, so these rows show that absence alone
        // removes a link's bound.
        return RankedLink{rankedBefore, false, std::nullopt, technology};
    };
    const NetTechnology cable = NetTechnology::LAN, wifi = NetTechnology::WiFi,
                        modem = NetTechnology::MobileBroadband;
    struct Case {
        const char* name;
        std::vector<RankedLink> others;
        std::uint32_t metric;
    };
    // On Linux the default route with the lower metric wins. With 100 before and 600 after, the
    // result is 600 - 1 = 599, still above 100. When the two sides conflict, the links ranked
    // before decide: 600 before and 100 after give 600 + 1 = 601. The highest metric before
    // counts, so 100 and 20100 give 20101. At the ends the value stays put, since 0 - 1 and
    // UINT32_MAX + 1 would wrap around in 32 unsigned bits.
    const Case cases[] = {
        {"alone", {}, kLinkFirstMetric},
        {"first before a cable and Wi-Fi", {up(after, 100), up(after, 600, wifi)}, kLinkFirstMetric},
        {"last after a cable and Wi-Fi", {up(before, 100), up(before, 600, wifi)}, kLinkLastMetric},
        {"between a cable before it and Wi-Fi after it", {up(before, 100), up(after, 600, wifi)}, 599},
        // The later link, ranked after it, must not undercut it.
        {"between a cable up before it and a Wi-Fi still down after it",
         {up(before, 100), present(after, wifi)},
         kWiFiUsualMetric - 1},
        {"between a cable and a Wi-Fi both still down",
         {present(before, cable), present(after, wifi)},
         kWiFiUsualMetric - 1},
        {"after a cable still down: behind it when it comes up", {present(before, cable)}, kLinkLastMetric},
        {"before a cable still down: ahead of it when it comes up",
         {present(after, cable)},
         kLinkFirstMetric},
        {"after a cable that is gone: first among the present ones", {gone(before, cable)}, kLinkFirstMetric},
        {"a cable gone before it and a Wi-Fi down after it",
         {gone(before, cable), present(after, wifi)},
         kLinkFirstMetric},
        {"a Wi-Fi gone after it bounds nothing", {up(before, 100), gone(after, wifi)}, kLinkLastMetric},
        {"after another modem still down", {present(before, modem)}, kLinkFirstMetric},
        {"after a link of another kind still down",
         {present(before, NetTechnology::Other)},
         kLinkFirstMetric},
        {"between links whose metrics leave one number", {up(before, 100), up(after, 102)}, 101},
        {"first before a link of low metric", {up(after, 20)}, 19},
        {"first beside a link of metric 0 (nothing is lower)", {up(after, 0)}, 0},
        {"last after a link of high metric", {up(before, 100), up(before, 20100)}, 20101},
        {"last after the highest metric", {up(before, UINT32_MAX)}, UINT32_MAX},
        {"metrics against their ranks: behind those before it", {up(before, 600), up(after, 100)}, 601},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VantrelLinkRouteMetric(c.others), c.metric) << c.name;
    }
}

}  // namespace
