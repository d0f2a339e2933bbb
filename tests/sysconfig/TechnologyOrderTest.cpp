// Which technology the current set's service order puts first, as the
// Connections pane reads it.

#include <gtest/gtest.h>

#include "platform/netprefs/Store.h"
#include "sysconfig/TechnologyOrder.h"

namespace {

using namespace sysconfig;

plist::Dictionary interfaceOf(const std::string& hardware, const std::string& name = "") {
    plist::Dictionary interface{{"Hardware", plist::Value(hardware)}};
    if (!name.empty()) interface.insert_or_assign("UserDefinedName", plist::Value(name));
    return interface;
}

// A current set whose order lists the services in the order given.
plist::Value prefsWith(const std::vector<std::pair<std::string, plist::Dictionary>>& services) {
    plist::Dictionary links, all;
    plist::Array order;
    for (const auto& [id, interface] : services) {
        links.insert_or_assign(id, plist::Dictionary{{"__LINK__", plist::Value("/NetworkServices/" + id)}});
        all.insert_or_assign(id, plist::Dictionary{{"Interface", interface}});
        order.emplace_back(id);
    }
    plist::Value prefs{plist::Dictionary{}};
    prefs.set("NetworkServices", std::move(all));
    prefs.set("Sets", plist::Dictionary{
                          {"1", plist::Dictionary{{"Network",
                                                   plist::Dictionary{{"Service", std::move(links)},
                                                                     {"Global", plist::Dictionary{{"IPv4",
                                                                                                   plist::Dictionary{
                                                                                                       {"ServiceOrder",
                                                                                                        order}}}}}}}}}});
    prefs.set("CurrentSet", plist::Value("/Sets/1"));
    return prefs;
}

TEST(TechnologyOrder, MobileBroadbandComesFirstWhenItsFirstServiceLeadsWiFiAndLAN) {
    const plist::Dictionary modem = interfaceOf("Modem"), cable = interfaceOf("Ethernet"), wifi = interfaceOf("AirPort");
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, plist::Dictionary>> services;
        bool first;
    };
    const Case cases[] = {
        {"modem, cable, Wi-Fi", {{"9", modem}, {"7", cable}, {"8", wifi}}, true},
        {"cable, modem", {{"7", cable}, {"9", modem}}, false},
        {"Wi-Fi, modem", {{"8", wifi}, {"9", modem}}, false},
        {"Bluetooth does not count", {{"5", interfaceOf("Ethernet", "Bluetooth PAN")}, {"9", modem}, {"7", cable}}, true},
        {"a mobile broadband card on Ethernet hardware", {{"6", interfaceOf("Ethernet", "MBBEthernet")}, {"7", cable}}, true},
        {"no mobile broadband service: the pane shows it first", {{"7", cable}}, true},
        {"nothing in the order", {}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetPrefMobileBroadbandComesFirst(prefsWith(c.services)), c.first) << c.name;
    }
    EXPECT_TRUE(NetPrefMobileBroadbandComesFirst(plist::Value(plist::Dictionary{}))) << "no current set";
}

}  // namespace
