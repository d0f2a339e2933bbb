#pragma once
// Where the layer finds things in the store: paths of a set, its services,
// its global entities and service order, a service's resolved path, and the
// key for a new set or service.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/plist/PropertyList.h"

namespace sysconfig {

// An identifier usable as one path component: non-empty, no "/".
bool NetPrefIsValidID(std::string_view id);

// "/Sets/<id>", or for an empty id the current set's path; -4960 when there
// is no current set, -50 for an unusable id.
std::int32_t NetPrefSetPath(const plist::Value& prefs, std::string_view setID, std::string& path);

// The current set's id: the last component of the current-set path.
std::int32_t NetPrefCurrentSetID(const plist::Value& prefs, std::string& setID);

std::string NetPrefServicesPathOfSet(const std::string& setPath);  // <set>/Network/Service
std::string NetPrefGlobalsPathOfSet(const std::string& setPath);   // <set>/Network/Global

// The path of the service's own dictionary, through the set's link to it.
std::int32_t NetPrefResolvedServicePath(const plist::Value& prefs, std::string_view setID,
                                        std::string_view serviceID, std::string& path);

// The dictionary holding a service's entities, or (empty service id) the
// set's global entities.
std::int32_t NetPrefEntitiesPath(const plist::Value& prefs, std::string_view setID,
                                 std::string_view serviceID, std::string& path);

// A new key for the dictionary at `parentPath` ("/Sets" or
// "/NetworkServices"): the decimal text of one more than the largest key that
// is a decimal number of at most 15 digits, starting from 1. Keys that are
// not numbers are skipped, so a key is never negative and never repeats one
// in use; should the numbers run out, the smallest unused positive number is
// taken. A parent that is a link is refused.
std::int32_t NetPrefNewKey(const plist::Value& prefs, const std::string& parentPath, std::string& key);

// The set's service order (the IPv4 global entity's array), and storing it.
std::int32_t NetPrefReadServiceOrder(const plist::Value& prefs, const std::string& setPath,
                                     plist::Array& order);
std::int32_t NetPrefWriteServiceOrder(plist::Value& prefs, const std::string& setPath, plist::Array order);

}  // namespace sysconfig
