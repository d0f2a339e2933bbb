// The current set's service order as the technology priority reads it: each
// service's technology, mobile broadband's place, where a modem's new
// service goes, and the place kept once and only once as services come and go.

#include <gtest/gtest.h>

#include <functional>

#include "platform/netprefs/Store.h"
#include "sysconfig/TechnologyOrder.h"

namespace {

using namespace sysconfig;

// Checks how a set's service order is read and edited by technology. The helpers build interface
// dictionaries and wrap them into a store with one current set; the reading tests hand over that
// store, and the editing tests change a bare order array beside it. Mobile broadband's place is an
// entry of its own in the array, written as an empty id in prefsWith and as "place" in orderOf. An
// interface built here without a name has no UserDefinedName key at all, not an empty one.
plist::Dictionary interfaceOf(const std::string& hardware, const std::string& name = "") {
    plist::Dictionary interface{{"Hardware", plist::Value(hardware)}};
    if (!name.empty()) interface.insert_or_assign("UserDefinedName", plist::Value(name));
    return interface;
}

// A current set whose order lists the services in the order given; an
// entry without an id stands for mobile broadband's place, one whose id has
// no service for a service the set does not have.
plist::Value prefsWith(const std::vector<std::pair<std::string, plist::Dictionary>>& services) {
    // One pass fills three structures that must agree on the ids: the links in the set, the
    // services they point to and the order.
    plist::Dictionary links, all;
    plist::Array order;
    for (const auto& [id, interface] : services) {
        if (id.empty()) {
            order.push_back(NetPrefMobileBroadbandPlace());
            continue;
        }
        // The id enters the order before the test for an empty interface, so {"5", {}} leaves an
        // order entry with neither a link nor a service behind it.
        order.emplace_back(id);
        if (interface.empty()) continue;
        // The link's path must name the key used in NetworkServices, or the service could not be
        // reached from the set.
        links.insert_or_assign(id, plist::Dictionary{{"__LINK__", plist::Value("/NetworkServices/" + id)}});
        all.insert_or_assign(id, plist::Dictionary{{"Interface", interface}});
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
    // Names the set stored under "1" above; the two must match.
    prefs.set("CurrentSet", plist::Value("/Sets/1"));
    return prefs;
}

// Takes the interface by value, so the device name is added to a copy.
plist::Dictionary named(plist::Dictionary interface, const std::string& device) {
    interface.insert_or_assign("DeviceName", plist::Value(device));
    return interface;
}

const plist::Dictionary kModem = named(interfaceOf("Modem"), "ttyUSB0");
const plist::Dictionary kCable = named(interfaceOf("Ethernet"), "eth0");
const plist::Dictionary kWifi = named(interfaceOf("AirPort"), "wlan0");

TEST(TechnologyOrder, EachServiceCountsForTheTechnologyOfItsInterface) {
    struct Case {
        const char* name;
        plist::Dictionary interface;
        NetTechnology technology;
    };
    // The hardware decides unless the name says more: on Ethernet hardware, "Bluetooth PAN" counts
    // as Other and "MBBEthernet" as mobile broadband. Hardware that is not recognized, here
    // "Serial", falls to mobile broadband.
    const Case cases[] = {
        {"a modem", interfaceOf("Modem"), NetTechnology::MobileBroadband},
        {"a cable", interfaceOf("Ethernet"), NetTechnology::LAN},
        {"Wi-Fi", interfaceOf("AirPort"), NetTechnology::WiFi},
        {"Bluetooth on Ethernet hardware", interfaceOf("Ethernet", "Bluetooth PAN"), NetTechnology::Other},
        {"a mobile broadband card on Ethernet hardware", interfaceOf("Ethernet", "MBBEthernet"),
         NetTechnology::MobileBroadband},
        {"unknown hardware", interfaceOf("Serial"), NetTechnology::MobileBroadband},
    };
    for (const Case& c : cases) EXPECT_EQ(NetPrefTechnologyOfInterface(c.interface), c.technology) << c.name;
}

TEST(TechnologyOrder, TheRankedOrderHoldsTheSetsServicesAndMobileBroadbandsPlace) {
    using T = NetTechnology;
    // Four entries go in and three come out: "7", the place and "8" keep their order, and "5"
    // drops out as it has no service.
    const std::vector<RankedEntry> ranked =
        NetPrefRankedOrder(prefsWith({{"7", kCable}, {"", {}}, {"5", {}}, {"8", kWifi}}));
    // The place is ranked as an entry with an empty id and no device, so a reader can tell it from
    // a service.
    EXPECT_EQ(ranked, (std::vector<RankedEntry>{
                          {"7", "eth0", T::LAN}, {"", "", T::MobileBroadband}, {"8", "wlan0", T::WiFi}}))
        << "a service the set does not have is left out";
    EXPECT_TRUE(NetPrefRankedOrder(plist::Value(plist::Dictionary{})).empty()) << "no current set";
}

// Where a modem's new service goes in the order as stored: mobile
// broadband's place, else after its last service, else first.
TEST(TechnologyOrder, ANewModemServiceTakesMobileBroadbandsPlace) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, plist::Dictionary>> services;
        // Where the new service goes. With replacesPlace it takes over the entry at that index;
        // without it, it is inserted there and the rest moves back.
        std::size_t index;
        bool replacesPlace;
    };
    // In the first case the place stands at index 1 and is replaced. With modems at 0 and 2, the
    // index is 3, one past the last of them. With neither a modem nor a place, mobile broadband
    // goes first, at 0.
    const Case cases[] = {
        {"the place kept between a cable and Wi-Fi", {{"7", kCable}, {"", {}}, {"8", kWifi}}, 1, true},
        {"after the last of several modems",
         {{"9", kModem}, {"7", kCable}, {"6", kModem}, {"8", kWifi}},
         3,
         false},
        {"first without a modem service or place", {{"7", kCable}, {"8", kWifi}}, 0, false},
        {"an empty order", {}, 0, false},
    };
    for (const Case& c : cases) {
        const plist::Value prefs = prefsWith(c.services);
        // The same order as the one inside prefs, built again as an array because the function
        // takes the order as an argument of its own.
        plist::Array order;
        for (const auto& [id, interface] : c.services)
            order.push_back(id.empty() ? NetPrefMobileBroadbandPlace() : plist::Value(id));
        const ModemServicePlace place = NetPrefPlaceOfNewModemService(prefs, order);
        EXPECT_EQ(place.index, c.index) << c.name;
        EXPECT_EQ(place.replacesPlace, c.replacesPlace) << c.name;
    }
}

// The order as stored, mobile broadband's place written as "place".
plist::Array orderOf(const std::vector<std::string>& ids) {
    plist::Array order;
    for (const std::string& id : ids)
        order.push_back(id == "place" ? NetPrefMobileBroadbandPlace() : plist::Value(id));
    return order;
}

// Mobile broadband stands once in the order: its services, or the place kept
// while it has none. The set has cable "7", Wi-Fi "8" and modems "6" and "9".
TEST(TechnologyOrder, MobileBroadbandKeepsOnePlaceAsItsServicesComeAndGo) {
    // Both modems stay in the set throughout; the edits below change the order array alone.
    // Removing "9" from 7, 9, 8 still leaves a place although the set has modem "6", so what
    // counts is the modems the order names.
    const plist::Value prefs = prefsWith({{"7", kCable}, {"8", kWifi}, {"6", kModem}, {"9", kModem}});
    using Ids = std::vector<std::string>;
    struct Case {
        const char* name;
        std::function<void(plist::Array&)> change;
        Ids before, after;
    };
    // Each helper returns the edit to run later. The id is captured by value, as the helper's
    // parameter is gone by then, and it points to a string literal that lives on.
    const auto takes = [](const char* id) {
        return [id](plist::Array& order) { NetPrefModemServiceTakesPlace(order, id); };
    };
    const auto removes = [&](const char* id) {
        return [&prefs, id](plist::Array& order) { NetPrefRemoveFromOrder(prefs, "", order, id); };
    };
    const auto settles = [&](plist::Array& order) { NetPrefDropStalePlace(prefs, "", order); };
    // Taking the place also removes the service's earlier entry, and that can shift the place: in
    // 9, 7, place, 8 it moves from index 2 to 1 once "9" is gone, and the result is 7, 9, 8. A
    // removal never leaves two places, as place, 7, 9 becomes place, 7.
    const Case cases[] = {
        {"a modem's service takes the place", takes("9"), {"7", "place", "8"}, {"7", "9", "8"}},
        {"and leaves where it stood before", takes("9"), {"9", "7", "place", "8"}, {"7", "9", "8"}},
        {"also when it stood after the place", takes("9"), {"7", "place", "8", "9"}, {"7", "9", "8"}},
        {"no place: the order as it was", takes("9"), {"7", "9", "8"}, {"7", "9", "8"}},
        {"the last modem's service removed leaves the place",
         removes("9"),
         {"7", "9", "8"},
         {"7", "place", "8"}},
        {"one of two modems' services removed", removes("9"), {"6", "7", "9", "8"}, {"6", "7", "8"}},
        {"a place already kept stays the only one", removes("9"), {"place", "7", "9"}, {"place", "7"}},
        {"a cable removed leaves no place", removes("7"), {"7", "9", "8"}, {"9", "8"}},
        {"a service the order does not name", removes("6"), {"7", "place", "8"}, {"7", "place", "8"}},
        {"a place beside a modem's service is stale", settles, {"7", "place", "9", "8"}, {"7", "9", "8"}},
        {"a place without a modem's service stays", settles, {"7", "place", "8"}, {"7", "place", "8"}},
    };
    for (const Case& c : cases) {
        plist::Array order = orderOf(c.before);
        c.change(order);
        // Compares the whole array, so a duplicate or a moved neighbour fails as well.
        EXPECT_EQ(order, orderOf(c.after)) << c.name;
    }
}

}  // namespace
