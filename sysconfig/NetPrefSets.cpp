/*
 * Reads, makes, renames, copies and deletes the network sets kept in the preferences store. Nearly
 * all of the work runs in bodies given to NetPrefRunOperation, so operations called from inside
 * others share one store and are saved together by the outermost close. Makers first write a set
 * under a new key, then fill and name it through such nested calls. Those that also make services
 * delete the set again when a later step fails, because nested calls that succeeded have already
 * marked the session for saving.
 */
#include "sysconfig/NetPrefSets.h"

#include <cerrno>
#include <cstdio>

#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/PrefsPath.h"
#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/NetPrefEntityBuilders.h"
#include "sysconfig/NetPrefPaths.h"
#include "sysconfig/NetPrefServices.h"
#include "sysconfig/NetPrefSession.h"
#include "sysconfig/SerialPorts.h"
#include "sysconfig/SysconfigStatus.h"

namespace sysconfig {

using namespace netprefs::schema;
using netprefs::Store;

namespace {

// The result points into `prefs` and is nullptr both when the entry is missing and when it is not
// a dictionary.
const plist::Dictionary* setsOf(const plist::Value& prefs) {
    const plist::Value* sets = prefs.find(kSCPrefSets);
    return sets == nullptr ? nullptr : sets->asDictionary();
}

// On success `set` points into `prefs` rather than to a copy, so copy it before editing the same
// store.
std::int32_t readSet(const plist::Value& prefs, const std::string& setID, const plist::Dictionary*& set) {
    std::string path;
    if (std::int32_t status = NetPrefSetPath(prefs, setID, path); status != kNoErr) return status;
    return netprefs::pathGetValue(prefs, path, set);
}

// The device name of the first port of the hardware that is a modem; empty
// when there is none.
std::string firstModemPortName() {
    // A failed port scan gives the same empty answer as a scan without a modem. Ports lacking a
    // text device name are passed over, so a later modem can still be chosen.
    plist::Array ports;
    if (NetPrefCreatePortArray(ports) != kNoErr) return {};
    for (const auto& port : ports) {
        const plist::Value* hardware = port.find(kSCPropNetInterfaceHardware);
        const plist::Value* device = port.find(kSCPropNetInterfaceDeviceName);
        if (hardware == nullptr || device == nullptr || !device->isString()) continue;
        if (hardware->asString() != nullptr && *hardware->asString() == kSCEntNetModem)
            return *device->asString();
    }
    return {};
}

// Ends a failed making of a set: the half-made set goes in the same session;
// should that fail, the caller hears of the set left behind through setID.
std::int32_t abandonHalfMadeSet(std::int32_t status, std::string& id, std::string& setID) {
    // The nested delete marks the session dirty when it succeeds, so the removal is saved even
    // though the outer operation fails. The original `status` is returned in either case, not that
    // of the delete.
    if (NetPrefDeleteSet(id) != kNoErr) setID = std::move(id);
    return status;
}

}  // namespace

// Writes the set with an empty services dictionary and `globals` beside it under the network
// entry. A caller that will add services needs an IPv4 entity in `globals`, because the service
// order is kept there. The function opens no session itself, so saving is up to the caller, and
// `setID` is touched only on success.
std::int32_t NetPrefAddEmptySet(Store& store, plist::Dictionary globals, std::string& setID) {
    std::string id;
    const std::string setsPath = netprefs::joinPath({kSCPrefSets});
    if (std::int32_t status = NetPrefNewKey(store.content(), setsPath, id); status != kNoErr) return status;
    plist::Dictionary network{{kSCCompService, plist::Dictionary{}}, {kSCCompGlobal, std::move(globals)}};
    plist::Dictionary set{{kSCCompNetwork, std::move(network)}};
    if (std::int32_t status = netprefs::pathSetValue(store.edit(), setsPath + "/" + id, std::move(set));
        status != netprefs::kOK) {
        return status;
    }
    setID = std::move(id);
    return kNoErr;
}

std::int32_t NetPrefCopySetsDict(plist::Dictionary& sets) {
    sets.clear();
    return NetPrefRunOperation(false, [&](Store& store) -> std::int32_t {
        const plist::Dictionary* found = setsOf(store.content());
        if (found == nullptr) return kCoreFoundationUnknownErr;
        sets = *found;
        return kNoErr;
    });
}

// Replaces the whole sets dictionary, so a set absent from `sets` is gone. The current-set entry
// and the services are not adjusted to match.
std::int32_t NetPrefSetSetsDict(const plist::Dictionary& sets) {
    return NetPrefRunOperation(true, [&](Store& store) -> std::int32_t {
        return store.edit().set(kSCPrefSets, sets) ? kNoErr : kCoreFoundationUnknownErr;
    });
}

std::int32_t NetPrefCopySetIDs(std::vector<std::string>* ids, std::int64_t* currentIndex) {
    if (ids != nullptr) ids->clear();
    if (currentIndex != nullptr) *currentIndex = -1;
    return NetPrefRunOperation(false, [&](Store& store) -> std::int32_t {
        const plist::Dictionary* sets = setsOf(store.content());
        if (sets == nullptr) return kCoreFoundationUnknownErr;
        std::string current;
        // The status is not checked: not knowing the current set must not keep the ids from being
        // listed.
        NetPrefCurrentSetID(store.content(), current);
        std::vector<std::string> keys;
        std::int64_t index = -1;
        for (const auto& [key, value] : *sets) {
            // The index is the number of keys gathered before this one. With keys A, B, C and B
            // current, `keys` holds only A at this point, so the index is 1; when no key matches
            // it stays -1.
            if (key == current) index = static_cast<std::int64_t>(keys.size());
            keys.push_back(key);
        }
        if (ids != nullptr) *ids = std::move(keys);
        if (currentIndex != nullptr) *currentIndex = index;
        return kNoErr;
    });
}

std::int32_t NetPrefCopyCurrentSet(std::string& setID) {
    setID.clear();
    return NetPrefRunOperation(
        false, [&](Store& store) -> std::int32_t { return NetPrefCurrentSetID(store.content(), setID); });
}

std::int32_t NetPrefSetCurrentSet(const std::string& setID) {
    return NetPrefRunOperation(true, [&](Store& store) -> std::int32_t {
        if (!NetPrefIsValidID(setID)) return kParamErr;
        // A current set that does not exist would leave every later lookup of
        // "the current set" failing.
        const plist::Dictionary* set = nullptr;
        // Whatever the lookup reports, the caller gets the one general error.
        if (readSet(store.content(), setID, set) != kNoErr) return kCoreFoundationUnknownErr;
        // The entry holds the path of the set, not its bare id.
        store.edit().set(kSCPrefCurrentSet, plist::Value(netprefs::joinPath({kSCPrefSets, setID})));
        return kNoErr;
    });
}

std::int32_t NetPrefCopyUserVisibleNameOfSet(const std::string& setID, std::string& name) {
    name.clear();
    return NetPrefRunOperation(false, [&](Store& store) -> std::int32_t {
        const plist::Dictionary* set = nullptr;
        if (std::int32_t status = readSet(store.content(), setID, set); status != kNoErr) return status;
        auto found = set->find(kSCPropUserDefinedName);
        // A set without a text name is an error here, unlike in the search by name below, which
        // passes over it.
        if (found == set->end() || !found->second.isString()) return kCoreFoundationUnknownErr;
        name = *found->second.asString();
        return kNoErr;
    });
}

// Finding nothing is not a failure: the answer is then kNoErr with `setID` empty, so callers must
// test both. When several sets share the name, the first in the dictionary's order wins.
std::int32_t NetPrefUtilindSetByUserVisibleNameAndCopyID(const std::string& name,
                                                         std::optional<std::string>& setID) {
    setID.reset();
    return NetPrefRunOperation(false, [&](Store& store) -> std::int32_t {
        const plist::Dictionary* sets = setsOf(store.content());
        if (sets == nullptr) return kCoreFoundationUnknownErr;
        for (const auto& [id, set] : *sets) {
            // A set without a name (made by some other tool) can't be the one
            // looked for; it must not hide a later match.
            const plist::Value* setName = set.find(kSCPropUserDefinedName);
            if (setName != nullptr && setName->isString() && *setName->asString() == name) {
                setID = id;
                break;
            }
        }
        return kNoErr;
    });
}

std::int32_t NetPrefRenameSet(const std::string& setID, const std::string& name) {
    return NetPrefRunOperation(true, [&](Store& store) -> std::int32_t {
        std::string path;
        if (std::int32_t status = NetPrefSetPath(store.content(), setID, path); status != kNoErr)
            return status;
        const plist::Dictionary* set = nullptr;
        if (std::int32_t status = netprefs::pathGetValue(store.content(), path, set);
            status != netprefs::kOK) {
            return status;
        }
        // `set` points into the tree that is about to be edited, so the change is made on a copy.
        // Writing the whole copy back keeps the set's other entries. No check is made that another
        // set already has this name.
        plist::Dictionary renamed = *set;
        renamed.insert_or_assign(kSCPropUserDefinedName, plist::Value(name));
        return netprefs::pathSetValue(store.edit(), path, std::move(renamed));
    });
}

std::int32_t NetPrefDeleteSet(const std::string& setID) {
    return NetPrefRunOperation(true, [&](Store& store) -> std::int32_t {
        std::string current;
        NetPrefCurrentSetID(store.content(), current);
        std::int32_t status = kNoErr;
        if (!NetPrefIsValidID(setID)) {
            status = kParamErr;
        } else if (setID == current) {
            status = kParamErr;
        } else {
            status = netprefs::pathRemoveValue(store.edit(), netprefs::joinPath({kSCPrefSets, setID}));
        }
        // The services go after the set, because those that only this set linked to become
        // unreferenced by its removal. The cleanup also runs when the delete was refused or
        // failed, but the first failure is the one reported.
        const std::int32_t cleanup = DeleteUnreferencedServices();
        return status != kNoErr ? status : cleanup;
    });
}

// Builds a set with one service for each port found, in port order, as each new service is
// appended to the set's order. With no ports the set is made without services. The first port that
// fails ends the loop and the whole set is taken back.
std::int32_t NetPrefNewSet(const std::string& name, std::string& setID) {
    setID.clear();
    return NetPrefRunOperation(true, [&](Store& store) -> std::int32_t {
        plist::Dictionary ipv4, netInfo;
        NetPrefCreateIPv4GlobalEntity(ipv4);
        NetPrefCreateNetInfoGlobalEntity(netInfo);
        std::string id;
        std::int32_t status =
            NetPrefAddEmptySet(store, plist::Dictionary{{kSCEntNetIPv4, ipv4}, {kSCEntNetNetInfo, netInfo}}, id);
        if (status != kNoErr) return status;
        plist::Array ports;
        status = NetPrefCreatePortArray(ports);
        for (std::size_t i = 0; status == kNoErr && i < ports.size(); ++i) {
            const plist::Dictionary* port = ports[i].asDictionary();
            std::string serviceID;
            status = port == nullptr ? kParamErr : NetPrefNewService(id, *port, serviceID);
        }
        if (status == kNoErr) status = NetPrefRenameSet(id, name);
        if (status != kNoErr) return abandonHalfMadeSet(status, id, setID);
        setID = std::move(id);
        return kNoErr;
    });
}

// Makes a named set with the global IPv4 entity and no services. It opens and closes the session
// by hand so that a failed commit can be told from a failed making; either way the caller gets -1.
// `setID` is filled only after the close has succeeded.
std::int32_t NetPrefNewSetMine(const std::string& name, std::string& setID) {
    setID.clear();
    std::string id;
    std::int32_t status = NetPrefOpen(true, true);
    if (status == kNoErr) {
        Store& store = *NetPrefGetSCPreferencesRef();
        plist::Dictionary ipv4;
        NetPrefCreateIPv4GlobalEntity(ipv4);
        status = NetPrefAddEmptySet(store, plist::Dictionary{{kSCEntNetIPv4, ipv4}}, id);
        if (status == kNoErr) status = NetPrefRenameSet(id, name);
    }
    // Taken before the close, which may put a commit failure into `status`. Inside a larger
    // session this close commits nothing, so the message can appear only when it is the outermost
    // one.
    const bool madeIt = status == kNoErr;
    NetPrefClose(status, true);
    if (madeIt && status != kNoErr) std::fputs("Commit error\n", stderr);
    if (status != kNoErr) return -1;
    setID = std::move(id);
    return kNoErr;
}

std::int32_t NetPrefMakeNewDialupSet(const std::string& bsdName, const std::string& name,
                                     const ModemDigest& /*modem*/, const PPPDigest& /*ppp*/,
                                     const IPv4Digest* /*ipv4*/, const DNSDigest& /*dns*/,
                                     const ProxiesDigest& /*proxies*/, std::string& setID) {
    setID.clear();
    return NetPrefRunOperation(true, [&](Store&) -> std::int32_t {
        // A given device name is taken as it is; the ports are scanned only when it is empty.
        const std::string port = bsdName.empty() ? firstModemPortName() : bsdName;
        if (port.empty()) return ENODEV;
        std::string id;
        if (std::int32_t status = NetPrefNewSet(name, id); status != kNoErr) return status;
        std::vector<std::string> services;
        std::int32_t status = NetPrefCopyServiceIDs(id, &services, nullptr);
        // The first service whose device name cannot be read ends the loop, and the new set is
        // then removed with its services.
        for (std::size_t i = 0; status == kNoErr && i < services.size(); ++i) {
            std::string device;
            status = NetPrefCopyBSDNameOfService(id, services[i], device);
        }
        if (status != kNoErr) return abandonHalfMadeSet(status, id, setID);
        setID = std::move(id);
        return kNoErr;
    });
}

// Copies the set and each service in its order, so that later edits to one set's services leave
// the other's alone. For an order X, Y the new set gets copies of X and Y under new ids, in the
// same sequence. A service linked in the original but missing from its order is not carried over,
// because the links are rebuilt from the order.
std::int32_t NetPrefDuplicateSet(const std::string& setID, const std::string& name, std::string& newSetID) {
    newSetID.clear();
    return NetPrefRunOperation(true, [&](Store& store) -> std::int32_t {
        const plist::Dictionary* original = nullptr;
        if (std::int32_t status = readSet(store.content(), setID, original); status != kNoErr) return status;
        std::string id;
        const std::string setsPath = netprefs::joinPath({kSCPrefSets});
        if (std::int32_t status = NetPrefNewKey(store.content(), setsPath, id); status != kNoErr)
            return status;
        const std::string copyPath = setsPath + "/" + id;
        // A real copy is needed, as `original` points into the store that the next line edits.
        const plist::Dictionary copy = *original;
        std::int32_t status = netprefs::pathSetValue(store.edit(), copyPath, copy);
        std::vector<std::string> ids;
        // At this point the new set still has the original's links and order, so its ids lead to
        // the original services.
        if (status == kNoErr) status = NetPrefCopyServiceIDs(id, &ids, nullptr);
        if (status == kNoErr) {
            // Fresh links and order, filled as each service is copied.
            plist::Dictionary links;
            plist::Array order;
            for (std::size_t i = 0; status == kNoErr && i < ids.size(); ++i) {
                std::string resolved;
                // An entry that leads to no service is left out of the copy instead of failing it.
                if (NetPrefResolvedServicePath(store.content(), id, ids[i], resolved) != kNoErr) continue;
                const plist::Dictionary* service = nullptr;
                status = netprefs::pathGetValue(store.content(), resolved, service);
                std::string copyID;
                const std::string servicesPath = netprefs::joinPath({kSCPrefNetworkServices});
                // The key is chosen against content that already holds the earlier copies, which
                // is why each copy is written before the next key is asked for.
                if (status == kNoErr) status = NetPrefNewKey(store.content(), servicesPath, copyID);
                if (status == kNoErr) {
                    const plist::Dictionary serviceCopy = *service;
                    status = netprefs::pathSetValue(store.edit(), servicesPath + "/" + copyID, serviceCopy);
                }
                if (status == kNoErr) {
                    links.insert_or_assign(
                        copyID, plist::Dictionary{{kSCResvLink, plist::Value(servicesPath + "/" + copyID)}});
                    order.emplace_back(copyID);
                }
            }
            // Replaces links and order together; until then the new set refers to the original
            // services and nothing refers to the copies.
            if (status == kNoErr) status = NetPrefSetServicesDict(id, &links, &order);
        }
        if (status == kNoErr) status = NetPrefRenameSet(id, name);
        // Deleting the set also clears up after a failure halfway through: service copies that no
        // set links to yet go in the delete's cleanup, while the originals stay because the
        // original set still links to them.
        if (status != kNoErr) return abandonHalfMadeSet(status, id, newSetID);
        newSetID = std::move(id);
        return kNoErr;
    });
}

}  // namespace sysconfig
