/*
 * Prints a loaded store as indented text. showStore walks the sets in the store's content, reads
 * each set's service order and hands its string entries to showService, which resolves an ID to
 * its service dictionary before printing. Under the current set it also gathers the device names
 * of the linked services and lists the hardware links whose names are not among them. A text
 * property that is absent or not a string prints as empty, so one odd entry does not end the
 * report.
 */
#include "StoreReport.h"

#include <set>
#include <string>

#include "platform/netprefs/PrefsPath.h"
#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/NetPrefPaths.h"
#include "sysconfig/PNDialup.h"
#include "sysconfig/ServiceInterface.h"
#include "sysconfig/TechnologyOrder.h"

namespace netprefctl {

namespace {

using namespace netprefs::schema;

// Takes null as well as a value of another type, so callers can pass the result of a lookup
// straight in.
std::string text(const plist::Value* value) {
    return value != nullptr && value->isString() ? *value->asString() : std::string();
}

// Looks up two levels, the entity and then its key. A missing entity has to be caught here because
// the end iterator cannot be dereferenced; a missing key is left to text().
std::string entityText(const plist::Dictionary& service, const char* entity, const char* key) {
    auto found = service.find(entity);
    return found == service.end() ? std::string() : text(found->second.find(key));
}

// The service's line and what it dials.
void showService(const netprefs::Store& store, const std::string& setID, const std::string& serviceID,
                 std::FILE* out) {
    std::string path;
    const plist::Dictionary* service = nullptr;
    // The order matters: the first call fills path, which the second one reads. If either fails,
    // service must not be used.
    if (sysconfig::NetPrefResolvedServicePath(store.content(), setID, serviceID, path) != 0 ||
        netprefs::pathGetValue(store.content(), path, service) != 0) {
        std::fprintf(out, "  service %s: missing\n", serviceID.c_str());
        return;
    }
    auto name = service->find(kSCPropUserDefinedName);
    // The strings behind the c_str() calls are temporaries that live until the end of this
    // statement, so the pointers must not be kept beyond it. The presence of kSCResvInactive alone
    // marks a service inactive, whatever its value.
    std::fprintf(out, "  service %s \"%s\": %s on %s (%s)%s\n", serviceID.c_str(),
                 name == service->end() ? "" : text(&name->second).c_str(),
                 entityText(*service, kSCEntNetInterface, kSCPropNetInterfaceType).c_str(),
                 sysconfig::PNInnermostBSDName(*service).c_str(),
                 sysconfig::PNInnermostInterfaceType(*service).c_str(),
                 service->count(kSCResvInactive) != 0 ? " inactive" : "");
    if (sysconfig::PNIsPPPService(*service)) {
        std::fprintf(out, "    access point: %s\n",
                     entityText(*service, kSCEntNetPPP, kSCPropNetPPPCommRemoteAddress).c_str());
        std::fprintf(out, "    account: %s\n",
                     entityText(*service, kSCEntNetPPP, kSCPropNetPPPAuthName).c_str());
        std::fprintf(out, "    script: %s\n",
                     entityText(*service, kSCEntNetModem, kSCPropNetModemConnectionScript).c_str());
    }
}

// The device names of the set's services, those of its order and the rest.
std::set<std::string> servedDevices(const netprefs::Store& store, const std::string& setID,
                                    const std::string& setPath) {
    std::set<std::string> served;
    const plist::Dictionary* links = nullptr;
    // If the set's links cannot be read, the result is empty, and every eligible hardware link is
    // then listed as having no service.
    if (netprefs::pathGetValue(store.content(), sysconfig::NetPrefServicesPathOfSet(setPath), links) != 0)
        return served;
    // Walks the links and not the order, so a device whose service was left out of the order still
    // counts as served.
    for (const auto& [serviceID, link] : *links) {
        std::string path;
        const plist::Dictionary* service = nullptr;
        if (sysconfig::NetPrefEntitiesPath(store.content(), setID, serviceID, path) == 0 &&
            netprefs::pathGetValue(store.content(), path, service) == 0)
            served.insert(sysconfig::PNInnermostBSDName(*service));
    }
    return served;
}

void showUnservedLinks(const std::set<std::string>& served, sysconfig::HardwarePorts& hardware,
                       std::FILE* out) {
    for (const sysconfig::NetworkInterface& link : hardware.networkInterfaces()) {
        // Only machine links with a MAC address are listed, and only when their device name is not
        // in served.
        if (!link.machineLink || !link.macAddress || served.contains(link.bsdName)) continue;
        std::fprintf(out, "  link %s (%s): no service yet\n", link.bsdName.c_str(),
                     link.type == kSCNetworkInterfaceTypeIEEE80211 ? "Wi-Fi" : "cable");
    }
}

}  // namespace

void showStore(const netprefs::Store& store, sysconfig::HardwarePorts& hardware, std::FILE* out) {
    const plist::Value* sets = store.content().find(kSCPrefSets);
    const plist::Dictionary* setsDict = sets == nullptr ? nullptr : sets->asDictionary();
    const std::string current = sysconfig::PNCopyCurrentSet(store).value_or("");
    std::fprintf(out, "store: %s\ncurrent set: %s\n", store.filePath().c_str(),
                 current.empty() ? "(none)" : current.c_str());
    // The two header lines are already printed, so content without a dictionary of sets still
    // gives a short report.
    if (setsDict == nullptr) return;
    for (const auto& [setID, set] : *setsDict) {
        std::fprintf(out, "set %s \"%s\"%s\n", setID.c_str(), text(set.find(kSCPropUserDefinedName)).c_str(),
                     setID == current ? " (current)" : "");
        std::string setPath;
        plist::Array order;
        // The set's heading stays in the output even when its path cannot be formed; only its
        // services are left out.
        if (sysconfig::NetPrefSetPath(store.content(), setID, setPath) != 0) continue;
        sysconfig::NetPrefReadServiceOrder(store.content(), setPath, order);
        for (const auto& id : order) {
            if (id.isString()) showService(store, setID, *id.asString(), out);
            // An order entry can also mark the place of mobile broadband, which is reported in its
            // position among the services.
            if (sysconfig::NetPrefIsMobileBroadbandPlace(id))
                std::fputs("  place of mobile broadband: no service yet\n", out);
        }
        if (setID == current) showUnservedLinks(servedDevices(store, setID, setPath), hardware, out);
    }
}

}  // namespace netprefctl
