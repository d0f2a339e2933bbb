#pragma once
// The secret-service plugin's entry point: the desktop's secret service
// through libsecret, kept out of the program (see chooseSecretStore).

#include <QString>

#include "platform/secrets/SecretStore.h"

namespace platform {

inline constexpr char kSecretServicePluginFile[] = "secrets-libsecret.so";
inline constexpr char kOpenSecretServiceEntry[] = "pultaro_open_secret_service";

// The service's store when a secret service answers on the session bus (the
// caller owns it); else null, with `why` saying so.
using OpenSecretServiceEntry = SecretStore* (*)(QString* why);

}  // namespace platform
