// Where the expenses window's buttons lead: the panes of the preferences
// window, the help page and the operator's self-care site.

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "PultaroApp/expenses/window/KVPNExpensesController.h"
#include "PultaroApp/preferences/PreferencesWindow.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "logcore/LCLogMacros.h"

void KVPNExpensesController::gotoMyDetails() {
    if (services_.preferences == nullptr) {
        LC_LOG_WARN("Expenses: no preferences window to show");
        return;
    }
    services_.preferences->selectTab(0, false);
    services_.preferences->showWindow();
}

void KVPNExpensesController::changeDataLimit() {
    if (!(services_.regional.isTrafficBarAvailable() && services_.regional.isAlertsAvailable())) {
        gotoMyDetails();
        return;
    }
    if (services_.preferences == nullptr) {
        LC_LOG_WARN("Expenses: no preferences window to show");
        return;
    }
    services_.preferences->selectPreferencesWithIdentifier(kPNAlerts);
    services_.preferences->showWindow();
}

void KVPNExpensesController::gotoSettings() {
    if (services_.preferences == nullptr) {
        LC_LOG_WARN("Expenses: no preferences window to show");
        return;
    }
    services_.preferences->selectPreferencesWithIdentifier(kPNPrefMain);
    services_.preferences->showWindow();
}

void KVPNExpensesController::gotoSettingsDevice() {
    if (services_.preferences == nullptr) {
        LC_LOG_WARN("Expenses: no preferences window to show");
        return;
    }
    services_.preferences->selectPreferencesWithIdentifier(kDevicePreferencesPanelId);
    services_.preferences->showWindow();
}

void KVPNExpensesController::showHelp() {
    const QString folder = localize(QStringLiteral("file.window.help"));
    const QString page = QDir(services_.resourcesFolder).filePath(folder + QStringLiteral("/kova_065.htm"));
    // Only a page inside the resources folder is opened.
    if (folder.isEmpty() || folder.contains(QLatin1String("..")) || !QFileInfo(page).isFile()) {
        LC_LOG_INFO("Expenses: no help page");
        return;
    }
    if (services_.openUrl) services_.openUrl(QUrl::fromLocalFile(page).toString());
}

void KVPNExpensesController::openSelfCare() { openWebAddress(legalNote_.url); }
