#pragma once
// PPP passwords are kept out of the network-preferences store, whose file
// every local user may read. Before each commit the password a PPP entity
// holds moves to the root-only secret store (platform/netprefs/SecretStore.h)
// under the service's id, and the entity keeps only that reference, with
// AuthPasswordEncryption "Keychain". After each commit the passwords that no
// service refers to any more are removed, so none outlives its service.

#include <cstdint>
#include <string>

#include "platform/netprefs/SecretStore.h"
#include "platform/netprefs/Store.h"
#include "platform/plist/PropertyList.h"

namespace sysconfig {

// Moves every password held in a PPP entity of `prefs` (as UTF-16 data, as
// the entity builder makes it, or as text) to the secret store of the
// store's root, and makes each service's reference its own id (a duplicated
// service gets its own copy). The store is changed only once the secret
// store is written. -50 for a password that is not well-formed; the secret
// store's status when it can't be written. Like a keychain item, a password
// stays in the secret store when the commit that follows fails; one that no
// service refers to is removed by the next apply.
std::int32_t PppMovePasswordsToSecretStore(netprefs::Store& prefs);

// Removes the secret store's passwords that no PPP entity of `prefs` refers
// to; answers the secret store's status.
std::int32_t PppRemoveUnreferencedPasswords(const plist::Value& prefs, const std::string& root);

// The password of a PPP entity, empty when it has none: looked up in
// `secrets` (read with status `secretsStatus`) when the entity holds a
// reference, else as stored in the entity. kNoKey when the reference is not
// in the secret store, -50 for a stored password that is not well-formed.
std::int32_t PppPasswordOfEntity(const plist::Dictionary& ppp, const netprefs::SecretStore& secrets,
                                 std::int32_t secretsStatus, std::string& password);

}  // namespace sysconfig
