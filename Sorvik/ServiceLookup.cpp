// The network service on a modem port, from the network configuration that
// the helper keeps (under $PULTARO_SYSTEM_ROOT or /var/lib/pultaro).

#include <cstring>
#include <functional>
#include <string>

#include "Sorvik/Environment.h"
#include "Sorvik/Internal.h"
#include "Sorvik/ServiceLookup.h"
#include "platform/netprefs/Store.h"
#include "sysconfig/ServiceInterface.h"

namespace sorvik {

namespace {

// The first service, the current set's first, for which `matches` holds.
std::string findService(const std::function<bool(const plist::Dictionary&)>& matches) {
    // The store is loaded anew for each lookup, so nothing is cached between calls. To the caller
    // a failed load looks the same as no match.
    netprefs::Store store(systemRoot(), "sorvik");
    if (store.load() != 0) return {};
    const plist::Value* services = store.content().find("NetworkServices");
    const plist::Dictionary* all = services != nullptr ? services->asDictionary() : nullptr;
    if (all == nullptr) return {};
    // The current set's services first: the service the user dials.
    std::vector<std::string> candidates;
    const plist::Value* current = store.content().find("CurrentSet");
    const std::string* currentPath = current != nullptr ? current->asString() : nullptr;
    // The prefix is 6 characters long, so "/Sets/abc" leaves the key "abc". If any step from the
    // set to its services is missing, no candidates are added here and the search simply goes over
    // all services.
    if (currentPath != nullptr && currentPath->starts_with("/Sets/")) {
        const plist::Value* sets = store.content().find("Sets");
        const plist::Value* set = sets != nullptr ? sets->find(currentPath->substr(6)) : nullptr;
        const plist::Value* network = set != nullptr ? set->find("Network") : nullptr;
        const plist::Value* linked = network != nullptr ? network->find("Service") : nullptr;
        if (const plist::Dictionary* links = linked != nullptr ? linked->asDictionary() : nullptr) {
            for (const auto& entry : *links) candidates.push_back(entry.first);
        }
    }
    // The set's services come up here a second time, which changes no result: a match has already
    // returned at its first place, and a service that failed fails again.
    for (const auto& entry : *all) candidates.push_back(entry.first);
    for (const std::string& id : candidates) {
        auto service = all->find(id);
        // A set may link an identifier that NetworkServices does not hold; it is passed over.
        if (service == all->end()) continue;
        const plist::Dictionary* dictionary = service->second.asDictionary();
        if (dictionary != nullptr && matches(*dictionary)) return id;
    }
    return {};
}

}  // namespace

std::string serviceIDOfBSDName(const std::string& bsdName) {
    if (bsdName.empty()) return {};
    return findService([&](const plist::Dictionary& service) { return sysconfig::PNInnermostBSDName(service) == bsdName; });
}

std::string serviceIDOfName(const std::string& name) {
    if (name.empty()) return {};
    return findService([&](const plist::Dictionary& service) {
        auto found = service.find("UserDefinedName");
        // The comparison is exact, case included. A service whose name is absent or not a string
        // never matches.
        return found != service.end() && found->second.asString() != nullptr && *found->second.asString() == name;
    });
}

}  // namespace sorvik

extern "C" {

namespace {

// Gives out whole identifiers only: one that does not fit with its terminating zero returns 0 and
// leaves the buffer untouched. An identifier of 36 characters needs a length of at least 37.
int give(const std::string& id, char* buffer, size_t length) {
    if (id.empty() || id.size() >= length) return 0;
    dc_strlcpy(buffer, id.c_str(), length);
    return 1;
}

}  // namespace

// Reduces the device path to an interface name, then looks up as MacTool_GetServiceIDByBSDName
// does. The 0 for a missing argument, an unknown service and a short buffer is the same, so the
// caller can't tell them apart.
int MacTool_GetServiceIDByBSDPathExt(const char* path, char* buffer, size_t length) {
    if (path == nullptr || buffer == nullptr || length == 0) return 0;
    char name[256];
    MacTool_BSDPathToNameExt(path, name, sizeof name);
    return give(sorvik::serviceIDOfBSDName(name), buffer, length);
}

int MacTool_GetServiceIDByBSDName(const char* bsdName, char* buffer, size_t length) {
    if (bsdName == nullptr || buffer == nullptr || length == 0) return 0;
    return give(sorvik::serviceIDOfBSDName(bsdName), buffer, length);
}

int MacTool_GetServiceIDByNetworkServiceNameExt(const char* name, char* buffer, size_t length) {
    if (name == nullptr || buffer == nullptr || length == 0) return 0;
    return give(sorvik::serviceIDOfName(name), buffer, length);
}

}
