// The help pages of the dock: the manual from the help panel and the page
// on the user's details, opened in the user's browser.

#include <QFile>

#include "PultaroApp/foundation/system/HelpPages.h"
#include "PultaroApp/shell/dock/KVDockWindowController.h"
#include "logcore/LCLogMacros.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/workspace/Workspace.h"

namespace pn::dock {

namespace {

void openHelpPage(const DockServices& services, const QString& page, const QString& anchor) {
    const QString resources = services.resourcesFolder.isEmpty()
                                  ? QFile::decodeName(platform::resourcesFolder().c_str())
                                  : services.resourcesFolder;
    QString why;
    const QString path =
        helpPagePath(resources, services.localize(QStringLiteral("file.window.help")), page, &why);
    if (path.isEmpty()) {
        LC_LOG_WARN("Help page %s not shown: %s", page.toUtf8().constData(), why.toUtf8().constData());
        return;
    }
    if (!services.workspace) {
        LC_LOG_WARN("Help page %s not shown: nothing to open it with", page.toUtf8().constData());
        return;
    }
    const QUrl url = helpPageUrl(path, anchor);
    if (!services.workspace->openUrl(url))
        LC_LOG_WARN("Help page %s could not be opened", url.toString().toUtf8().constData());
}

}  // namespace

void KVDockWindowController::showHelpManual() { openHelpPage(services_, QStringLiteral("index"), {}); }

void KVDockWindowController::showTopicHelp() {
    openHelpPage(services_, QStringLiteral("kova_060"), QStringLiteral("user_details"));
}

}  // namespace pn::dock
