/*
 * Reads and changes the entity dictionaries of a service, or of a set's globals, inside the shared
 * session. Calls on a single service go through runOnEntities, which resolves the ids to a path in
 * the store and passes it to a small body; runOnEntity adds the entity's name and changeEntity a
 * read, edit and write-back. The AppleTalk and DHCP scans open an operation of their own and call
 * the per-service functions within it, so the whole loop belongs to one operation. Readers use
 * store.content() and writers store.edit().
 */
#include "sysconfig/NetPrefEntities.h"

#include <functional>

#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/PrefsPath.h"
#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/NetPrefPaths.h"
#include "sysconfig/NetPrefServices.h"
#include "sysconfig/NetPrefSession.h"
#include "sysconfig/SysconfigStatus.h"

namespace sysconfig {

using namespace netprefs::schema;
using netprefs::Store;

namespace {

using PathBody = std::function<std::int32_t(Store& store, const std::string& path)>;

// One operation on the entities a service keeps: answers `refusal` when the
// caller's arguments were refused (anything but kNoErr), otherwise finds where
// the entities live and hands that path to `body`.
std::int32_t runOnEntities(bool writes, const std::string& setID, const std::string& serviceID,
                           std::int32_t refusal, const PathBody& body) {
    return NetPrefRunOperation(writes, [&](Store& store) -> std::int32_t {
        // The refusal is answered from inside the operation, so refused arguments also pass
        // through NetPrefRunOperation, and the path is not looked up.
        if (refusal != kNoErr) return refusal;
        std::string path;
        if (std::int32_t status = NetPrefEntitiesPath(store.content(), setID, serviceID, path);
            status != kNoErr)
            return status;
        return body(store, path);
    });
}

// The same for one entity: `body` gets the entity's path.
std::int32_t runOnEntity(bool writes, const std::string& setID, const std::string& serviceID,
                         const std::string& name, const PathBody& body) {
    // The name is checked before it becomes a path component; with kParamErr as the refusal the
    // body below does not run, so a refused name is not joined to a path.
    return runOnEntities(
        writes, setID, serviceID, NetPrefIsValidID(name) ? kNoErr : kParamErr,
        [&](Store& store, const std::string& path) { return body(store, path + "/" + name); });
}

// Reads one entity, lets `change` edit it, and writes it back when `change`
// says it changed.
std::int32_t changeEntity(
    const std::string& setID, const std::string& serviceID, const std::string& name,
    const std::function<std::int32_t(plist::Dictionary& entity, bool& changed)>& change) {
    return runOnEntity(true, setID, serviceID, name,
                       [&](Store& store, const std::string& path) -> std::int32_t {
                           const plist::Dictionary* current = nullptr;
                           // A failed read ends the change here, so this edits an existing entity
                           // and does not create one.
                           if (std::int32_t status = netprefs::pathGetValue(store.content(), path, current);
                               status != netprefs::kOK) {
                               return status;
                           }
                           // The pointer leads into the store's own content, so the edit is made
                           // on a copy. If the change fails, the store has not been touched.
                           plist::Dictionary entity = *current;
                           bool changed = false;
                           if (std::int32_t status = change(entity, changed); status != kNoErr) return status;
                           // Leaving before store.edit() means a call that alters nothing does not
                           // ask the store for editing.
                           if (!changed) return kNoErr;
                           return netprefs::pathSetValue(store.edit(), path, std::move(entity));
                       });
}

// The presence of the key is what counts, whatever value it holds.
bool isInactive(const plist::Dictionary& d) { return d.find(kSCResvInactive) != d.end(); }

}  // namespace

// The result is cleared first, so it is empty on failure, and filled with a copy because the
// pointer found belongs to the store.
std::int32_t NetPrefCopyEntitiesDict(const std::string& setID, const std::string& serviceID,
                                     plist::Dictionary& entities) {
    entities.clear();
    return runOnEntities(false, setID, serviceID, kNoErr, [&](Store& store, const std::string& path) {
        const plist::Dictionary* found = nullptr;
        if (std::int32_t status = netprefs::pathGetValue(store.content(), path, found); status != kNoErr)
            return status;
        entities = *found;
        return kNoErr;
    });
}

// The dictionary becomes the whole value at the path, with no merging here. Values that are not
// entities, such as the service's name, must be in it to be kept; NetPrefSetEntities carries them
// over by itself.
std::int32_t NetPrefSetEntitiesDict(const std::string& setID, const std::string& serviceID,
                                    const plist::Dictionary& entities) {
    return runOnEntities(true, setID, serviceID, kNoErr, [&](Store& store, const std::string& path) {
        return netprefs::pathSetValue(store.edit(), path, entities);
    });
}

std::int32_t NetPrefCopyEntity(const std::string& setID, const std::string& serviceID,
                               const std::string& name, plist::Dictionary& entity) {
    entity.clear();
    return runOnEntity(false, setID, serviceID, name, [&](Store& store, const std::string& path) {
        const plist::Dictionary* found = nullptr;
        if (std::int32_t status = netprefs::pathGetValue(store.content(), path, found); status != kNoErr)
            return status;
        entity = *found;
        return kNoErr;
    });
}

std::int32_t NetPrefSetEntity(const std::string& setID, const std::string& serviceID, const std::string& name,
                              const plist::Dictionary& entity) {
    return runOnEntity(true, setID, serviceID, name, [&](Store& store, const std::string& path) {
        return netprefs::pathSetValue(store.edit(), path, entity);
    });
}

std::int32_t NetPrefCopyEntities(const std::string& setID, const std::string& serviceID,
                                 std::vector<std::string>& names, std::vector<plist::Dictionary>& entities) {
    names.clear();
    entities.clear();
    return runOnEntities(false, setID, serviceID, kNoErr, [&](Store& store, const std::string& path) {
        const plist::Dictionary* found = nullptr;
        if (std::int32_t status = netprefs::pathGetValue(store.content(), path, found); status != kNoErr)
            return status;
        for (const auto& [name, value] : *found) {
            const plist::Dictionary* entity = value.asDictionary();
            // Skipping before either push keeps the two lists in step, so names[i] belongs to
            // entities[i].
            if (entity == nullptr) continue;
            names.push_back(name);
            entities.push_back(*entity);
        }
        return kNoErr;
    });
}

std::int32_t NetPrefSetEntities(const std::string& setID, const std::string& serviceID,
                                const std::vector<std::string>& names,
                                const std::vector<plist::Dictionary>& entities) {
    // The loop below indexes both lists by the length of names, so unequal lengths are refused
    // before the store is read.
    const std::int32_t refusal = names.size() != entities.size() ? kParamErr : kNoErr;
    return runOnEntities(true, setID, serviceID, refusal, [&](Store& store, const std::string& path) {
        const plist::Dictionary* found = nullptr;
        if (std::int32_t status = netprefs::pathGetValue(store.content(), path, found); status != kNoErr)
            return status;
        plist::Dictionary replaced;
        for (const auto& [name, value] : *found) {
            // Carrying over the values that are not dictionaries drops every old entity. With a
            // name text, IPv4 and PPP stored and just IPv4 given, the name text and the new IPv4
            // remain and PPP is gone.
            if (!value.isDictionary()) replaced.insert_or_assign(name, value);
        }
        // Later insertions win: a given entity replaces a kept value of the same name, and of two
        // equal names the last one stays.
        for (std::size_t i = 0; i < names.size(); ++i) replaced.insert_or_assign(names[i], entities[i]);
        return netprefs::pathSetValue(store.edit(), path, std::move(replaced));
    });
}

// The same as NetPrefSetEntity, so an entity already stored under the name is replaced, not
// refused.
std::int32_t NetPrefNewEntity(const std::string& setID, const std::string& serviceID, const std::string& name,
                              const plist::Dictionary& entity) {
    return NetPrefSetEntity(setID, serviceID, name, entity);
}

std::int32_t NetPrefDeleteEntity(const std::string& setID, const std::string& serviceID,
                                 const std::string& name) {
    return runOnEntity(true, setID, serviceID, name, [&](Store& store, const std::string& path) {
        return netprefs::pathRemoveValue(store.edit(), path);
    });
}

// On failure the flag is false as well, so the status is needed to tell an inactive entity from
// one that could not be read.
std::int32_t NetPrefIsEntityActive(const std::string& setID, const std::string& serviceID,
                                   const std::string& name, bool& active) {
    active = false;
    plist::Dictionary entity;
    std::int32_t status = NetPrefCopyEntity(setID, serviceID, name, entity);
    if (status == kNoErr) active = !isInactive(entity);
    return status;
}

std::int32_t NetPrefSetEntityActive(const std::string& setID, const std::string& serviceID,
                                    const std::string& name, bool active) {
    return changeEntity(setID, serviceID, name,
                        [&](plist::Dictionary& entity, bool& changed) -> std::int32_t {
                            // Equality means a change is due: inactive (true) with active wanted
                            // (true), or not inactive (false) with inactive wanted (false). In the
                            // other two cases the entity is already as asked and is not written
                            // back.
                            changed = isInactive(entity) == active;
                            if (active) {
                                entity.erase(kSCResvInactive);
                            } else {
                                entity.insert_or_assign(kSCResvInactive, plist::Value(1));
                            }
                            return kNoErr;
                        });
}

std::int32_t NetPrefIsAppleTalkActive(bool& active) {
    active = false;
    return NetPrefRunOperation(false, [&](Store&) -> std::int32_t {
        std::vector<std::string> ids;
        if (std::int32_t status = NetPrefCopyServiceIDs("", &ids, nullptr); status != kNoErr) return status;
        for (const auto& id : ids) {
            bool serviceActive = false, appleTalkActive = false;
            // A service whose state cannot be read is passed over like an inactive one, so a
            // single bad service does not fail the whole question. The empty set id stands for the
            // current set.
            if (NetPrefIsServiceActive("", id, serviceActive) != kNoErr || !serviceActive) continue;
            if (NetPrefIsEntityActive("", id, kSCEntNetAppleTalk, appleTalkActive) != kNoErr) continue;
            if (appleTalkActive) {
                active = true;
                break;
            }
        }
        return kNoErr;
    });
}

std::int32_t NetPrefSetAppleTalkActive(bool active) {
    return NetPrefRunOperation(true, [&](Store&) -> std::int32_t {
        std::vector<std::string> ids;
        if (std::int32_t status = NetPrefCopyServiceIDs("", &ids, nullptr); status != kNoErr) return status;
        for (const auto& id : ids) {
            plist::Dictionary entity;
            // The copy is a probe: services without a readable AppleTalk entity are skipped, since
            // NetPrefSetEntityActive would answer an error for them and end the loop. Whether the
            // service itself is active is not asked, so after switching on,
            // NetPrefIsAppleTalkActive may still say false if those services are inactive.
            if (NetPrefCopyEntity("", id, kSCEntNetAppleTalk, entity) != kNoErr) continue;
            // Here an error does end the loop and becomes the operation's status; the services
            // after it are not visited.
            if (std::int32_t status = NetPrefSetEntityActive("", id, kSCEntNetAppleTalk, active);
                status != 0) {
                return status;
            }
        }
        return kNoErr;
    });
}

std::int32_t NetPrefCreateActiveDHCPServicesArray(std::vector<std::string>& serviceIDs) {
    serviceIDs.clear();
    // The store's set-up configuration stands in for what the live dynamic
    // store would publish; that store will be the source once it exists.
    return NetPrefRunOperation(false, [&](Store&) -> std::int32_t {
        std::vector<std::string> ids;
        if (std::int32_t status = NetPrefCopyServiceIDs("", &ids, nullptr); status != kNoErr) return status;
        for (const auto& id : ids) {
            bool serviceActive = false;
            if (NetPrefIsServiceActive("", id, serviceActive) != kNoErr || !serviceActive) continue;
            plist::Dictionary ipv4;
            // The activity is read from the copy just made, which saves a second lookup through
            // NetPrefIsEntityActive.
            if (NetPrefCopyEntity("", id, kSCEntNetIPv4, ipv4) != kNoErr || isInactive(ipv4)) continue;
            auto method = ipv4.find(kSCPropNetIPv4ConfigMethod);
            // A missing method or one that is not text fails before the comparison dereferences
            // it, and the service is left out.
            if (method != ipv4.end() && method->second.asString() != nullptr &&
                *method->second.asString() == kSCValNetIPv4ConfigMethodDHCP) {
                serviceIDs.push_back(id);
            }
        }
        return kNoErr;
    });
}

std::int32_t NetPrefDHCPRelease(const std::string& serviceID) {
    // The switch back on runs whatever the first step answered: an error from
    // applying may come after the switch-off was already saved.
    const std::int32_t off = NetPrefSetEntityActive("", serviceID, kSCEntNetIPv4, false);
    // The switch-off has to come first, because setting an already active entity active changes
    // nothing in the store. An entity that was inactive before the call ends up active.
    const std::int32_t on = NetPrefSetEntityActive("", serviceID, kSCEntNetIPv4, true);
    // The first error is the one answered, so a successful switch back on does not hide a failed
    // switch-off.
    return off != kNoErr ? off : on;
}

}  // namespace sysconfig
