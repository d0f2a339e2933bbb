// The request validator: every refusal of the table and the requests it must
// let through.

#include <gtest/gtest.h>

#include <filesystem>

#include "RejectedRequests.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"
#include "sysconfig/TechnologyOrder.h"
#include "vantrel/DeviceFolderPorts.h"
#include "vantrel/RequestValidator.h"

namespace {

using namespace vantrel;
using namespace vantrel_testing;

// The ports of a copy of the tool in the build tree with nothing in its
// device folder: the machine's modems and its network interfaces.
const PortLookup& copysPorts() {
    static const PortLookup lookup = makeDeviceFolderPortLookup("/nonexistent-devices");
    return lookup;
}

// Both checks the tool makes, the second one against a current set of "7"
// and "9" as the tool would read it from the store (the order's links have
// become services by then: LinkServices.h; mobile broadband's place stays).
RequestFault validate(const plist::Dictionary& request, const std::string& root = "/nonexistent-root") {
    RequestCheck check = VantrelValidateRequest(request, copysPorts());
    if (!check) return check.fault;
    if (auto command = request.find("cmd");
        command != request.end() && command->second == plist::Value("startPPP")) {
        return VantrelValidateDialupService(*request.find("serviceID")->second.asString(), root).fault;
    }
    auto order = request.find("ServiceOrder");
    if (order == request.end()) return RequestFault::None;
    plist::Array services;
    for (const plist::Value& entry : *order->second.asArray())
        if (!entry.isDictionary() || sysconfig::NetPrefIsMobileBroadbandPlace(entry))
            services.push_back(entry);
    return VantrelValidateServiceOrder(services, {"7", "9"}).fault;
}

class Rejected : public testing::TestWithParam<RejectedRequest> {};

TEST_P(Rejected, ForItsFault) {
    EXPECT_EQ(validate(GetParam().request), GetParam().fault) << RequestFaultText(GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(Table, Rejected, testing::ValuesIn(rejectedRequests()),
                         [](const testing::TestParamInfo<RejectedRequest>& each) { return each.param.name; });

class RejectedLinkEvent : public testing::TestWithParam<RejectedRequest> {};

TEST_P(RejectedLinkEvent, ForItsFault) {
    EXPECT_EQ(VantrelValidateLinkEvent(GetParam().request).fault, GetParam().fault)
        << RequestFaultText(GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(Table, RejectedLinkEvent, testing::ValuesIn(rejectedLinkEvents()),
                         [](const testing::TestParamInfo<RejectedRequest>& each) { return each.param.name; });

TEST(Accepted, LinkEventsAsTheDaemonsHooksGiveThem) {
    EXPECT_EQ(VantrelValidateLinkEvent(linkEvent()).fault, RequestFault::None);
    EXPECT_EQ(VantrelValidateLinkEvent(without(without(linkEvent(), "DNS1"), "DNS2")).fault, RequestFault::None)
        << "a peer that offered no servers";
    EXPECT_EQ(VantrelValidateLinkEvent(changed(linkEvent(), "interface", plist::Value("ppp255"))).fault,
              RequestFault::None);
    // Servers are read as a request's are: only the number a text stands
    // for is used, never the text.
    const plist::Dictionary odd = changed(changed(linkEvent(), "DNS1", plist::Value("10.0.0.1\nnameserver 6.6.6.6")),
                                          "DNS2", plist::Value("010.0x0a.0.1"));
    EXPECT_EQ(VantrelValidateLinkEvent(odd).fault, RequestFault::None);
    EXPECT_EQ(VantrelPeerServers(odd), (std::vector<std::string>{"10.0.0.1", "8.10.0.1"}));
    EXPECT_EQ(VantrelPeerServers(linkEvent()), (std::vector<std::string>{"10.64.0.53", "10.64.0.54"}));
}

// Starting needs the daemon's options rendered for the service, as a plain
// file; stopping does not (the service may be gone while its daemon runs).
TEST(Accepted, DaemonRequestsOfARenderedService) {
    TempFolder root;
    std::filesystem::create_directories(root / "ppp/peers");
    testing_support::writeFile(root / "ppp/peers/pultaro-9", "noauth\n");
    std::filesystem::create_symlink(root / "ppp/peers/pultaro-9", root / "ppp/peers/pultaro-7");
    std::filesystem::create_directories(root / "ppp/peers/pultaro-5");
    EXPECT_EQ(validate(pppDaemonRequest("startPPP", "9"), root.path()), RequestFault::None);
    EXPECT_EQ(validate(pppDaemonRequest("startPPP", "Ab-0_9"), root.path()), RequestFault::NoDialupService);
    EXPECT_EQ(validate(pppDaemonRequest("startPPP", "7"), root.path()), RequestFault::NoDialupService);
    EXPECT_EQ(validate(pppDaemonRequest("startPPP", "5"), root.path()), RequestFault::NoDialupService);
    EXPECT_EQ(validate(pppDaemonRequest("stopPPP", "8"), root.path()), RequestFault::None);
    EXPECT_EQ(validate(pppDaemonRequest("stopPPP", std::string(64, 'a')), root.path()), RequestFault::None);
}

TEST(Accepted, RequestsAsTheApplicationSendsThem) {
    const plist::Dictionary dialup = dialupRequest("lo");
    const std::pair<const char*, plist::Dictionary> accepted[] = {
        {"full dial-up request", dialup},
        {"only the required keys",
         {{"originalModemScript", plist::Value("PNGPRS")},
          {"modemScript", plist::Value("PNGPRS")},
          {"bsdPort", plist::Value("lo")}}},
        {"empty texts for what is not set",
         changed(changed(changed(dialup, "primaryDNS", plist::Value("")), "longAPN", plist::Value("")),
                 "login", plist::Value(""))},
        {"port 0 where no address is given", changed(dialup, "httpsProxyPort", plist::Value(0))},
        {"empty search domain between two",
         changed(dialup, "searchDomains", plist::Value("a.example,,b.example"))},
        {"six search domains", changed(dialup, "searchDomains", plist::Value("a,b,c,d,e,f"))},
        {"edge addresses", changed(changed(dialup, "primaryDNS", plist::Value("0.0.0.0")), "secondaryDNS",
                                   plist::Value("255.255.255.255"))},
        {"highest proxy port", changed(dialup, "httpProxyPort", plist::Value(65535))},
        // Addresses as the tool reads them (inet_aton): only the number is written.
        {"address with a trailing blank", changed(dialup, "primaryDNS", plist::Value("10.0.0.1 "))},
        {"address of three parts", changed(dialup, "primaryDNS", plist::Value("10.0.1"))},
        {"octal and hexadecimal parts", changed(dialup, "secondaryDNS", plist::Value("010.0x0a.0.1"))},
        // Fields that do not apply are never read.
        {"server texts with automatic DNS",
         changed(changed(changed(dialup, "automaticDNS", plist::Value(true)), "primaryDNS",
                         plist::Value("dns.operator.example")),
                 "secondaryDNS", plist::Value("10.0.0.1.2"))},
        {"proxy without a port while proxies are off",
         changed(without(dialup, "httpProxyPort"), "useProxy", plist::Value(false))},
        {"proxy with port 0 while proxies are off",
         changed(changed(dialup, "httpProxyPort", plist::Value(0)), "useProxy", plist::Value(false))},
        {"other protocols without ports while all take the web proxy",
         changed(changed(dialup, "useSameProxyConfiguration", plist::Value(true)), "httpsProxyAddress",
                 plist::Value("secure-proxy.example"))},
        {"password with blanks and symbols", changed(dialup, "password", plist::Value("p a$$ w;rd\\ñ"))},
        {"new order of the set's services", serviceOrderRequest({"9", "7"})},
        {"links of the machine among the services",
         serviceOrderRequest(
             {orderLink("eth0"), "9", orderLink("wlp2s0.1_a-b"), "7", orderLink(std::string(15, 'e'))})},
        {"mobile broadband's place among the services",
         serviceOrderRequest({orderLink("eth0"), orderPlace(), "7"})},
        {"service order without its order", without(serviceOrderRequest({}), "ServiceOrder")},
    };
    for (const auto& [name, request] : accepted) {
        EXPECT_EQ(validate(request), RequestFault::None) << name;
    }
}

// A refused key is the caller's text: it reaches the log escaped and short,
// and a refused value never reaches it.
TEST(Refusal, NamesTheKeyEscapedAndShortAndNeverTheValue) {
    const plist::Dictionary dialup = dialupRequest("lo");
    const std::string longKey(100000, 'k');
    struct Case {
        const char* name;
        plist::Dictionary request;
        std::string text;
    };
    const Case cases[] = {
        {"control characters", changed(dialup, "x\nERROR: forged\x1b[2J", plist::Value("v")),
         "request refused: key not used by this request (\"x\\nERROR: forged\\x1b[2J\")"},
        {"very long", changed(dialup, longKey, plist::Value("v")),
         "request refused: key not used by this request (\"" + std::string(40, 'k') +
             "\"... (100000 bytes))"},
        {"unsafe value", changed(dialup, "password", plist::Value("hunter2\n")),
         "request refused: text with control characters or quotes, or too long (\"password\")"},
    };
    for (const Case& c : cases) {
        const RequestCheck check = VantrelValidateRequest(c.request, copysPorts());
        EXPECT_EQ(RequestRefusalText(check), c.text) << c.name;
    }
}

}  // namespace
