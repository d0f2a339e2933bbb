/*
 * Sets up the dial-up service of a device inside a set of the network preferences. The service is
 * looked up among those of the set, or created, linked and placed in the service order, and then
 * its entities are written one after another. All of this edits an open store; nothing is kept
 * until the store is committed. PNMakeNewDialupSet runs the whole course on a store of its own:
 * check the input, lock, configure the current set, commit, unlock. PNConfigureDialupService does
 * the middle part on the caller's store, and leaves locking and committing to that caller.
 */
#include "sysconfig/PNDialup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>

#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/PrefsPath.h"
#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/ModemScripts.h"
#include "sysconfig/NetPrefEntityBuilders.h"
#include "sysconfig/NetPrefPaths.h"
#include "sysconfig/NetPrefSession.h"
#include "sysconfig/NetPrefSets.h"
#include "sysconfig/PppValues.h"
#include "sysconfig/ProxyProtocols.h"
#include "sysconfig/ServiceInterface.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/TechnologyOrder.h"

namespace sysconfig {

using namespace netprefs::schema;

namespace {

// The set's services: those in its order first, then any other it links.
std::vector<std::string> servicesOfSet(const plist::Value& prefs, const std::string& setID) {
    std::vector<std::string> ids;
    std::string setPath;
    // A set whose path can't be worked out has no services as far as the searches are concerned;
    // the failure is not passed on.
    if (NetPrefSetPath(prefs, setID, setPath) != kNoErr) return ids;
    plist::Array order;
    NetPrefReadServiceOrder(prefs, setPath, order);
    // Each once, and without a search of the list per service: a store may
    // hold a great many of them.
    std::set<std::string> seen;
    // With the order B, A, B and links to A, B and C the result is B, A, C: the repeated B is
    // dropped, and C, which the order lacks, follows at the end. Entries that are not texts are
    // passed over.
    for (const auto& id : order) {
        const std::string* text = id.asString();
        if (text != nullptr && seen.insert(*text).second) ids.push_back(*text);
    }
    const plist::Dictionary* links = nullptr;
    if (netprefs::pathGetValue(prefs, NetPrefServicesPathOfSet(setPath), links) == netprefs::kOK) {
        for (const auto& [id, link] : *links) {
            if (seen.insert(id).second) ids.push_back(id);
        }
    }
    return ids;
}

// Answers the first service that `match` accepts, so the sequence from servicesOfSet decides
// between several candidates. A service that can't be resolved or read is skipped and does not end
// the search.
template <class Match>
std::optional<NetService> searchSet(const netprefs::Store& prefs, const std::string& setID, Match match) {
    // Elsewhere an empty id can stand for the current set; here it finds nothing, so callers pass
    // the real id.
    if (setID.empty()) return std::nullopt;
    for (const auto& id : servicesOfSet(prefs.content(), setID)) {
        std::string path;
        const plist::Dictionary* service = nullptr;
        if (NetPrefResolvedServicePath(prefs.content(), setID, id, path) != kNoErr) continue;
        if (netprefs::pathGetValue(prefs.content(), path, service) != netprefs::kOK) continue;
        // The service is copied, because `service` points into the store's content, which callers
        // go on to edit. The copy does not follow those edits.
        if (match(*service)) return NetService{id, *service};
    }
    return std::nullopt;
}

// Writes `entity` as the complete value under `name`. Callers that want to keep keys already
// stored there pass a changed copy of the present entity.
std::int32_t setServiceEntity(netprefs::Store& prefs, const std::string& setID, const std::string& serviceID,
                              const char* name, plist::Dictionary entity) {
    std::string path;
    if (std::int32_t status = NetPrefResolvedServicePath(prefs.content(), setID, serviceID, path);
        status != 0) {
        return status;
    }
    return netprefs::pathSetValue(prefs.edit(), path + "/" + name, std::move(entity));
}

std::int32_t addServiceToSet(netprefs::Store& prefs, const std::string& setID, const std::string& serviceID) {
    std::string setPath;
    if (std::int32_t status = NetPrefSetPath(prefs.content(), setID, setPath); status != kNoErr)
        return status;
    plist::Array order;
    // The order is read before the link is written, so a failure here leaves the store as it was.
    if (std::int32_t status = NetPrefReadServiceOrder(prefs.content(), setPath, order); status != kNoErr) {
        return status;
    }
    // The set gets only a link; the service itself stays under the network services, where
    // PNCreateService put it.
    const std::string target = netprefs::joinPath({kSCPrefNetworkServices, serviceID});
    if (std::int32_t status =
            netprefs::pathSetLink(prefs.edit(), NetPrefServicesPathOfSet(setPath) + "/" + serviceID, target);
        status != netprefs::kOK) {
        return status;
    }
    // A modem's service goes where the technology priority puts mobile
    // broadband, so that the order the user saw and saved stays as it was.
    const ModemServicePlace place = NetPrefPlaceOfNewModemService(prefs.content(), order);
    // With the order A, B, C and index 1, a new service S gives A, S, C when it replaces the place
    // and A, S, B, C when it doesn't. The iterator is taken from `order` as it stands and used
    // once, since inserting may invalidate it.
    const auto at = order.begin() + static_cast<std::ptrdiff_t>(place.index);
    if (place.replacesPlace)
        *at = plist::Value(serviceID);
    else
        order.emplace(at, serviceID);
    return NetPrefWriteServiceOrder(prefs.edit(), setPath, std::move(order));
}

// The modem's service counts for mobile broadband wherever links are ranked,
// also on an Ethernet-type port that would pass for a cable (an NDIS modem's,
// or one an order placed as a cable before the modem dialled), and stands at
// the place the order keeps for mobile broadband, which it takes.
std::int32_t claimForMobileBroadband(netprefs::Store& prefs, const std::string& setID,
                                     const NetService& found) {
    const auto interface = found.service.find(kSCEntNetInterface);
    const plist::Dictionary* entity =
        interface == found.service.end() ? nullptr : interface->second.asDictionary();
    // An interface entity that is missing or is not a dictionary skips the renaming, but the
    // service can still take its place in the order below.
    if (entity != nullptr && NetPrefTechnologyOfInterface(*entity) == NetTechnology::LAN) {
        // Only the user-defined name changes; device name, hardware and type are carried over with
        // the copy, so a search by device still finds the service.
        plist::Dictionary modemPort = *entity;
        modemPort.insert_or_assign(kSCPropUserDefinedName, plist::Value(kModemEthernetName));
        if (std::int32_t status =
                setServiceEntity(prefs, setID, found.serviceID, kSCEntNetInterface, std::move(modemPort));
            status != kNoErr) {
            return status;
        }
    }
    std::string setPath;
    plist::Array order;
    // A set without an order keeps no place.
    if (NetPrefSetPath(prefs.content(), setID, setPath) != kNoErr ||
        NetPrefReadServiceOrder(prefs.content(), setPath, order) != kNoErr ||
        !NetPrefModemServiceTakesPlace(order, found.serviceID)) {
        // Answers success, because a service that has no place to take needs no new order. The
        // order is written back only when it was changed.
        return kNoErr;
    }
    return NetPrefWriteServiceOrder(prefs.edit(), setPath, std::move(order));
}

// Looks at the input alone, so it can run before any store is locked or edited. A missing or empty
// script name passes, since only some services need one; `configure` decides that once it knows
// the service.
std::int32_t refuseUnsafeInput(const std::string& bsdName, const ModemDigest& modem, const PPPDigest& ppp) {
    if (!PppIsValidDeviceName(bsdName)) return kParamErr;
    if (modem.connectionScript && !modem.connectionScript->empty() &&
        !NetPrefIsValidModemScriptName(*modem.connectionScript)) {
        return kParamErr;
    }
    return PppValidateDigest(ppp);
}

// Steps 2 to 6 of the build on a locked store; answers the status.
std::int32_t configure(netprefs::Store& prefs, const std::string& setID, const std::string& bsdName,
                       const ModemDigest& modem, const PPPDigest& ppp, const DNSDigest& dns,
                       const ProxiesDigest& proxies, bool forcePrimary) {
    const char* port = bsdName.c_str();
    // A service the set already has for this device is reused, so configuring the same device
    // again does not add a second one.
    std::optional<NetService> found = PNSearchServiceWithBsdName(prefs, setID, bsdName);
    if (!found) {
        std::fprintf(stderr, "Servicio para bsd port = %s no encontrado\n ", port);
        std::optional<NetworkInterface> interface = PNSearchIntefaceWithBsdName(bsdName);
        if (!interface) {
            std::fprintf(stderr, "Interface with   bsd port = %s not Found\n ", port);
            return ENODEV;
        }
        std::fprintf(stderr, "creaando servico para %s\n ", port);
        std::optional<std::string> made = PNCreateService(prefs, *interface);
        // Creating and linking are separate steps: a new service belongs to no set until
        // addServiceToSet has linked it, and the search below looks only at services of the set.
        std::int32_t status = made ? addServiceToSet(prefs, setID, *made) : netprefs::kFailed;
        // Searched again instead of trusting the new id: this gives the service as the store now
        // holds it and proves that it can be reached through the set.
        if (status == kNoErr) found = PNSearchServiceWithBsdName(prefs, setID, bsdName);
        if (!found) {
            std::fprintf(stderr, "Fallo creando servico para %s\n ", port);
            // The service can be missing although every step answered kNoErr; kFailed then keeps
            // that from being taken for success.
            return status != kNoErr ? status : netprefs::kFailed;
        }
    }
    const std::string& serviceID = found->serviceID;
    // May rewrite the interface entity and the order in the store while `found` keeps the earlier
    // copy. That does no harm below, where only the interface type and the IPv4 and proxies
    // entities are read from it, and the renaming touches none of them.
    if (std::int32_t status = claimForMobileBroadband(prefs, setID, *found); status != kNoErr) return status;

    if (PNIsPPPService(found->service)) {
        // A serial link is dialled through its chat script: without one the
        // service could never connect, so the build fails instead.
        if (PNInnermostInterfaceType(found->service) != kSCNetworkInterfaceTypeEthernet &&
            modem.connectionScript.value_or("").empty()) {
            // Edits made up to here, such as a newly created service, stay in the open store.
            // PNMakeNewDialupSet does not commit after a failure, and other callers must not
            // either if they want to drop them.
            return kParamErr;
        }
        plist::Dictionary pppEntity, modemEntity;
        // Both entities are built before either is written, so a digest that can't be converted
        // leaves the stored PPP and modem entities untouched. Each step runs only while `status`
        // is kNoErr, which makes the first failure the answer.
        std::int32_t status = NetPrefCreatePPPEntity(ppp, pppEntity);
        if (status == kNoErr) status = NetPrefCreateModemEntity(modem, modemEntity);
        if (status == kNoErr)
            status = setServiceEntity(prefs, setID, serviceID, kSCEntNetPPP, std::move(pppEntity));
        if (status == kNoErr) {
            status = setServiceEntity(prefs, setID, serviceID, kSCEntNetModem, std::move(modemEntity));
        }
        if (status != kNoErr) return status;
    }

    plist::Dictionary dnsEntity;
    // From here on the steps apply to every service, whether it is a PPP service or not.
    std::int32_t status = NetPrefCreateDNSEntity(dns, dnsEntity);
    if (status == kNoErr)
        status = setServiceEntity(prefs, setID, serviceID, kSCEntNetDNS, std::move(dnsEntity));
    if (status != kNoErr) return status;

    if (forcePrimary) {
        // Starts from the service's present IPv4 entity, so that its configuration method and
        // other keys survive the rewrite; without one, the entity starts empty.
        auto current = found->service.find(kSCEntNetIPv4);
        plist::Dictionary ipv4Entity;
        if (current != found->service.end() && current->second.isDictionary()) {
            ipv4Entity = *current->second.asDictionary();
        }
        std::fputs("Override ipv4 ingorado \n ", stderr);
        ipv4Entity.insert_or_assign(kSCPropNetOverridePrimary, plist::Value(0));
        status = setServiceEntity(prefs, setID, serviceID, kSCEntNetIPv4, std::move(ipv4Entity));
        if (status != kNoErr) return status;
    }

    // The present proxies are handed on so that keys PNMakeProxyConf does not write are kept. An
    // entry that is not a dictionary counts as none.
    auto currentProxies = found->service.find(kSCEntNetProxies);
    const plist::Dictionary* proxiesNow =
        currentProxies == found->service.end() ? nullptr : currentProxies->second.asDictionary();
    return setServiceEntity(prefs, setID, serviceID, kSCEntNetProxies, PNMakeProxyConf(proxies, proxiesNow));
}

}  // namespace

// An id alone is not enough: the set it names must exist in the store too.
// PNConfigureDialupService answers a missing set with kNoKey.
std::optional<std::string> PNCopyCurrentSet(const netprefs::Store& prefs) {
    std::string id;
    if (NetPrefCurrentSetID(prefs.content(), id) != kNoErr) return std::nullopt;
    const plist::Dictionary* set = nullptr;
    if (netprefs::pathGetValue(prefs.content(), netprefs::joinPath({kSCPrefSets, id}), set) !=
        netprefs::kOK) {
        return std::nullopt;
    }
    return id;
}

std::optional<NetService> PNSearchServiceWithBsdName(const netprefs::Store& prefs, const std::string& setID,
                                                     const std::string& bsdName) {
    // An empty name would otherwise match a service whose innermost device name is empty.
    if (bsdName.empty()) return std::nullopt;
    return searchSet(prefs, setID, [&](const plist::Dictionary& service) {
        return PNInnermostBSDName(service) == bsdName;
    });
}

std::optional<NetService> PNSearchAirportService(const netprefs::Store& prefs, const std::string& setID) {
    return searchSet(prefs, setID, [](const plist::Dictionary& service) {
        return PNInnermostInterfaceType(service) == kSCNetworkInterfaceTypeIEEE80211;
    });
}

std::optional<NetworkInterface> PNSearchIntefaceWithBsdName(const std::string& bsdName) {
    if (bsdName.empty()) return std::nullopt;
    return NetPrefGetHardwarePorts()->networkInterfaceNamed(bsdName);
}

std::optional<NetworkInterface> PNGetInterfaceWithBSDName(const std::string& bsdName) {
    std::optional<NetworkInterface> last;
    // The loop runs to the end, so of several ports with the same name the last one is answered.
    for (auto& interface : NetPrefGetHardwarePorts()->networkInterfaces()) {
        if (interface.bsdName == bsdName) last = std::move(interface);
    }
    return last;
}

// The change is only made in the returned store, which the caller owns and must still commit, for
// example with PNSaveAndApplyConf. A null pointer means that the id was refused, the store could
// not be loaded or the set does not exist.
std::unique_ptr<netprefs::Store> PNSetCurrentSet(const std::string& setID) {
    if (!NetPrefIsValidID(setID)) return nullptr;
    auto prefs = std::make_unique<netprefs::Store>(NetPrefGetSystemRoot(), kPNHelperClient);
    prefs->setLockPatience(NetPrefGetLockPatience());
    if (prefs->load() != netprefs::kOK) return nullptr;
    const std::string setPath = netprefs::joinPath({kSCPrefSets, setID});
    // A current set that does not exist would leave every later lookup of
    // "the current set" failing.
    const plist::Dictionary* set = nullptr;
    if (netprefs::pathGetValue(prefs->content(), setPath, set) != netprefs::kOK) return nullptr;
    // The store keeps the path of the current set here, not its bare id.
    prefs->edit().set(kSCPrefCurrentSet, plist::Value(setPath));
    return prefs;
}

std::optional<std::string> CreatePNSet(netprefs::Store& prefs, const std::string& name) {
    plist::Dictionary ipv4;
    NetPrefCreateIPv4GlobalEntity(ipv4);
    std::string id;
    if (NetPrefAddEmptySet(prefs, plist::Dictionary{{kSCEntNetIPv4, std::move(ipv4)}}, id) != kNoErr)
        return std::nullopt;
    // The set was added without a name, so it is looked up again in the editable content to
    // receive one.
    plist::Value* sets = prefs.edit().find(kSCPrefSets);
    plist::Value* set = sets == nullptr ? nullptr : sets->find(id);
    if (set == nullptr) return std::nullopt;
    set->set(kSCPropUserDefinedName, plist::Value(name));
    return id;
}

// Adds the service to the network services only and answers its new id; linking it to a set and
// giving it a place in the order is left to the caller. Ethernet ports get DHCP, and every other
// type is set up as PPP over a serial line.
std::optional<std::string> PNCreateService(netprefs::Store& prefs, const NetworkInterface& interface) {
    const bool ethernet = interface.type == kSCNetworkInterfaceTypeEthernet;
    plist::Dictionary interfaceEntity{{kSCPropNetInterfaceDeviceName, plist::Value(interface.bsdName)}};
    if (ethernet) {
        interfaceEntity.insert_or_assign(kSCPropNetInterfaceHardware, plist::Value(kSCEntNetEthernet));
        interfaceEntity.insert_or_assign(kSCPropNetInterfaceType,
                                         plist::Value(kSCValNetInterfaceTypeEthernet));
    } else {
        // An empty type is treated as a modem. Any other type that is not Ethernet keeps its own
        // name as the hardware but still gets the PPP settings below.
        const std::string hardware = interface.type.empty() || interface.type == kSCNetworkInterfaceTypeModem
                                         ? std::string(kSCEntNetModem)
                                         : interface.type;
        interfaceEntity.insert_or_assign(kSCPropNetInterfaceHardware, plist::Value(hardware));
        interfaceEntity.insert_or_assign(kSCPropNetInterfaceType, plist::Value(kSCValNetInterfaceTypePPP));
        interfaceEntity.insert_or_assign(kSCPropNetInterfaceSubType,
                                         plist::Value(kSCValNetInterfaceSubTypePPPSerial));
    }
    IPv4Digest ipv4;
    ipv4.configMethod = ethernet ? kSCValNetIPv4ConfigMethodDHCP : kSCValNetIPv4ConfigMethodPPP;
    plist::Dictionary ipv4Entity;
    NetPrefCreateIPv4Entity(ipv4, ipv4Entity);
    plist::Dictionary service{{kSCEntNetInterface, std::move(interfaceEntity)},
                              {kSCEntNetIPv4, std::move(ipv4Entity)},
                              {kSCPropUserDefinedName, plist::Value(interface.displayName)}};
    const std::string servicesPath = netprefs::joinPath({kSCPrefNetworkServices});
    std::string id;
    if (NetPrefNewKey(prefs.content(), servicesPath, id) != kNoErr) return std::nullopt;
    if (netprefs::pathSetValue(prefs.edit(), servicesPath + "/" + id, std::move(service)) != netprefs::kOK) {
        return std::nullopt;
    }
    return id;
}

plist::Dictionary PNMakeProxyConf(const ProxiesDigest& digest, const plist::Dictionary* current) {
    // Keys of `current` that are not written below are carried over unchanged.
    plist::Dictionary conf = current == nullptr ? plist::Dictionary{} : *current;
    for (const ProxyProtocol& protocol : kProxyProtocols) {
        // Each row of the table names a member of the digest through a member pointer, so one loop
        // serves all the protocols.
        const ProxyRecord& proxy = digest.*protocol.record;
        // Enable flag, host and port are written for disabled protocols too, with an empty text
        // for a missing host, so no value from `current` lingers in them.
        conf.insert_or_assign(protocol.enableEntry, plist::Value(proxy.enable ? 1 : 0));
        conf.insert_or_assign(protocol.hostEntry, plist::Value(proxy.host.value_or("")));
        conf.insert_or_assign(protocol.portEntry, plist::Value(static_cast<int>(proxy.port)));
    }
    // A missing list becomes an empty array, which clears exceptions that `current` held.
    const std::vector<std::string> exceptions = digest.exceptionsList.value_or(std::vector<std::string>{});
    conf.insert_or_assign(kSCPropNetProxiesExceptionsList,
                          plist::Value(plist::Array(exceptions.begin(), exceptions.end())));
    conf.insert_or_assign(kSCPropNetProxiesFTPPassive, plist::Value(digest.ftpPassive ? 1 : 0));
    return conf;
}

std::int32_t PNSaveAndApplyConf(netprefs::Store& prefs) { return NetPrefCommitAndApply(prefs); }

std::int32_t PNConfigureDialupService(netprefs::Store& prefs, const std::string& bsdName,
                                      const ModemDigest& modem, const PPPDigest& ppp, const DNSDigest& dns,
                                      const ProxiesDigest& proxies, bool forcePrimary, std::string& setID) {
    setID.clear();
    // Checked here too, because this function can be called directly on a store that is already
    // open.
    if (std::int32_t status = refuseUnsafeInput(bsdName, modem, ppp); status != kNoErr) return status;
    const std::optional<std::string> current = PNCopyCurrentSet(prefs);
    if (!current) return netprefs::kNoKey;
    // Filled in before the configuration runs, so the id is there even when `configure` fails; the
    // status alone tells whether it worked.
    setID = *current;
    return configure(prefs, *current, bsdName, modem, ppp, dns, proxies, forcePrimary);
}

// Configures the set that is current and answers its id in `setID`; no set is added to the store.
std::int32_t PNMakeNewDialupSet(const std::string& bsdName, const std::string& /*setName*/,
                                const ModemDigest& modem, const PPPDigest& ppp, const IPv4Digest* /*ipv4*/,
                                const DNSDigest& dns, const ProxiesDigest& proxies, std::string& setID,
                                bool forcePrimary) {
    setID.clear();
    if (std::int32_t status = refuseUnsafeInput(bsdName, modem, ppp); status != kNoErr) return status;
    netprefs::Store prefs(NetPrefGetSystemRoot(), kPNHelperClient);
    prefs.setLockPatience(NetPrefGetLockPatience());
    // The lock is taken before the current set is read and held until after the commit, so
    // reading, editing and saving all happen under it.
    std::int32_t status = prefs.lock(true);
    // Kept apart from `setID`, because PNConfigureDialupService fills it in even when it fails.
    // `setID` receives it only after the configuration succeeded, and then keeps it even if the
    // commit fails.
    std::string current;
    if (status == netprefs::kOK)
        status = PNConfigureDialupService(prefs, bsdName, modem, ppp, dns, proxies, forcePrimary, current);
    if (status == netprefs::kOK) {
        status = PNSaveAndApplyConf(prefs);
        setID = current;
        if (status == netprefs::kOK) std::fputs("New set created  without error\n ", stderr);
    }
    std::fputs("Cleanup s \n ", stderr);
    // There is no return between taking the lock and this line, so a failed configuration or
    // commit also ends in the unlock.
    prefs.unlock();
    std::fputs("Cleanup OK\n ", stderr);
    return status;
}

}  // namespace sysconfig
