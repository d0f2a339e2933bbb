/*
 * Works out store paths for sets, services and global entities, picks new keys and reads or writes
 * a set's service order. An empty set id is resolved through the current-set entry, and the other
 * paths are built on the set path that results. Services are reached through the link kept in the
 * set, so the resolved path is the link's target. Functions report a status, and lookups copy
 * their result out, so callers keep no pointers into the store.
 */
#include "sysconfig/NetPrefPaths.h"

#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/PrefsPath.h"
#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/SysconfigStatus.h"

namespace sysconfig {

using namespace netprefs::schema;

namespace {

// Fifteen digits fit easily in a signed 64-bit number, so neither the parsing below nor adding one
// to the result can overflow.
constexpr std::size_t kMaxNumericKeyLength = 15;
constexpr std::int64_t kLargestNumericKey = 999'999'999'999'999;

// Signs and any other non-digit are refused, and leading zeros are accepted, so "007" counts as 7.
// The value is meaningful only when the answer is true, since a partial number may be left in it
// otherwise.
bool numericKey(std::string_view key, std::int64_t& value) {
    if (key.empty() || key.size() > kMaxNumericKeyLength) return false;
    value = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

bool NetPrefIsValidID(std::string_view id) { return !id.empty() && id.find('/') == std::string_view::npos; }

std::int32_t NetPrefCurrentSetID(const plist::Value& prefs, std::string& setID) {
    setID.clear();
    const plist::Value* current = prefs.find(kSCPrefCurrentSet);
    const std::string* path = current == nullptr ? nullptr : current->asString();
    if (path == nullptr) return kCoreFoundationUnknownErr;
    // "/Sets/0" gives "0", and a text without a slash is taken whole. A path ending in a slash
    // gives an empty id, which the check below turns into an error.
    const auto slash = path->rfind('/');
    std::string id = slash == std::string::npos ? *path : path->substr(slash + 1);
    if (!NetPrefIsValidID(id)) return kCoreFoundationUnknownErr;
    setID = std::move(id);
    return kNoErr;
}

// A named set is checked for form only, not for existence, so success does not mean the store has
// such a set.
std::int32_t NetPrefSetPath(const plist::Value& prefs, std::string_view setID, std::string& path) {
    path.clear();
    std::string id(setID);
    if (id.empty()) {
        if (std::int32_t status = NetPrefCurrentSetID(prefs, id); status != kNoErr) return status;
    } else if (!NetPrefIsValidID(id)) {
        return kParamErr;
    }
    path = netprefs::joinPath({kSCPrefSets, id});
    return kNoErr;
}

std::string NetPrefServicesPathOfSet(const std::string& setPath) {
    return setPath + "/" + kSCCompNetwork + "/" + kSCCompService;
}

std::string NetPrefGlobalsPathOfSet(const std::string& setPath) {
    return setPath + "/" + kSCCompNetwork + "/" + kSCCompGlobal;
}

std::int32_t NetPrefResolvedServicePath(const plist::Value& prefs, std::string_view setID,
                                        std::string_view serviceID, std::string& path) {
    path.clear();
    // Checked before the id is appended, so that it can name just one entry directly under the
    // set's services.
    if (!NetPrefIsValidID(serviceID)) return kParamErr;
    std::string setPath;
    if (std::int32_t status = NetPrefSetPath(prefs, setID, setPath); status != kNoErr) return status;
    std::string link;
    const std::string entry = NetPrefServicesPathOfSet(setPath) + "/" + std::string(serviceID);
    if (std::int32_t status = netprefs::pathGetLink(prefs, entry, link); status != kNoErr) return status;
    path = std::move(link);
    return kNoErr;
}

std::int32_t NetPrefEntitiesPath(const plist::Value& prefs, std::string_view setID,
                                 std::string_view serviceID, std::string& path) {
    if (!serviceID.empty()) return NetPrefResolvedServicePath(prefs, setID, serviceID, path);
    std::string setPath;
    if (std::int32_t status = NetPrefSetPath(prefs, setID, setPath); status != kNoErr) return status;
    path = NetPrefGlobalsPathOfSet(setPath);
    return kNoErr;
}

std::int32_t NetPrefNewKey(const plist::Value& prefs, const std::string& parentPath, std::string& key) {
    key.clear();
    const plist::Dictionary* parent = nullptr;
    std::string link;
    if (netprefs::pathGetLink(prefs, parentPath, link) == netprefs::kOK) return netprefs::kFailed;
    // A missing parent counts as empty.
    netprefs::pathGetValue(prefs, parentPath, parent);
    // With the keys "1", "7" and "abc" the result is "8"; with no numeric key it is "1".
    std::int64_t largest = 0;
    if (parent != nullptr) {
        for (const auto& [name, value] : *parent) {
            std::int64_t number;
            if (numericKey(name, number) && number > largest) largest = number;
        }
    }
    std::int64_t next = largest + 1;
    // One more would have 16 digits, which numericKey no longer counts, so the search restarts at
    // 1 and takes the first gap. The parent can't be null here, because a largest key above 0 was
    // found in it.
    if (largest >= kLargestNumericKey) {
        next = 1;
        while (parent->find(std::to_string(next)) != parent->end()) ++next;
    }
    key = std::to_string(next);
    return kNoErr;
}

std::int32_t NetPrefReadServiceOrder(const plist::Value& prefs, const std::string& setPath,
                                     plist::Array& order) {
    order.clear();
    const plist::Dictionary* ipv4 = nullptr;
    const std::string path = NetPrefGlobalsPathOfSet(setPath) + "/" + kSCEntNetIPv4;
    if (std::int32_t status = netprefs::pathGetValue(prefs, path, ipv4); status != netprefs::kOK)
        return status;
    auto found = ipv4->find(kSCPropNetServiceOrder);
    // A missing order is an error, not an empty list, so callers can tell the two apart.
    if (found == ipv4->end() || !found->second.isArray()) return kCoreFoundationUnknownErr;
    order = *found->second.asArray();
    return kNoErr;
}

std::int32_t NetPrefWriteServiceOrder(plist::Value& prefs, const std::string& setPath, plist::Array order) {
    const plist::Dictionary* ipv4 = nullptr;
    const std::string path = NetPrefGlobalsPathOfSet(setPath) + "/" + kSCEntNetIPv4;
    if (std::int32_t status = netprefs::pathGetValue(prefs, path, ipv4); status != netprefs::kOK)
        return status;
    // The whole entity is replaced, so it is copied first to keep its other keys. The IPv4 global
    // entity must already exist, as it is not created here.
    plist::Dictionary updated = *ipv4;
    updated.insert_or_assign(kSCPropNetServiceOrder, plist::Value(std::move(order)));
    return netprefs::pathSetValue(prefs, path, std::move(updated));
}

}  // namespace sysconfig
