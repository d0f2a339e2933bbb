// Where the expenses window's buttons lead: the panes of the preferences
// window, the help page and the operator's self-care site.

#include <QUrl>
#include <functional>

#include "PultaroApp/expenses/window/KVPNExpensesController.h"
#include "PultaroApp/foundation/system/HelpPages.h"
#include "PultaroApp/preferences/contracts/PreferencesWindow.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "logcore/LCLogMacros.h"

namespace {

// The preferences window on one pane; `select` picks it.
void showPreferences(PreferencesWindow* preferences, const std::function<void(PreferencesWindow&)>& select) {
    // Each button that leads to the preferences passes through here, so this one check covers them
    // all when the window is absent.
    if (preferences == nullptr) {
        LC_LOG_WARN("Expenses: no preferences window to show");
        return;
    }
    // The pane is picked before the window is shown, so it appears on the right one instead of
    // switching in view.
    select(*preferences);
    preferences->showWindow();
}

}  // namespace

void KVPNExpensesController::gotoMyDetails() {
    // Chosen by position, unlike the other panes, which go by identifier: reordering the tabs
    // would change where this leads.
    showPreferences(services_.preferences, [](PreferencesWindow& window) { window.selectTab(0, false); });
}

void KVPNExpensesController::changeDataLimit() {
    // The limit can be edited on the alerts pane only where the region has both the traffic bar
    // and alerts; if either is missing, the button leads to the first tab instead.
    if (!(services_.regional.isTrafficBarAvailable() && services_.regional.isAlertsAvailable())) {
        gotoMyDetails();
        return;
    }
    showPreferences(services_.preferences,
                    [](PreferencesWindow& window) { window.selectPreferencesWithIdentifier(kPNAlerts); });
}

void KVPNExpensesController::gotoSettings() {
    showPreferences(services_.preferences,
                    [](PreferencesWindow& window) { window.selectPreferencesWithIdentifier(kPNPrefMain); });
}

void KVPNExpensesController::gotoSettingsDevice() {
    showPreferences(services_.preferences, [](PreferencesWindow& window) {
        window.selectPreferencesWithIdentifier(kDevicePreferencesPanelId);
    });
}

void KVPNExpensesController::showHelp() {
    QString why;
    // A page that does not open is not an error for the user: the reason comes back in why and
    // goes to the log only.
    if (pn::openHelpPage(services_.workspace, services_.resourcesFolder, localize(QStringLiteral("file.window.help")),
                         QStringLiteral("kova_065"), {}, &why) != pn::HelpPageOpening::Opened)
        LC_LOG_INFO("Expenses: help page not shown: %s", why.toUtf8().constData());
}

// The address is the one rebuildLegalNote stored last. It is empty for gb and for regions without
// a self-care site.
void KVPNExpensesController::openSelfCare() { openWebAddress(legalNote_.url); }
