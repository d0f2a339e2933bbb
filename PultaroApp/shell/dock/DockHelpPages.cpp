// The help pages of the dock: the manual from the help panel and the page
// on the user's details, opened in the user's browser.

#include <QFile>

#include "PultaroApp/foundation/system/HelpPages.h"
#include "PultaroApp/shell/dock/KVDockWindowController.h"
#include "logcore/LCLogMacros.h"
#include "platform/bundle/ResourcesFolder.h"

namespace pn::dock {

namespace {

void showHelpPage(const DockServices& services, const QString& page, const QString& anchor) {
    const QString resources = services.resourcesFolder.isEmpty()
                                  ? QFile::decodeName(platform::resourcesFolder().c_str())
                                  : services.resourcesFolder;
    QString why;
    if (!pn::openHelpPage(services.workspace, resources, services.localize(QStringLiteral("file.window.help")), page,
                          anchor, &why))
        LC_LOG_WARN("Help page %s not shown: %s", page.toUtf8().constData(), why.toUtf8().constData());
}

}  // namespace

void KVDockWindowController::showHelpManual() { showHelpPage(services_, QStringLiteral("index"), {}); }

void KVDockWindowController::showTopicHelp() {
    showHelpPage(services_, QStringLiteral("kova_060"), QStringLiteral("user_details"));
}

}  // namespace pn::dock
