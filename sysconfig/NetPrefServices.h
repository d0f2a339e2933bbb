#pragma once
// Network services of a set. An empty set id means the current set. Every
// function is one operation of the shared session (NetPrefSession.h).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/netprefs/Store.h"
#include "platform/plist/PropertyList.h"

namespace sysconfig {

// The set's services dictionary (its links) and/or its service order.
std::int32_t NetPrefCopyServicesDict(const std::string& setID, plist::Dictionary* services,
                                     plist::Array* order);
// Writes the services dictionary when given and the order when given; the
// order goes into the set's existing global IPv4 entity (none: the store's
// kNoKey) and must hold texts only, and mobile broadband's place at most
// once (TechnologyOrder.h; -50 otherwise); a place beside a service of
// mobile broadband is left out.
std::int32_t NetPrefSetServicesDict(const std::string& setID, const plist::Dictionary* services,
                                    const plist::Array* order);

// The ids of the set's service order, and the ids of the services their
// links point to.
std::int32_t NetPrefCopyServiceIDs(const std::string& setID, std::vector<std::string>* ids,
                                   std::vector<std::string>* resolvedIDs);
// The ids of every service in the store.
std::int32_t PNCopyServiceIDs(const netprefs::Store& prefs, std::vector<std::string>& ids);

std::int32_t NetPrefCopyUserVisibleNameOfService(const std::string& setID, const std::string& serviceID,
                                                 std::string& name);
std::int32_t NetPrefRenameService(const std::string& setID, const std::string& serviceID,
                                  const std::string& name);
std::int32_t NetPrefIsServiceActive(const std::string& setID, const std::string& serviceID, bool& active);
std::int32_t NetPrefSetServiceActive(const std::string& setID, const std::string& serviceID, bool active);
// The device name of the service's Interface entity.
std::int32_t NetPrefCopyBSDNameOfService(const std::string& setID, const std::string& serviceID,
                                         std::string& bsdName);

// A new service for the port (a dictionary of the serial-port scan, or one
// with a "MACAddress" for a network port), linked into the set and appended
// to its order; deleted again when a step fails.
std::int32_t NetPrefNewService(const std::string& setID, const plist::Dictionary& port,
                               std::string& serviceID);
// Removes the service from the set and its order (the last service of
// mobile broadband leaves the technology's place there), then every service
// that no set refers to.
std::int32_t NetPrefDeleteService(const std::string& setID, const std::string& serviceID);
std::int32_t NetPrefDuplicateService(const std::string& setID, const std::string& serviceID,
                                     const std::string& name, std::string& newServiceID);

// Removes the services that no set links to (a service linked into a set
// but missing from its order is still referenced).
std::int32_t DeleteUnreferencedServices();

}  // namespace sysconfig
