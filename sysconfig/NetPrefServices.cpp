/*
 * Reads and changes the services of a set: listing, naming, activating, creating, duplicating and
 * deleting them. Public functions other than PNCopyServiceIDs run their work as a callback of
 * NetPrefRunOperation, with a flag that says whether it writes. A set holds links, while the
 * service dictionaries live in one shared place under their own ids, so changing a service affects
 * the sets that link to it. The set's order is a separate array that has to be kept in step with
 * the links. Results are gathered in locals and handed to the caller once the steps have
 * succeeded.
 */
#include "sysconfig/NetPrefServices.h"

#include <algorithm>
#include <functional>
#include <set>

#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/PrefsPath.h"
#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/ModemScripts.h"
#include "sysconfig/NetPrefConversions.h"
#include "sysconfig/NetPrefEntityBuilders.h"
#include "sysconfig/NetPrefPaths.h"
#include "sysconfig/NetPrefSession.h"
#include "sysconfig/SerialPorts.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/TechnologyOrder.h"

namespace sysconfig {

using namespace netprefs::schema;
using netprefs::Store;

namespace {

// The returned pointer leads into the store's content, so anything needed after an edit must be
// copied first. The path is that of the shared service dictionary, not of the set's link.
std::int32_t readServiceDict(const plist::Value& prefs, const std::string& setID,
                             const std::string& serviceID, std::string& path,
                             const plist::Dictionary*& service) {
    if (std::int32_t status = NetPrefResolvedServicePath(prefs, setID, serviceID, path); status != kNoErr) {
        return status;
    }
    return netprefs::pathGetValue(prefs, path, service);
}

using ServiceBody =
    std::function<std::int32_t(Store& store, const std::string& path, const plist::Dictionary& service)>;

// One operation on a service of a set: finds the service the set links to and
// hands it to `body`, which sees it as the store's content holds it.
std::int32_t runOnService(bool writes, const std::string& setID, const std::string& serviceID,
                          const ServiceBody& body) {
    return NetPrefRunOperation(writes, [&](Store& store) -> std::int32_t {
        std::string path;
        const plist::Dictionary* service = nullptr;
        if (std::int32_t status = readServiceDict(store.content(), setID, serviceID, path, service);
            status != kNoErr) {
            return status;
        }
        // Reached only after a successful lookup, so the pointer is set. Bodies that write copy
        // the dictionary before calling edit, because the reference they get belongs to the
        // content they are about to change.
        return body(store, path, *service);
    });
}

// The path of a set and the service order it keeps.
std::int32_t readSetAndOrder(const plist::Value& prefs, const std::string& setID, std::string& setPath,
                             plist::Array& order) {
    if (std::int32_t status = NetPrefSetPath(prefs, setID, setPath); status != kNoErr) return status;
    return NetPrefReadServiceOrder(prefs, setPath, order);
}

// Stores `service` under a new key and links the set to it; a failure leaves
// nothing behind.
std::int32_t addLinkedService(Store& store, const std::string& setPath, plist::Dictionary service,
                              std::string& id) {
    // The key is chosen before anything is stored, and the same id names both the service and the
    // set's link. The service goes in before the link, so the link has a target as soon as it
    // exists. The id may be filled even when a later step fails, which is why callers pass a local
    // and publish it only on success.
    const std::string servicesPath = netprefs::joinPath({kSCPrefNetworkServices});
    if (std::int32_t status = NetPrefNewKey(store.content(), servicesPath, id); status != kNoErr)
        return status;
    const std::string servicePath = servicesPath + "/" + id;
    std::int32_t status = netprefs::pathSetValue(store.edit(), servicePath, std::move(service));
    if (status == kNoErr) {
        status =
            netprefs::pathSetLink(store.edit(), NetPrefServicesPathOfSet(setPath) + "/" + id, servicePath);
    }
    // The result of the removal is ignored, so the caller learns the status of the step that
    // failed.
    if (status != kNoErr) netprefs::pathRemoveValue(store.edit(), servicePath);
    return status;
}

// The services a set links to, whatever its order says.
void collectLinkedServices(const plist::Value& set, std::set<std::string>& ids) {
    // A set without a network part or without services is normal here and simply adds nothing.
    const plist::Value* network = set.find(kSCCompNetwork);
    const plist::Value* services = network == nullptr ? nullptr : network->find(kSCCompService);
    const plist::Dictionary* links = services == nullptr ? nullptr : services->asDictionary();
    if (links == nullptr) return;
    for (const auto& [id, entry] : *links) {
        const plist::Value* link = entry.find(kSCResvLink);
        const std::string* target = link == nullptr ? nullptr : link->asString();
        // Entries that are not links refer to no shared service, so they are skipped.
        if (target == nullptr) continue;
        const auto slash = target->rfind('/');
        // The id comes from the link's target and not from the entry's own key, because the two
        // may differ: an entry "5" linking to "/NetworkServices/12" marks "12" as in use.
        ids.insert(slash == std::string::npos ? *target : target->substr(slash + 1));
    }
}

// The proxy records keep the digest's own initial values; passive FTP is the one setting made
// here. The builder's status is ignored because it returns kNoErr on every path.
plist::Dictionary proxiesAllDisabled() {
    ProxiesDigest digest;
    digest.ftpPassive = true;
    plist::Dictionary entity;
    NetPrefCreateProxiesEntity(digest, entity);
    return entity;
}

// Fills a service for one port. A port without a hardware address entry is handled as a modem, any
// other as a network port, and that choice decides which entities follow. The one local entity is
// reused throughout, which works because each builder clears it first and the service takes a
// copy.
std::int32_t buildServiceEntities(const plist::Dictionary& port, plist::Dictionary& service) {
    const PortDigest portDigest = NetPrefPortDigestFromDictionary(port);
    auto macEntry = port.find(kSCPropMACAddress);
    const bool isModem = macEntry == port.end();
    MacAddress mac{};
    if (!isModem) {
        const std::string* text = macEntry->second.asString();
        // An address that is present but unreadable is an error and does not make the port a
        // modem.
        if (text == nullptr || NetPrefUtilStringToMacAddress(*text, mac) != kNoErr) return kParamErr;
    }
    service.insert_or_assign(kSCPropUserDefinedName, plist::Value(portDigest.userDefinedName));

    PortDigest interfaceDigest = portDigest;
    // Only a modem's interface keeps the subtype. The change is made on a copy, leaving the port
    // digest as it was read.
    if (!isModem) interfaceDigest.subType.reset();
    plist::Dictionary entity;
    NetPrefCreateInterfaceEntity(interfaceDigest, entity);
    service.insert_or_assign(kSCEntNetInterface, entity);

    service.insert_or_assign(kSCEntNetProxies, proxiesAllDisabled());

    if (!isModem) {
        AppleTalkDigest appleTalk;
        appleTalk.configMethod = kSCValNetAppleTalkConfigMethodNode;
        NetPrefCreateAppleTalkEntity(appleTalk, entity);
        service.insert_or_assign(kSCEntNetAppleTalk, entity);
    }

    // Matches what the DNS builder yields for a digest without servers and domains.
    service.insert_or_assign(kSCEntNetDNS, plist::Dictionary{});

    // A network port without an address of its own asks DHCP for one.
    IPv4Digest ipv4;
    ipv4.configMethod = isModem ? kSCValNetIPv4ConfigMethodPPP : kSCValNetIPv4ConfigMethodDHCP;
    NetPrefCreateIPv4Entity(ipv4, entity);
    service.insert_or_assign(kSCEntNetIPv4, entity);

    // Both kinds of port get a PPP entity. For a modem it is active, with idle disconnect after
    // 600; for a network port it carries the inactive mark and the PPPoE defaults, where idle
    // disconnect is off and the timer is 1800.
    PPPDigest ppp;
    ppp.active = isModem;
    ppp.options = NetPrefGetDefaultPPPOptions(!isModem);
    if (std::int32_t status = NetPrefCreatePPPEntity(ppp, entity); status != kNoErr) return status;
    service.insert_or_assign(kSCEntNetPPP, entity);

    if (isModem) {
        std::vector<std::string> scripts;
        std::size_t defaultIndex = 0;
        if (std::int32_t status = NetPrefCreateCCLArray(scripts, &defaultIndex); status != kNoErr)
            return status;
        ModemDigest modem = NetPrefDefaultModemDigest();
        // The index is used only when the list has entries; with none installed the modem gets an
        // empty script and creation still goes on.
        modem.connectionScript = scripts.empty() ? std::string() : scripts[defaultIndex];
        NetPrefCreateModemEntity(modem, entity);
        service.insert_or_assign(kSCEntNetModem, entity);
    } else if (portDigest.hardware == kSCEntNetAirPort) {
        AirPortDigest airPort;
        airPort.hardwareAddress = mac;
        NetPrefCreateAirPortEntity(airPort, entity);
        service.insert_or_assign(kSCEntNetAirPort, entity);
    } else {
        // Any hardware other than AirPort that has an address ends up here, so an unfamiliar kind
        // gets an Ethernet entity.
        EthernetDigest ethernet;
        ethernet.hardwareAddress = mac;
        NetPrefCreateEthernetEntity(ethernet, entity);
        service.insert_or_assign(kSCEntNetEthernet, entity);
    }
    return kNoErr;
}

// Only the key's presence counts, so even a stored 0 would make the service inactive.
bool serviceIsInactive(const plist::Dictionary& d) { return d.find(kSCResvInactive) != d.end(); }

}  // namespace

// Either pointer may be null to say that part is not wanted, and it is then not read, so a missing
// order can't fail a call that asks for the services alone.
std::int32_t NetPrefCopyServicesDict(const std::string& setID, plist::Dictionary* services,
                                     plist::Array* order) {
    if (services != nullptr) services->clear();
    if (order != nullptr) order->clear();
    return NetPrefRunOperation(false, [&](Store& store) -> std::int32_t {
        std::string setPath;
        if (std::int32_t status = NetPrefSetPath(store.content(), setID, setPath); status != kNoErr)
            return status;
        plist::Dictionary links;
        plist::Array ordered;
        if (services != nullptr) {
            const plist::Dictionary* found = nullptr;
            const std::int32_t status =
                netprefs::pathGetValue(store.content(), NetPrefServicesPathOfSet(setPath), found);
            if (status != netprefs::kOK) return status;
            links = *found;
        }
        if (order != nullptr) {
            if (std::int32_t status = NetPrefReadServiceOrder(store.content(), setPath, ordered);
                status != kNoErr) {
                return status;
            }
        }
        // Both results are handed over only now, so a failure to read the order leaves the
        // services empty as well.
        if (services != nullptr) *services = std::move(links);
        if (order != nullptr) *order = std::move(ordered);
        return kNoErr;
    });
}

std::int32_t NetPrefSetServicesDict(const std::string& setID, const plist::Dictionary* services,
                                    const plist::Array* order) {
    return NetPrefRunOperation(true, [&](Store& store) -> std::int32_t {
        // The whole order is checked before the first edit. Each entry must be an id text or the
        // mobile broadband place, and that place may occur once at most: ids "1" and "2" around
        // one place pass, a second place gives kParamErr.
        if (order != nullptr && (!std::all_of(order->begin(), order->end(), [](const plist::Value& id) {
                return id.isString() || NetPrefIsMobileBroadbandPlace(id);
            }) || std::count_if(order->begin(), order->end(), NetPrefIsMobileBroadbandPlace) > 1)) {
            return kParamErr;
        }
        std::string setPath;
        if (std::int32_t status = NetPrefSetPath(store.content(), setID, setPath); status != kNoErr)
            return status;
        if (services != nullptr) {
            // Replaces the set's whole services dictionary, so links missing from the argument are
            // gone from the set. The services go in before the order is settled, because the next
            // step looks at the set's content.
            const std::int32_t status =
                netprefs::pathSetValue(store.edit(), NetPrefServicesPathOfSet(setPath), *services);
            if (status != netprefs::kOK) return status;
        }
        if (order == nullptr) return kNoErr;
        // The caller's array is const, so a stale place is dropped from a copy.
        plist::Array settled = *order;
        NetPrefDropStalePlace(store.content(), setID, settled);
        return NetPrefWriteServiceOrder(store.edit(), setPath, std::move(settled));
    });
}

std::int32_t NetPrefCopyServiceIDs(const std::string& setID, std::vector<std::string>* ids,
                                   std::vector<std::string>* resolvedIDs) {
    if (ids != nullptr) ids->clear();
    if (resolvedIDs != nullptr) resolvedIDs->clear();
    return NetPrefRunOperation(false, [&](Store& store) -> std::int32_t {
        std::string setPath;
        plist::Array order;
        if (std::int32_t status = readSetAndOrder(store.content(), setID, setPath, order); status != kNoErr)
            return status;
        std::vector<std::string> ordered, resolved;
        for (const auto& entry : order) {
            const std::string* id = entry.asString();
            // The mobile broadband place is not a text and stands for no service id of its own, so
            // it is left out of both lists.
            if (id == nullptr) continue;
            ordered.push_back(*id);
            std::string path;
            // An id whose link can't be followed stays in the first list but is missing from the
            // second. The two can therefore differ in length and must not be paired by index.
            if (NetPrefResolvedServicePath(store.content(), setID, *id, path) != kNoErr) continue;
            // "/NetworkServices/3" gives "3". Without a slash, rfind returns npos, and adding 1
            // wraps to 0, so the whole text is kept.
            resolved.push_back(path.substr(path.rfind('/') + 1));
        }
        if (ids != nullptr) *ids = std::move(ordered);
        if (resolvedIDs != nullptr) *resolvedIDs = std::move(resolved);
        return kNoErr;
    });
}

// Lists the services in the shared place, whether or not a set links to them, in the dictionary's
// order and not a set's service order. It reads the store it is given and starts no operation.
std::int32_t PNCopyServiceIDs(const Store& prefs, std::vector<std::string>& ids) {
    ids.clear();
    const plist::Value* services = prefs.content().find(kSCPrefNetworkServices);
    const plist::Dictionary* d = services == nullptr ? nullptr : services->asDictionary();
    if (d == nullptr) return kCoreFoundationUnknownErr;
    for (const auto& [id, service] : *d) ids.push_back(id);
    return kNoErr;
}

std::int32_t NetPrefCopyUserVisibleNameOfService(const std::string& setID, const std::string& serviceID,
                                                 std::string& name) {
    name.clear();
    return runOnService(false, setID, serviceID,
                        [&](Store&, const std::string&, const plist::Dictionary& service) -> std::int32_t {
                            auto found = service.find(kSCPropUserDefinedName);
                            // A name that is missing or not a text is reported as an error, and
                            // the caller's string stays empty.
                            if (found == service.end() || !found->second.isString())
                                return kCoreFoundationUnknownErr;
                            name = *found->second.asString();
                            return kNoErr;
                        });
}

std::int32_t NetPrefRenameService(const std::string& setID, const std::string& serviceID,
                                  const std::string& name) {
    return runOnService(
        true, setID, serviceID,
        [&](Store& store, const std::string& path, const plist::Dictionary& service) -> std::int32_t {
            // The dictionary is written back whole at the resolved path, so the copy preserves the
            // service's entities. The new name is then seen through each set that links to this
            // service.
            plist::Dictionary renamed = service;
            renamed.insert_or_assign(kSCPropUserDefinedName, plist::Value(name));
            return netprefs::pathSetValue(store.edit(), path, std::move(renamed));
        });
}

std::int32_t NetPrefIsServiceActive(const std::string& setID, const std::string& serviceID, bool& active) {
    // False is also what a failed call leaves behind, so the status has to be checked before the
    // answer is used.
    active = false;
    return runOnService(false, setID, serviceID,
                        [&](Store&, const std::string&, const plist::Dictionary& service) -> std::int32_t {
                            active = !serviceIsInactive(service);
                            return kNoErr;
                        });
}

std::int32_t NetPrefSetServiceActive(const std::string& setID, const std::string& serviceID, bool active) {
    return runOnService(
        true, setID, serviceID,
        [&](Store& store, const std::string& path, const plist::Dictionary& service) -> std::int32_t {
            // Already in the wanted state: return without touching store.edit.
            if (serviceIsInactive(service) == !active) return kNoErr;
            plist::Dictionary changed = service;
            if (active) {
                // The key is erased, not set to 0, because serviceIsInactive tests for presence
                // alone.
                changed.erase(kSCResvInactive);
            } else {
                changed.insert_or_assign(kSCResvInactive, plist::Value(1));
            }
            return netprefs::pathSetValue(store.edit(), path, std::move(changed));
        });
}

std::int32_t NetPrefCopyBSDNameOfService(const std::string& setID, const std::string& serviceID,
                                         std::string& bsdName) {
    bsdName.clear();
    return runOnService(
        false, setID, serviceID,
        [&](Store&, const std::string&, const plist::Dictionary& service) -> std::int32_t {
            auto interface = service.find(kSCEntNetInterface);
            // The name sits one level down, inside the interface entity. Either level may be
            // missing, and both cases end in the same error.
            const plist::Value* name =
                interface == service.end() ? nullptr : interface->second.find(kSCPropNetInterfaceDeviceName);
            if (name == nullptr || !name->isString()) return kCoreFoundationUnknownErr;
            bsdName = *name->asString();
            return kNoErr;
        });
}

std::int32_t NetPrefNewService(const std::string& setID, const plist::Dictionary& port,
                               std::string& serviceID) {
    serviceID.clear();
    return NetPrefRunOperation(true, [&](Store& store) -> std::int32_t {
        std::string setPath;
        plist::Array order;
        // Reading the order comes first, so a set without a usable one is refused before anything
        // is stored.
        if (std::int32_t status = readSetAndOrder(store.content(), setID, setPath, order); status != kNoErr)
            return status;
        plist::Dictionary service;
        // Built completely before the store is changed, so a bad hardware address or a failed
        // script listing needs no undoing.
        if (std::int32_t status = buildServiceEntities(port, service); status != kNoErr) return status;
        std::string id;
        if (std::int32_t status = addLinkedService(store, setPath, std::move(service), id); status != kNoErr)
            return status;
        // The new service goes last, so an order of "1", "2" becomes "1", "2", "3" when the new id
        // is "3".
        order.emplace_back(id);
        if (std::int32_t status = NetPrefWriteServiceOrder(store.edit(), setPath, std::move(order));
            status != kNoErr) {
            // Nothing half-made stays behind.
            netprefs::pathRemoveValue(store.edit(), NetPrefServicesPathOfSet(setPath) + "/" + id);
            // The link was removed just above, so the shared dictionary can go without leaving a
            // link to nothing. The removals' results are ignored in favour of the first failure.
            netprefs::pathRemoveValue(store.edit(), netprefs::joinPath({kSCPrefNetworkServices, id}));
            return status;
        }
        serviceID = std::move(id);
        return kNoErr;
    });
}

std::int32_t NetPrefDeleteService(const std::string& setID, const std::string& serviceID) {
    return NetPrefRunOperation(true, [&](Store& store) -> std::int32_t {
        // This function puts the id into a path itself instead of going through
        // NetPrefResolvedServicePath, so it has to make the check that function would make.
        if (!NetPrefIsValidID(serviceID)) return kParamErr;
        std::string setPath;
        if (std::int32_t status = NetPrefSetPath(store.content(), setID, setPath); status != kNoErr)
            return status;
        // The order is settled while the set still has the service, whose
        // technology decides whether it leaves mobile broadband's place.
        plist::Array order;
        // An unreadable order does not stop the deletion; the order is then neither changed nor
        // written.
        const bool ordered = NetPrefReadServiceOrder(store.content(), setPath, order) == kNoErr;
        // Kept for comparison, so the order is written only if removing the service altered it.
        const plist::Array former = order;
        if (ordered) NetPrefRemoveFromOrder(store.content(), setID, order, serviceID);
        std::int32_t status =
            netprefs::pathRemoveValue(store.edit(), NetPrefServicesPathOfSet(setPath) + "/" + serviceID);
        if (status != netprefs::kOK) return status;
        if (ordered && order != former)
            status = NetPrefWriteServiceOrder(store.edit(), setPath, std::move(order));
        // Removing the link does not delete the service itself. The sweep does that, and only if
        // no other set still links to it. It runs even when writing the order failed, and that
        // earlier status takes precedence in the result. The sweep opens its own operation inside
        // this one, so NetPrefRunOperation has to allow nesting.
        const std::int32_t cleanup = DeleteUnreferencedServices();
        return status != kNoErr ? status : cleanup;
    });
}

std::int32_t NetPrefDuplicateService(const std::string& setID, const std::string& serviceID,
                                     const std::string& name, std::string& newServiceID) {
    newServiceID.clear();
    return runOnService(
        true, setID, serviceID,
        [&](Store& store, const std::string&, const plist::Dictionary& service) -> std::int32_t {
            std::string setPath;
            if (std::int32_t status = NetPrefSetPath(store.content(), setID, setPath); status != kNoErr)
                return status;
            // The copy carries over the source's entities and its inactive mark if there is one;
            // only the name differs. It gets its own id and dictionary, so later changes to one do
            // not reach the other.
            plist::Dictionary copy = service;
            copy.insert_or_assign(kSCPropUserDefinedName, plist::Value(name));
            std::string id;
            if (std::int32_t status = addLinkedService(store, setPath, std::move(copy), id); status != kNoErr)
                return status;
            newServiceID = std::move(id);
            return kNoErr;
        });
}

// Works in two passes: gather the ids that the sets link to, then remove the shared services not
// among them. The links decide, not the service orders, so a service that is linked but not
// ordered survives.
std::int32_t DeleteUnreferencedServices() {
    return NetPrefRunOperation(true, [&](Store& store) -> std::int32_t {
        const plist::Value* sets = store.content().find(kSCPrefSets);
        const plist::Dictionary* setsDict = sets == nullptr ? nullptr : sets->asDictionary();
        std::set<std::string> referenced;
        // Without a dictionary of sets nothing counts as referenced, so every shared service is
        // removed.
        if (setsDict != nullptr) {
            for (const auto& [id, set] : *setsDict) collectLinkedServices(set, referenced);
        }
        const plist::Value* services = store.content().find(kSCPrefNetworkServices);
        const plist::Dictionary* servicesDict = services == nullptr ? nullptr : services->asDictionary();
        if (servicesDict == nullptr) return kNoErr;
        // The ids are copied out first, because removing entries while walking the same dictionary
        // would upset the loop.
        std::vector<std::string> unreferenced;
        for (const auto& [id, service] : *servicesDict) {
            if (referenced.count(id) == 0) unreferenced.push_back(id);
        }
        // With nothing to remove, the store is not opened for editing at all.
        if (unreferenced.empty()) return kNoErr;
        // The lookup can't come back null, since the same key was found in the content above and
        // nothing has been removed since.
        plist::Value* editable = store.edit().find(kSCPrefNetworkServices);
        for (const auto& id : unreferenced) editable->remove(id);
        return kNoErr;
    });
}

}  // namespace sysconfig
