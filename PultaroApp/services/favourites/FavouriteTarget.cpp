#include "PultaroApp/services/favourites/FavouriteTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <variant>

#include "PultaroApp/services/ServiceAddress.h"

namespace pn::favouritetarget {

namespace {

bool isDesktopLauncherName(const QString& path) {
    return path.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive);
}

// The type or one it derives from is among `names` (or starts with a name ending in '/' or '.').
bool isOrDerivesFrom(const QMimeType& type, std::initializer_list<QLatin1StringView> names) {
    QStringList lineage = type.allAncestors();
    lineage.prepend(type.name());
    for (const QString& name : lineage) {
        for (const QLatin1StringView wanted : names) {
            const bool prefix = wanted.endsWith(u'/') || wanted.endsWith(u'.');
            if (prefix ? name.startsWith(wanted) : name == wanted) return true;
        }
    }
    return false;
}

// Programs, scripts and launchers, whatever else they also are (a shell
// script is plain text too).
bool isProgramType(const QMimeType& type) {
    using namespace Qt::StringLiterals;
    return isOrDerivesFrom(type, {"application/x-executable"_L1, "application/x-sharedlib"_L1,
                                  "application/x-pie-executable"_L1, "application/x-desktop"_L1,
                                  "application/x-shellscript"_L1, "application/x-ms-dos-executable"_L1,
                                  "application/x-msdownload"_L1, "application/vnd.microsoft.portable-executable"_L1,
                                  "application/x-msi"_L1, "application/x-ms-shortcut"_L1, "application/x-bat"_L1,
                                  "application/x-java-archive"_L1, "application/x-appimage"_L1,
                                  "application/vnd.flatpak.ref"_L1, "application/x-deb"_L1, "application/x-rpm"_L1});
}

// Documents the desktop shows in a viewer or an editor.
bool isDocumentType(const QMimeType& type) {
    using namespace Qt::StringLiterals;
    return !isProgramType(type) &&
           isOrDerivesFrom(type, {"text/plain"_L1, "text/html"_L1, "text/csv"_L1, "application/rtf"_L1,
                                  "application/pdf"_L1, "application/xhtml+xml"_L1, "application/msword"_L1,
                                  "application/vnd.ms-excel"_L1, "application/vnd.ms-powerpoint"_L1,
                                  "application/vnd.oasis.opendocument."_L1,
                                  "application/vnd.openxmlformats-officedocument."_L1, "image/"_L1, "audio/"_L1,
                                  "video/"_L1});
}

// Why the desktop must not be handed this local path; empty when it may.
QString problemWithLocalPath(const QString& path, const QString& what) {
    if (!QDir::isAbsolutePath(path)) return QStringLiteral("its %1 %2 is not an absolute path").arg(what, path);
    // Every link in the chain is followed: a link may hide a launcher or a
    // program behind an innocent name.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty()) return QStringLiteral("its %1 %2 does not exist").arg(what, path);
    const QFileInfo info(real);
    if (isDesktopLauncherName(path) || isDesktopLauncherName(real))
        return QStringLiteral("its %1 %2 is a desktop launcher").arg(what, path);
    if (!info.isFile()) return QStringLiteral("its %1 %2 is not a regular file").arg(what, path);
    if (info.isExecutable()) return QStringLiteral("its %1 %2 is a program").arg(what, path);
    // The desktop picks what opens a file by its name and by its content:
    // both must say document.
    const QMimeDatabase types;
    for (const QString& name : {path, real}) {
        const QMimeType byName = types.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        if (!isDocumentType(byName))
            return QStringLiteral("its %1 %2 is not a document (%3)").arg(what, path, byName.name());
    }
    const QMimeType byContent = types.mimeTypeForFile(real, QMimeDatabase::MatchContent);
    if (isProgramType(byContent))
        return QStringLiteral("its %1 %2 holds a program (%3)").arg(what, path, byContent.name());
    return {};
}

QString problemWithAddress(const QString& url) {
    const QUrl address(url.trimmed());
    if (address.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) == 0) {
        const QString path = address.toLocalFile();
        return problemWithLocalPath(path.isEmpty() ? address.path() : path, QStringLiteral("address's file"));
    }
    const auto opened = pn::services::serviceAddress(url);
    if (const auto* refused = std::get_if<pn::services::AddressRefusal>(&opened))
        return QStringLiteral("its address %1 is refused (%2)").arg(url, refused->reasonKey);
    return {};
}

}  // namespace

QString problemWithTarget(const QString& file, const QString& url) {
    if (!file.isEmpty()) {
        if (QString problem = problemWithLocalPath(file, QStringLiteral("file")); !problem.isEmpty()) return problem;
    }
    if (url.trimmed().isEmpty()) return {};
    return problemWithAddress(url);
}

}  // namespace pn::favouritetarget
