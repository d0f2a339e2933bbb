/*
 * Chooses the resources folder anew on each call; only the source tree is tested for existence,
 * while the environment's path and the installed path are returned untested.
 */
#include "PultaroApp/foundation/strings/ResourceLocation.h"

#include <QDir>
#include <QFileInfo>

namespace pn {

QString resourcesDirectory() {
    const QString fromEnvironment = qEnvironmentVariable("PULTARO_RESOURCES");
    if (!fromEnvironment.isEmpty()) return QDir::cleanPath(fromEnvironment);
    const QString sourceTree = QStringLiteral(PN_SOURCE_RESOURCES_DIR);
    if (QFileInfo(sourceTree).isDir()) return sourceTree;
    return QStringLiteral(PN_INSTALLED_RESOURCES_DIR);
}

}  // namespace pn
