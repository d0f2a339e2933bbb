// The help pages of the dock: the manual from the help panel and the page
// on the user's details, opened in the user's browser (the user is told when
// there is none to open them).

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
    const HelpPageOpening opening = pn::openHelpPage(
        services.workspace, resources, services.localize(QStringLiteral("file.window.help")), page, anchor, &why);
    if (opening == HelpPageOpening::Opened) return;
    LC_LOG_WARN("Help page %s not shown: %s", page.toUtf8().constData(), why.toUtf8().constData());
    // Without a program to show web pages the link would otherwise do nothing visible.
    if (opening == HelpPageOpening::NotOpened)
        services.alerts.runAlert(services.localize(QStringLiteral("dock.window.help.not.opened.title")),
                                 services.localize(QStringLiteral("dock.window.help.not.opened.text")),
                                 {services.localize(QStringLiteral("button.label.accept"))});
}

}  // namespace

void KVDockWindowController::showHelpManual() { showHelpPage(services_, QStringLiteral("index"), {}); }

void KVDockWindowController::showTopicHelp() {
    showHelpPage(services_, QStringLiteral("kova_060"), QStringLiteral("user_details"));
}

}  // namespace pn::dock
