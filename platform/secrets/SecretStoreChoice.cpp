/*
 * Tries the plugin's entry point first and falls back to the file store, building the log
 * description on the way. The reason for a fallback comes from the plugin loader when there is no
 * entry point, and from the entry itself when it returns null.
 */
#include "platform/secrets/SecretStoreChoice.h"

#include "platform/plugins/PluginLibrary.h"
#include "platform/secrets/FileSecretStore.h"
#include "platform/secrets/SecretServicePlugin.h"

namespace platform {

ChosenSecretStore chooseSecretStore(const QString& fallbackFolder, const std::string& pluginsFolder) {
    QString why;
    std::string problem;
    std::unique_ptr<SecretStore> service;
    if (const auto open = reinterpret_cast<OpenSecretServiceEntry>(
            pluginEntry(pluginsFolder, kSecretServicePluginFile, kOpenSecretServiceEntry, problem))) {
        service.reset(open(&why));
    } else {
        why = QString::fromStdString(problem);
    }
    if (service) {
        // Secrets left in the file move before the service is handed out. A count above zero and a
        // remaining problem are each added to the description.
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
