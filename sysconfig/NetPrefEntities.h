#pragma once
// Entities of a service, or of a set's globals when the service id is empty.
// An empty set id means the current set. Every function is one operation of
// the shared session (NetPrefSession.h).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plist/PropertyList.h"

namespace sysconfig {

std::int32_t NetPrefCopyEntitiesDict(const std::string& setID, const std::string& serviceID,
                                     plist::Dictionary& entities);
std::int32_t NetPrefSetEntitiesDict(const std::string& setID, const std::string& serviceID,
                                    const plist::Dictionary& entities);

std::int32_t NetPrefCopyEntity(const std::string& setID, const std::string& serviceID,
                               const std::string& name, plist::Dictionary& entity);
std::int32_t NetPrefSetEntity(const std::string& setID, const std::string& serviceID, const std::string& name,
                              const plist::Dictionary& entity);

// All entities as parallel lists of names and dictionaries (values that are
// not dictionaries, like the service's name, are left out).
std::int32_t NetPrefCopyEntities(const std::string& setID, const std::string& serviceID,
                                 std::vector<std::string>& names, std::vector<plist::Dictionary>& entities);
// Replaces all entities by the given ones, keeping values that are not
// entities; -50 when the lists differ in length.
std::int32_t NetPrefSetEntities(const std::string& setID, const std::string& serviceID,
                                const std::vector<std::string>& names,
                                const std::vector<plist::Dictionary>& entities);

std::int32_t NetPrefNewEntity(const std::string& setID, const std::string& serviceID, const std::string& name,
                              const plist::Dictionary& entity);
std::int32_t NetPrefDeleteEntity(const std::string& setID, const std::string& serviceID,
                                 const std::string& name);

std::int32_t NetPrefIsEntityActive(const std::string& setID, const std::string& serviceID,
                                   const std::string& name, bool& active);
std::int32_t NetPrefSetEntityActive(const std::string& setID, const std::string& serviceID,
                                    const std::string& name, bool active);

// AppleTalk of the current set: active when some active service has an
// active AppleTalk entity; the setter marks every service's AppleTalk entity.
std::int32_t NetPrefIsAppleTalkActive(bool& active);
std::int32_t NetPrefSetAppleTalkActive(bool active);

// The services of the current set, in its order, that ask DHCP for their
// address: the service and its IPv4 entity active, the entity's
// configuration method DHCP.
std::int32_t NetPrefCreateActiveDHCPServicesArray(std::vector<std::string>& serviceIDs);
// Has the system release the service's lease and ask for a new one: its IPv4
// entity is set inactive and committed and applied, then set active again and
// committed and applied. Two operations of their own, so not to be called
// while the session is open (the two changes would be committed as one).
std::int32_t NetPrefDHCPRelease(const std::string& serviceID);

}  // namespace sysconfig
