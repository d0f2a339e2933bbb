// The secret-service plugin: everything over libsecret lives in here.
#include <type_traits>

#include "platform/secrets/LibsecretStore.h"
#include "platform/secrets/SecretServicePlugin.h"

extern "C" __attribute__((visibility("default"))) platform::SecretStore* pultaro_open_secret_service(QString* why) {
    if (!platform::LibsecretStore::serviceAnswers(why)) return nullptr;
    return new platform::LibsecretStore();
}

// The program calls through this type.
static_assert(std::is_same_v<decltype(&pultaro_open_secret_service), platform::OpenSecretServiceEntry>);
