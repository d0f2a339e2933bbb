/*
 * Keeps PPP passwords in the secret store and only references to them in the entities. Moving a
 * password first collects the work without changing anything, then fills the secret store, and
 * rewrites the entities last. Clean-up keeps the secrets that some entity still names, so it
 * belongs after the move, which changes the names in use. Moving, clean-up and lookup share one
 * test for whether an entity holds a reference or the password itself.
 */
#include "sysconfig/PppPasswords.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/NetPrefConversions.h"
#include "sysconfig/SysconfigStatus.h"

namespace sysconfig {

using namespace netprefs::schema;

namespace {

const plist::Dictionary* pppEntityOf(const plist::Value& service) {
    const plist::Value* ppp = service.find(kSCEntNetPPP);
    return ppp == nullptr ? nullptr : ppp->asDictionary();
}

// The reference an entity holds instead of its password, or nullptr.
const std::string* referenceOf(const plist::Dictionary& ppp) {
    // Only the Keychain marker turns the password entry into a reference; without it the same
    // entry is read as the password. A marker whose entry is missing or not text also gives
    // nullptr, so callers then treat the entity as holding its own password, if any.
    auto encryption = ppp.find(kSCPropNetPPPAuthPasswordEncryption);
    if (encryption == ppp.end() || encryption->second.asString() == nullptr ||
        *encryption->second.asString() != kSCValNetPPPAuthPasswordEncryptionKeychain) {
        return nullptr;
    }
    auto reference = ppp.find(kSCPropNetPPPAuthPassword);
    return reference == ppp.end() ? nullptr : reference->second.asString();
}

// Data is decoded, text is taken as it stands, and a value of another type is refused.
std::int32_t passwordHeldIn(const plist::Value& stored, std::string& password) {
    password.clear();
    if (const plist::Data* data = stored.asData()) return NetPrefUtilDecodePPPPassword(*data, password);
    if (const std::string* text = stored.asString()) {
        password = *text;
        return kNoErr;
    }
    return kParamErr;
}

// A password to put under a service's id: taken from the entity, or copied
// from the password of the service a duplicate still refers to.
struct PendingMove {
    std::string serviceID;
    // Unset for a copy until the secret store has been searched, which is also how copies are told
    // apart when sorting. An empty password is still a set one.
    std::optional<std::string> password;
    std::string copiedFrom;
};

}  // namespace

std::int32_t PppMovePasswordsToSecretStore(netprefs::Store& prefs, netprefs::SecretStore& secrets,
                                           std::int32_t& secretsStatus) {
    const plist::Value* services = prefs.content().find(kSCPrefNetworkServices);
    if (services == nullptr || !services->isDictionary()) return kNoErr;
    std::vector<PendingMove> moves;
    // This pass only reads, so a malformed password found at the last service still leaves both
    // stores as they were.
    for (const auto& [serviceID, service] : *services->asDictionary()) {
        const plist::Dictionary* ppp = pppEntityOf(service);
        if (ppp == nullptr) continue;
        if (const std::string* reference = referenceOf(*ppp)) {
            // A reference equal to the service's own id is already in its final form and needs no
            // work.
            if (*reference != serviceID) moves.push_back({serviceID, std::nullopt, *reference});
            continue;
        }
        auto stored = ppp->find(kSCPropNetPPPAuthPassword);
        if (stored == ppp->end()) continue;
        std::string password;
        if (passwordHeldIn(stored->second, password) != kNoErr) return kParamErr;
        moves.push_back({serviceID, std::move(password), {}});
    }
    if (moves.empty()) return kNoErr;

    // Reached only when there is something to move, so a commit without password changes neither
    // sets a damaged store aside nor fails because the store can't be read.
    if (secretsStatus == netprefs::kDamaged) secretsStatus = secrets.setDamagedAside();
    if (secretsStatus != netprefs::kOK) return secretsStatus;
    // Copies first, so that a duplicate keeps the password its original had
    // before this commit gave the original a new one.
    std::stable_partition(moves.begin(), moves.end(), [](const PendingMove& move) { return !move.password; });
    std::vector<std::string> moved;
    // If B refers to A while A's entity holds a new password, B is handled first and reads A's old
    // secret; only then is that secret overwritten.
    for (auto& move : moves) {
        if (!move.password) move.password = secrets.find(move.copiedFrom);
        // A reference to nothing stays as it is; rendering reports it.
        if (!move.password) continue;
        secrets.set(move.serviceID, std::move(*move.password));
        moved.push_back(move.serviceID);
    }
    if (moved.empty()) return kNoErr;

    // The entities are edited only after the secrets are set, and only for ids that got one. The
    // first pass found a PPP dictionary under each of these ids, which is why the lookups here go
    // unchecked.
    plist::Dictionary& all = *prefs.edit().find(kSCPrefNetworkServices)->asDictionary();
    for (const auto& serviceID : moved) {
        plist::Value& ppp = *all.at(serviceID).find(kSCEntNetPPP);
        ppp.set(kSCPropNetPPPAuthPassword, plist::Value(serviceID));
        ppp.set(kSCPropNetPPPAuthPasswordEncryption,
                plist::Value(kSCValNetPPPAuthPasswordEncryptionKeychain));
    }
    return kNoErr;
}

void PppRemoveUnreferencedPasswords(const plist::Value& prefs, netprefs::SecretStore& secrets) {
    std::set<std::string> referenced;
    if (const plist::Value* services = prefs.find(kSCPrefNetworkServices); services != nullptr) {
        if (const plist::Dictionary* byID = services->asDictionary()) {
            for (const auto& [serviceID, service] : *byID) {
                const plist::Dictionary* ppp = pppEntityOf(service);
                // An entity that still holds its password directly names no secret, so it keeps
                // none from being removed.
                const std::string* reference = ppp == nullptr ? nullptr : referenceOf(*ppp);
                if (reference != nullptr) referenced.insert(*reference);
            }
        }
    }
    // Collected first, so that nothing is removed from the collection while it is being walked.
    std::vector<std::string> unused;
    for (const auto& [reference, secret] : secrets.secrets()) {
        if (referenced.count(reference) == 0) unused.push_back(reference);
    }
    for (const auto& reference : unused) secrets.remove(reference);
}

std::int32_t PppPasswordOfEntity(const plist::Dictionary& ppp, const netprefs::SecretStore& secrets,
                                 std::int32_t secretsStatus, std::string& password) {
    password.clear();
    if (const std::string* reference = referenceOf(ppp)) {
        // The store's status matters only here: an entity with its own password, or with none, can
        // be answered even when the secret store is unreadable.
        if (secretsStatus != netprefs::kOK) return secretsStatus;
        std::optional<std::string> secret = secrets.find(*reference);
        if (!secret) return netprefs::kNoKey;
        password = std::move(*secret);
        return kNoErr;
    }
    auto stored = ppp.find(kSCPropNetPPPAuthPassword);
    if (stored == ppp.end()) return kNoErr;
    return passwordHeldIn(stored->second, password) == kNoErr ? kNoErr : kParamErr;
}

}  // namespace sysconfig
