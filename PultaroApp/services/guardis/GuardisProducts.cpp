/*
 * Tells two products apart by name or key, and finds each one's name and whether it is installed.
 * What is not recognised as Backup counts as Security, including an unknown name or key.
 */
#include "PultaroApp/services/guardis/GuardisProducts.h"

#include <QFileInfo>

namespace pn::services {

namespace {

QString localizedText(const Localizer& localize, const QString& key) {
    return localize ? localize(key) : key;
}

}  // namespace

GuardisProduct guardisProductNamed(const QString& name, const Localizer& localize) {
    // The name shown depends on whether the product is installed (see guardisRealName), so both
    // localized forms are compared.
    const bool backup = name == localizedText(localize, kGuardisBackupNameKey) ||
                        name == localizedText(localize, kGuardisBackupNameKey + kGuardisDownloadSuffix);
    return backup ? GuardisProduct::Backup : GuardisProduct::Security;
}

GuardisProduct guardisProductForKey(const QString& key) {
    return key == kGuardisBackupNameKey ? GuardisProduct::Backup : GuardisProduct::Security;
}

QString guardisNameKey(GuardisProduct product) {
    return product == GuardisProduct::Backup ? kGuardisBackupNameKey : kGuardisSecurityNameKey;
}

QString guardisInstalledFile(GuardisProduct product) {
    return product == GuardisProduct::Backup ? QStringLiteral("/Library/StartupItems/GuardisWatcher")
                                             : QStringLiteral("/usr/local/guardis/bin/launchapp");
}

// Without a fileExists function the disk is asked; the test covers the presence of one file, not
// whether the product runs.
bool guardisProductInstalled(GuardisProduct product, const FileTest& fileExists) {
    const QString file = guardisInstalledFile(product);
    return fileExists ? fileExists(file) : QFileInfo::exists(file);
}

QString guardisRealName(GuardisProduct product, bool installed, const Localizer& localize) {
    const QString key = guardisNameKey(product);
    // The suffix joins the key before the lookup, so the download form has a text of its own.
    return localizedText(localize, installed ? key : key + kGuardisDownloadSuffix);
}

}  // namespace pn::services
