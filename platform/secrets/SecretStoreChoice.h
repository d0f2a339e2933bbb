#pragma once
// The secret store the application uses: the desktop's secret service when
// one answers (what an earlier start kept in the 0600 file in
// `fallbackFolder` moves into it), else that file. The service is reached
// through its plugin (SecretServicePlugin.h) in `pluginsFolder`, loaded here:
// a plugin that cannot be loaded leaves the file, and the description says why.

#include <QString>
#include <memory>
#include <string>

#include "platform/secrets/SecretStore.h"

namespace platform {

struct ChosenSecretStore {
    std::unique_ptr<SecretStore> store;
    // Which store it is and, for the file, why the service was not used: for the log.
    QString description;
};

ChosenSecretStore chooseSecretStore(const QString& fallbackFolder, const std::string& pluginsFolder);

}  // namespace platform
