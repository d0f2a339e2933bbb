/*
 * Turns a folder and page name into a checked file path, that path into a file URL, and hands the
 * URL to the workspace. Each step runs only if the one before succeeded, and the first failure
 * fills the reason, which success leaves untouched.
 */
#include "PultaroApp/foundation/system/HelpPages.h"

#include <QDir>
#include <QFileInfo>

#include "platform/workspace/Workspace.h"

namespace pn {

QString helpPagePath(const QString& resources, const QString& folder, const QString& page, QString* why) {
    const auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return QString();
    };
    if (folder.isEmpty()) return refuse(QStringLiteral("no help folder is named"));
    // The name must stay one level below the resources: "a/b" and ".." are refused, while "a..b"
    // passes.
    if (folder.contains(QLatin1Char('/')) || folder.contains(QLatin1Char('\\')) ||
        folder == QLatin1String(".") || folder == QLatin1String(".."))
        return refuse(QStringLiteral("the help folder name \"%1\" is not a plain folder name").arg(folder));
    const QString path = QDir(resources).filePath(folder + QLatin1Char('/') + page + QStringLiteral(".htm"));
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) return refuse(QStringLiteral("%1 does not exist").arg(path));
    // Absolute, so the URL built from it does not depend on the working directory.
    return info.absoluteFilePath();
}

QUrl helpPageUrl(const QString& path, const QString& anchor) {
    QUrl url = QUrl::fromLocalFile(path);
    // An empty but non-null fragment would still leave a "#" at the end.
    if (!anchor.isEmpty()) url.setFragment(anchor);
    return url;
}

HelpPageOpening openHelpPage(platform::Workspace* workspace, const QString& resources, const QString& folder,
                             const QString& page, const QString& anchor, QString* why) {
    const QString path = helpPagePath(resources, folder, page, why);
    // The reason is already filled in by helpPagePath.
    if (path.isEmpty()) return HelpPageOpening::PageMissing;
    const auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return HelpPageOpening::NotOpened;
    };
    // Checked after the page, so a missing page is reported even without a workspace.
    if (!workspace) return refuse(QStringLiteral("nothing to open it with"));
    const QUrl url = helpPageUrl(path, anchor);
    if (!workspace->openUrl(url)) return refuse(QStringLiteral("%1 could not be opened").arg(url.toString()));
    return HelpPageOpening::Opened;
}

}  // namespace pn
