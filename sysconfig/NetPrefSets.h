#pragma once
// Location sets of the network preferences. An empty set id means the
// current set. Every function is one operation of the shared session
// (NetPrefSession.h); outputs are cleared on entry and stay empty on failure.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/plist/PropertyList.h"
#include "sysconfig/NetPrefDigests.h"

namespace netprefs {
class Store;
}

namespace sysconfig {

// Adds, inside an open store rather than as an operation of its own, a set
// with no services and the given global entities under a new key.
std::int32_t NetPrefAddEmptySet(netprefs::Store& store, plist::Dictionary globals, std::string& setID);

std::int32_t NetPrefCopySetsDict(plist::Dictionary& sets);
std::int32_t NetPrefSetSetsDict(const plist::Dictionary& sets);

// The keys of the sets dictionary; with `currentIndex`, the index of the
// current set among them (-1 when it is not one of them).
std::int32_t NetPrefCopySetIDs(std::vector<std::string>* ids, std::int64_t* currentIndex);

std::int32_t NetPrefCopyCurrentSet(std::string& setID);
// Makes the set current; -4960 when there is no such set.
std::int32_t NetPrefSetCurrentSet(const std::string& setID);

// The set's user-defined name; -4960 when it has none.
std::int32_t NetPrefCopyUserVisibleNameOfSet(const std::string& setID, std::string& name);

// The first set, in key order, named `name`; `setID` stays empty (status 0)
// when none is. Sets without a name are passed over.
std::int32_t NetPrefUtilindSetByUserVisibleNameAndCopyID(const std::string& name,
                                                         std::optional<std::string>& setID);

std::int32_t NetPrefRenameSet(const std::string& setID, const std::string& name);

// Refuses the current set with -50; then, in every case, removes the
// services that no set refers to any more.
std::int32_t NetPrefDeleteSet(const std::string& setID);

// The sets made below are deleted again when any step fails: on failure the
// returned ID is empty, unless that deletion failed too; then it names the
// set left behind.

// A new set with a service for every port of the hardware.
std::int32_t NetPrefNewSet(const std::string& name, std::string& setID);
// A new set without services; -1 on failure, and "Commit error" on standard
// error when its commit fails.
std::int32_t NetPrefNewSetMine(const std::string& name, std::string& setID);
// A new set for dialling through the port `bsdName` (empty: the first modem
// port of the hardware; none at all answers ENODEV): made with NetPrefNewSet,
// then every one of its services must name its device. The digests are not applied: the set's services
// keep the defaults of their ports.
std::int32_t NetPrefMakeNewDialupSet(const std::string& bsdName, const std::string& name,
                                     const ModemDigest& modem, const PPPDigest& ppp, const IPv4Digest* ipv4,
                                     const DNSDigest& dns, const ProxiesDigest& proxies, std::string& setID);
// A copy of the set whose services are copies too, in the same order.
std::int32_t NetPrefDuplicateSet(const std::string& setID, const std::string& name, std::string& newSetID);

}  // namespace sysconfig
