#include "platform/secrets/SecretStoreChoice.h"

#include "platform/secrets/FileSecretStore.h"
#include "platform/secrets/LibsecretStore.h"

namespace platform {

ChosenSecretStore chooseSecretStore(const QString& fallbackFolder) {
    QString why;
    if (LibsecretStore::serviceAnswers(&why))
        return {std::make_unique<LibsecretStore>(), QStringLiteral("the desktop's secret service")};
    auto file = std::make_unique<FileSecretStore>(fallbackFolder);
    QString description = QStringLiteral("the file %1 (%2)").arg(file->path(), why);
    return {std::move(file), std::move(description)};
}

}  // namespace platform
