#include "PultaroApp/services/favourites/ImportedFavouriteTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace pn::favouriteimport {

namespace {

bool isDesktopLauncherName(const QString& path) {
    return path.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive);
}

// Why the desktop must not be handed this local path; empty when it may.
QString problemWithLocalPath(const QString& path, const QString& what) {
    if (!QDir::isAbsolutePath(path)) return QStringLiteral("its %1 %2 is not an absolute path").arg(what, path);
    const QFileInfo info(path);
    // A link may hide a launcher or a program behind an innocent name.
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    if (isDesktopLauncherName(path) || isDesktopLauncherName(target))
        return QStringLiteral("its %1 %2 is a desktop launcher").arg(what, path);
    if (info.isFile() && info.isExecutable()) return QStringLiteral("its %1 %2 is a program").arg(what, path);
    return {};
}

}  // namespace

QString problemWithTarget(const QString& file, const QString& url) {
    if (!file.isEmpty()) {
        if (QString problem = problemWithLocalPath(file, QStringLiteral("file")); !problem.isEmpty()) return problem;
    }
    const QUrl address(url.trimmed());
    if (address.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) == 0) {
        const QString path = address.toLocalFile();
        return problemWithLocalPath(path.isEmpty() ? address.path() : path, QStringLiteral("address's file"));
    }
    return {};
}

}  // namespace pn::favouriteimport
