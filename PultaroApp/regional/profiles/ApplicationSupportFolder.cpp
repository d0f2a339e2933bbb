#include "PultaroApp/regional/profiles/ApplicationSupportFolder.h"

#include <QDir>
#include <QStandardPaths>

QString applicationSupportFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    return QDir(base).filePath(QStringLiteral(PN_BUNDLE_NAME));
}
