#pragma once
// PPP passwords are kept out of the network-preferences store, whose file
// every local user may read. Before each commit the password a PPP entity
// holds moves to the root-only secret store (platform/netprefs/SecretStore.h)
// under the service's id, and the entity keeps only that reference, with
// AuthPasswordEncryption "Keychain". In the same commit the passwords that no
// service refers to any more are removed, so none outlives its service.

#include <cstdint>
#include <string>

#include "platform/netprefs/SecretStore.h"
#include "platform/netprefs/Store.h"
#include "platform/plist/PropertyList.h"

namespace sysconfig {

// Moves every password held in a PPP entity of `prefs` (as UTF-16 data, as
// the entity builder makes it, or as text) into `secrets`, the secret store
// of the store's root as read with status `secretsStatus`, and makes each
// service's reference its own id (a duplicated service gets its own copy).
// Both change in memory only; the commit switches them together. A damaged
// secret store is set aside first (`secretsStatus` becomes its outcome).
// -50 for a password that is not well-formed, the secret store's status when
// it could not be read; nothing is moved then.
std::int32_t PppMovePasswordsToSecretStore(netprefs::Store& prefs, netprefs::SecretStore& secrets,
                                           std::int32_t& secretsStatus);

// Removes from `secrets` the passwords that no PPP entity of `prefs` refers
// to.
void PppRemoveUnreferencedPasswords(const plist::Value& prefs, netprefs::SecretStore& secrets);

// The password of a PPP entity, empty when it has none: looked up in
// `secrets` (read with status `secretsStatus`) when the entity holds a
// reference, else as stored in the entity. kNoKey when the reference is not
// in the secret store, -50 for a stored password that is not well-formed.
std::int32_t PppPasswordOfEntity(const plist::Dictionary& ppp, const netprefs::SecretStore& secrets,
                                 std::int32_t secretsStatus, std::string& password);

}  // namespace sysconfig
