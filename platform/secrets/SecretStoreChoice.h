#pragma once
// The secret store the application uses: the desktop's secret service when
// one answers (what an earlier start kept in the 0600 file in
// `fallbackFolder` moves into it), else that file.

#include <QString>
#include <memory>

#include "platform/secrets/SecretStore.h"

namespace platform {

struct ChosenSecretStore {
    std::unique_ptr<SecretStore> store;
    // Which store it is and, for the file, why the service was not used: for the log.
    QString description;
};

ChosenSecretStore chooseSecretStore(const QString& fallbackFolder);

}  // namespace platform
