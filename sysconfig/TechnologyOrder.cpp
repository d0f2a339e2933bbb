#include "sysconfig/TechnologyOrder.h"

#include "platform/netprefs/PrefsPath.h"
#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/NetPrefPaths.h"

namespace sysconfig {

using namespace netprefs::schema;

namespace {

std::string entityText(const plist::Dictionary& entity, const char* key) {
    const auto found = entity.find(key);
    const std::string* text = found == entity.end() ? nullptr : found->second.asString();
    return text == nullptr ? std::string() : *text;
}

}  // namespace

NetTechnology NetPrefTechnologyOfInterface(const plist::Dictionary& interfaceEntity) {
    const std::string name = entityText(interfaceEntity, kSCPropUserDefinedName);
    const std::string hardware = entityText(interfaceEntity, kSCPropNetInterfaceHardware);
    if (name == "Bluetooth DUN" || name == "Bluetooth PAN" || name == "FireWire") return NetTechnology::Other;
    if (name == "MBBEthernet" || name == "direct IP" || name.starts_with("Corvent Wireless Modem"))
        return NetTechnology::MobileBroadband;
    if (hardware == "AirPort") return NetTechnology::WiFi;
    if (hardware == "Ethernet") return NetTechnology::LAN;
    return NetTechnology::MobileBroadband;
}

bool NetPrefMobileBroadbandComesFirst(const plist::Value& prefs) {
    std::string setPath;
    plist::Array order;
    if (NetPrefSetPath(prefs, "", setPath) != 0 || NetPrefReadServiceOrder(prefs, setPath, order) != 0) return true;
    bool otherFirst = false;
    for (const plist::Value& id : order) {
        const std::string* serviceID = id.asString();
        std::string path;
        const plist::Dictionary* entities = nullptr;
        if (serviceID == nullptr || NetPrefEntitiesPath(prefs, "", *serviceID, path) != 0 ||
            netprefs::pathGetValue(prefs, path, entities) != 0) {
            continue;
        }
        const auto interface = entities->find(kSCEntNetInterface);
        if (interface == entities->end() || interface->second.asDictionary() == nullptr) continue;
        switch (NetPrefTechnologyOfInterface(*interface->second.asDictionary())) {
            case NetTechnology::MobileBroadband:
                return !otherFirst;
            case NetTechnology::WiFi:
            case NetTechnology::LAN:
                otherFirst = true;
                break;
            case NetTechnology::Other:
                break;
        }
    }
    return true;
}

}  // namespace sysconfig
