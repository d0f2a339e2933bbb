/*
 * Keeps secrets and labels in two maps filed under the same service and account pair, so storing
 * and clearing change both together. Each of store, lookup and clear checks fails_ first, then
 * sets or empties problem_.
 */
#include "platform/secrets/InMemorySecretStore.h"

namespace platform {

namespace {
const QString kRefused = QStringLiteral("the store was told to fail");
}

bool InMemorySecretStore::store(const SecretKey& key, const QString& label, const QString& secret) {
    // Counted before the refusal check, so a refused store counts too.
    ++storeCalls_;
    if (fails_) {
        problem_ = kRefused;
        return false;
    }
    problem_.clear();
    secrets_.insert(id(key), secret);
    labels_.insert(id(key), label);
    return true;
}

std::optional<QString> InMemorySecretStore::lookup(const SecretKey& key) {
    if (fails_) {
        problem_ = kRefused;
        return std::nullopt;
    }
    problem_.clear();
    const auto found = secrets_.constFind(id(key));
    if (found == secrets_.constEnd()) return std::nullopt;
    return *found;
}

bool InMemorySecretStore::clear(const SecretKey& key) {
    if (fails_) {
        problem_ = kRefused;
        return false;
    }
    problem_.clear();
    secrets_.remove(id(key));
    labels_.remove(id(key));
    return true;
}

}  // namespace platform
