/*
 * Classifies the entries of a service order by network technology and edits the order so that
 * mobile broadband keeps its position. A string entry is a service's identifier, resolved through
 * the preferences to the Interface entity that decides its technology; a certain dictionary holds
 * mobile broadband's place instead. The editing functions change just the array they are given,
 * never the preferences, so storing the result is left to the caller. Where a service has to be
 * classified, it must still be present in the preferences.
 */
#include "sysconfig/TechnologyOrder.h"

#include <algorithm>

#include "platform/netprefs/PrefsPath.h"
#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/NetPrefPaths.h"
#include "sysconfig/ServiceInterface.h"
#include "sysconfig/VantrelRequest.h"

namespace sysconfig {

using namespace netprefs::schema;

namespace {

std::string entityText(const plist::Dictionary& entity, const char* key) {
    const auto found = entity.find(key);
    const std::string* text = found == entity.end() ? nullptr : found->second.asString();
    return text == nullptr ? std::string() : *text;
}

// The service of the set (empty: the current set) the order's entry names,
// with its technology; none for an entry that names no service of the set.
std::optional<RankedEntry> serviceEntry(const plist::Value& prefs, const plist::Value& entry,
                                        std::string_view setID = "") {
    const std::string* serviceID = entry.asString();
    std::string path;
    const plist::Dictionary* entities = nullptr;
    // The checks run left to right: the identifier is tested before it is dereferenced, and the
    // path is filled before it is read.
    if (serviceID == nullptr || NetPrefEntitiesPath(prefs, setID, *serviceID, path) != 0 ||
        netprefs::pathGetValue(prefs, path, entities) != 0) {
        return std::nullopt;
    }
    const auto interface = entities->find(kSCEntNetInterface);
    const plist::Dictionary* entity =
        interface == entities->end() ? nullptr : interface->second.asDictionary();
    // A service without an Interface dictionary still gets an entry, as Other, so it keeps its
    // rank.
    return RankedEntry{*serviceID, PNInnermostBSDName(*entities),
                       entity == nullptr ? NetTechnology::Other : NetPrefTechnologyOfInterface(*entity)};
}

// Whether an order's entry is the service's identifier.
auto names(const std::string& serviceID) {
    // Holds a reference to the identifier, so the string must outlive the predicate. A place entry
    // is no string and does not match.
    return [&serviceID](const plist::Value& entry) {
        return entry.asString() != nullptr && *entry.asString() == serviceID;
    };
}

// Whether an order's entry names a service of mobile broadband of the set.
auto isMobileBroadbandService(const plist::Value& prefs, std::string_view setID) {
    return [&prefs, setID](const plist::Value& entry) {
        const std::optional<RankedEntry> service = serviceEntry(prefs, entry, setID);
        return service && service->technology == NetTechnology::MobileBroadband;
    };
}

}  // namespace

NetTechnology NetPrefTechnologyOfInterface(const plist::Dictionary& interfaceEntity) {
    const std::string name = entityText(interfaceEntity, kSCPropUserDefinedName);
    const std::string hardware = entityText(interfaceEntity, kSCPropNetInterfaceHardware);
    // The user-defined name is asked before the hardware, which alone would mislead: "MBBEthernet"
    // on "Ethernet" hardware is mobile broadband, not LAN.
    if (name == "Bluetooth DUN" || name == "Bluetooth PAN" || name == "FireWire") return NetTechnology::Other;
    if (name == kModemEthernetName || name == "direct IP" || name.starts_with("Corvent Wireless Modem"))
        return NetTechnology::MobileBroadband;
    if (hardware == "AirPort") return NetTechnology::WiFi;
    if (hardware == "Ethernet") return NetTechnology::LAN;
    // Unknown or missing hardware lands here too, unlike a service with no Interface entity, which
    // serviceEntry counts as Other.
    return NetTechnology::MobileBroadband;
}

plist::Value NetPrefMobileBroadbandPlace() {
    return plist::Value(plist::Dictionary{
        {toolrequest::kPlaceTechnologyKey, plist::Value(toolrequest::kMobileBroadbandTechnology)}});
}

bool NetPrefIsMobileBroadbandPlace(const plist::Value& entry) {
    return entry == NetPrefMobileBroadbandPlace();
}

std::vector<RankedEntry> NetPrefRankedOrder(const plist::Value& prefs) {
    std::vector<RankedEntry> ranked;
    std::string setPath;
    plist::Array order;
    if (NetPrefSetPath(prefs, "", setPath) != 0 || NetPrefReadServiceOrder(prefs, setPath, order) != 0)
        return ranked;
    for (const plist::Value& entry : order) {
        if (NetPrefIsMobileBroadbandPlace(entry)) {
            ranked.push_back({{}, {}, NetTechnology::MobileBroadband});
        } else if (std::optional<RankedEntry> service = serviceEntry(prefs, entry)) {
            ranked.push_back(std::move(*service));
        }
    }
    return ranked;
}

ModemServicePlace NetPrefPlaceOfNewModemService(const plist::Value& prefs, const plist::Array& order) {
    // For [wifi, modemA, lan, modemB] this becomes 2, then 4, and the answer is index 4. Entries
    // that resolve to no service are still counted, since the index applies to the order as
    // stored. A kept place ends the search at once.
    std::optional<std::size_t> afterLast;
    for (std::size_t index = 0; index < order.size(); ++index) {
        if (NetPrefIsMobileBroadbandPlace(order[index])) return {index, true};
        const std::optional<RankedEntry> service = serviceEntry(prefs, order[index]);
        if (service && service->technology == NetTechnology::MobileBroadband) afterLast = index + 1;
    }
    return {afterLast.value_or(0), false};
}

bool NetPrefModemServiceTakesPlace(plist::Array& order, const std::string& serviceID) {
    const auto place = std::find_if(order.begin(), order.end(), NetPrefIsMobileBroadbandPlace);
    if (place == order.end()) return false;
    // Wherever else it stood, it stands no more.
    const auto at = place - order.begin();
    // The service may stand before or after the place: with S the service and P the place, [S, A,
    // P] becomes [A, S]. Entries are moved out of the old array, which is then replaced whole.
    plist::Array settled;
    for (auto entry = order.begin(); entry != order.end(); ++entry) {
        if (entry - order.begin() == at)
            settled.emplace_back(serviceID);
        else if (!names(serviceID)(*entry))
            settled.push_back(std::move(*entry));
    }
    order = std::move(settled);
    return true;
}

void NetPrefDropStalePlace(const plist::Value& prefs, std::string_view setID, plist::Array& order) {
    // Without such a service the place stays, being the order's only mark of the technology's
    // rank.
    if (std::any_of(order.begin(), order.end(), isMobileBroadbandService(prefs, setID)))
        order.erase(std::remove_if(order.begin(), order.end(), NetPrefIsMobileBroadbandPlace), order.end());
}

void NetPrefRemoveFromOrder(const plist::Value& prefs, std::string_view setID, plist::Array& order,
                            const std::string& serviceID) {
    const auto first = std::find_if(order.begin(), order.end(), names(serviceID));
    if (first == order.end()) return;
    const auto mobileBroadband = isMobileBroadbandService(prefs, setID);
    // Decided before anything is erased. Further entries of the same identifier are passed over,
    // so a duplicate does not count as another service; a different service of the technology, or
    // a place already kept, does count and prevents a second place.
    const bool lastOfIt =
        mobileBroadband(*first) && std::none_of(order.begin(), order.end(), [&](const plist::Value& entry) {
            return !names(serviceID)(entry) &&
                   (mobileBroadband(entry) || NetPrefIsMobileBroadbandPlace(entry));
        });
    // Overwriting the first occurrence shields it from the erase below, as it no longer equals the
    // identifier, while later duplicates go. With M the only modem service, [A, M, B] becomes [A,
    // place, B]; with N another one, [A, M, N] becomes [A, N].
    if (lastOfIt) *first = NetPrefMobileBroadbandPlace();
    order.erase(std::remove_if(order.begin(), order.end(), names(serviceID)), order.end());
}

}  // namespace sysconfig
