#pragma once
// The security vendor's two products as the dock's menu offers them: each is
// known by its localised name, plain or in the download form (the key with
// ".download" appended), and counts as installed when its file exists.

#include <QString>
#include <functional>

namespace pn::services {

enum class GuardisProduct { Backup, Security };

// Answers whether a file exists; unset: the file system is asked.
using FileTest = std::function<bool(const QString& path)>;
using Localizer = std::function<QString(const QString& key)>;

inline const QString kGuardisBackupNameKey = QStringLiteral("service.guardisBackupService.name");
inline const QString kGuardisSecurityNameKey = QStringLiteral("service.guardisSecurityService.name");
inline const QString kGuardisDownloadSuffix = QStringLiteral(".download");

// The backup product when `name` is its localised name in either form; any
// other name stands for the security product.
GuardisProduct guardisProductNamed(const QString& name, const Localizer& localize);
// The product whose name key is `key` (the backup key, else security).
GuardisProduct guardisProductForKey(const QString& key);

QString guardisNameKey(GuardisProduct product);
// The file whose presence means the product is installed.
QString guardisInstalledFile(GuardisProduct product);
bool guardisProductInstalled(GuardisProduct product, const FileTest& fileExists);
// The plain localised name of an installed product, else its download name.
QString guardisRealName(GuardisProduct product, bool installed, const Localizer& localize);

}  // namespace pn::services
