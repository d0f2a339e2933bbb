/*
 * Holds a map from reference to password text in memory and moves it to and from one property-list
 * file. load fills the map, set and remove alter it and raise changed_, then either stage hands
 * the new content to a caller's FileSwitch or save runs a switch of its own. stage leaves changed_
 * as it was, because the later commit of that switch decides the outcome.
 */
#include "platform/netprefs/SecretStore.h"

#include <cerrno>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/atomicfile/SetAside.h"
#include "platform/atomicfile/WholeFileRead.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/plist/PropertyList.h"

namespace netprefs {

SecretStore::SecretStore(const std::string& root)
    : root_(root), filePath_(root + "/" + kSecretStoreFileName) {}

std::int32_t SecretStore::load() {
    secrets_.clear();
    changed_ = false;
    // Not following links: the file is one this store renamed into place.
    const atomicfile::RegularFileRead file =
        atomicfile::readRegularFile(filePath_, kMaxSecretStoreBytes, false);
    if (file.error == ENOENT) return kOK;
    if (file.error == ELOOP || file.error == atomicfile::kNotRegularFile || file.error == EFBIG)
        return kDamaged;
    if (file.error != 0) return kAccessError;
    plist::ReadResult read = plist::readXml(file.text);
    const plist::Dictionary* entries = read ? read.value->asDictionary() : nullptr;
    if (entries == nullptr) return kDamaged;
    // Filled apart from secrets_, so one entry that is not text fails the load with secrets_ still
    // empty instead of half filled.
    std::map<std::string, std::string> secrets;
    for (const auto& [reference, secret] : *entries) {
        if (!secret.isString()) return kDamaged;
        secrets.emplace(reference, *secret.asString());
    }
    secrets_ = std::move(secrets);
    return kOK;
}

std::int32_t SecretStore::setDamagedAside() {
    secrets_.clear();
    changed_ = false;
    return atomicfile::setAside(filePath_, "damaged") ? kOK : kAccessError;
}

std::optional<std::string> SecretStore::find(const std::string& reference) const {
    auto found = secrets_.find(reference);
    if (found == secrets_.end()) return std::nullopt;
    return found->second;
}

void SecretStore::set(const std::string& reference, std::string secret) {
    auto found = secrets_.find(reference);
    // An equal password set again leaves changed_ alone, so hasChanges() doesn't report a write
    // that would alter nothing.
    if (found != secrets_.end() && found->second == secret) return;
    secrets_.insert_or_assign(reference, std::move(secret));
    changed_ = true;
}

void SecretStore::remove(const std::string& reference) {
    if (secrets_.erase(reference) != 0) changed_ = true;
}

std::int32_t SecretStore::stage(atomicfile::FileSwitch& change) const {
    plist::Dictionary entries;
    for (const auto& [reference, secret] : secrets_) entries.emplace(reference, plist::Value(secret));
    const plist::Value content(std::move(entries));
    if (!plist::checkWritable(content).empty()) return kInvalidArgument;
    return change.replace(filePath_, plist::writeXml(content), 0600) ? kOK : kInvalidArgument;
}

std::int32_t SecretStore::save() {
    atomicfile::FileSwitch change(root_);
    // Comes first so that a text the file can't carry is refused before the root folder is made.
    if (std::int32_t status = stage(change); status != kOK) return status;
    if (atomicfile::makeFolders(root_) != 0) return kAccessError;
    atomicfile::removeLeftoverTemporaries(filePath_);
    if (!change.commit()) return kAccessError;
    // Lowered only after the commit went through; after a failed save the changes still count as
    // unwritten.
    changed_ = false;
    return kOK;
}

}  // namespace netprefs
