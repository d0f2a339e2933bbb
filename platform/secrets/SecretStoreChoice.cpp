#include "platform/secrets/SecretStoreChoice.h"

#include "platform/secrets/FileSecretStore.h"
#include "platform/secrets/LibsecretStore.h"

namespace platform {

ChosenSecretStore chooseSecretStore(const QString& fallbackFolder) {
    QString why;
    if (LibsecretStore::serviceAnswers(&why)) {
        auto service = std::make_unique<LibsecretStore>();
        FileSecretStore file(fallbackFolder);
        QString description = QStringLiteral("the desktop's secret service");
        if (const int moved = file.moveInto(*service); moved > 0)
            description += QStringLiteral(" (%1 moved there from %2)").arg(moved).arg(file.path());
        if (!file.lastProblem().isEmpty())
            description += QStringLiteral(" (%1 still holds secrets: %2)").arg(file.path(), file.lastProblem());
        return {std::move(service), std::move(description)};
    }
    auto file = std::make_unique<FileSecretStore>(fallbackFolder);
    QString description = QStringLiteral("the file %1 (%2)").arg(file->path(), why);
    return {std::move(file), std::move(description)};
}

}  // namespace platform
