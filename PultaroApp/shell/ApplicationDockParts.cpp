/*
 * Adapters that let the dock reach the application, the expenses, the alerts and the network
 * devices through narrow interfaces. They hold no data of their own here: each call goes straight
 * to the object behind it, so an answer reflects the state at that moment. Actions that belong
 * elsewhere, such as opening a window or ending the application, go through callbacks that may be
 * unset.
 */
#include "PultaroApp/shell/ApplicationDockParts.h"

#include <QCoreApplication>

#include "PultaroApp/expenses/KVAccounting.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/shell/KVNetworkController.h"
#include "PultaroApp/shell/PNPultaroNorvane.h"
#include "PultaroApp/shell/QtShellAlerts.h"
#include "PultaroApp/shell/ShellAlerts.h"
#include "PultaroApp/shell/ShellProfiles.h"
#include "logcore/LCLogMacros.h"

// ---- The application model ----

QString ShellDockModel::currentProfileName() const { return delegate_.currentProfileName(); }

// A name alone is not enough: the delegate may name a profile that the list does not hold, which
// counts as having none. Index 0 is a valid find, hence the comparison with 0.
bool ShellDockModel::hasCurrentProfile() const {
    const QString current = delegate_.currentProfileName();
    return !current.isEmpty() && profiles_.indexOfProfile(current) >= 0;
}

QString ShellDockModel::defaultProfileName() const { return profiles_.defaultProfileName(); }

void ShellDockModel::changeCurrentProfile(const QString& name) { delegate_.changeCurrentProfile(name); }

QVariantMap ShellDockModel::profileRow(const QString& name) const { return network_.requestForProfile(name); }

void ShellDockModel::setUsedConnectButton(bool used) { delegate_.setUsedConnectButton(used); }

void ShellDockModel::cancelConnection() { delegate_.cancelConnection(); }

// Only whether there is such a service is passed on, not the service itself.
bool ShellDockModel::hasServiceToReconnect() const { return delegate_.serviceToReconnect() != nullptr; }

bool ShellDockModel::shouldTerminateApp() const { return delegate_.shouldterminateApp(); }

QString ShellDockModel::stringVersion() const { return QCoreApplication::applicationVersion(); }

// Without a callback the request has no effect.
void ShellDockModel::terminate() {
    if (terminate_) terminate_();
}

// ---- The expenses button ----

QString AccountingDockExpenses::calculateNewText() const { return accounting_.texts().calculateNewText(); }

QString AccountingDockExpenses::calculatetooltip() const { return accounting_.texts().calculatetooltip(); }

QString AccountingDockExpenses::calculateNewTextOnline() const {
    return accounting_.texts().calculateNewTextOnline();
}

QString AccountingDockExpenses::calculatetooltipOnline() const {
    return accounting_.texts().calculatetooltipOnline();
}

QString AccountingDockExpenses::instantspeed() const { return accounting_.texts().instantspeed(); }

double AccountingDockExpenses::getTotalTrafficAmount() const { return accounting_.manager().getTotalTraffic(); }

int AccountingDockExpenses::getAmountAlert() const { return accounting_.manager().getAmountAlert(); }

// A missing callback is logged here, so that a press without a visible result leaves a trace.
void AccountingDockExpenses::showWindow() {
    if (showWindow_) {
        showWindow_();
        return;
    }
    LC_LOG_WARN("The expenses window is not part of this build");
}

void AccountingDockExpenses::gotoSettingsDevice() {
    if (openDeviceSettings_) openDeviceSettings_();
}

// ---- Alerts ----

int ShellDockAlerts::runAlert(const QString& title, const QString& text, const QStringList& buttons) {
    // The choice is made at each call, not once at construction. Message boxes are used when they
    // can be shown; otherwise the same title, text and buttons are packed into a request for the
    // fallback, and the button it reports becomes the result.
    if (QtShellAlerts::canShowAlerts()) return boxes_.runAlert(title, text, buttons);
    AlertRequest request;
    request.title = title;
    request.message = text;
    request.buttons = buttons;
    return fallback_.runAlert(request).button;
}

// ---- The accounting's devices ----

KVNetworkDevice* NetworkControllerExpensesDevices::wwanDevice() const {
    // get() hands out a plain pointer without ownership, so the caller must neither delete it nor
    // count on it outliving the manager's device. It is null when the manager has no device.
    return network_.networkManager().wwanDevice().get();
}

QString NetworkControllerExpensesDevices::wwanImsi() const {
    const KVWWANDevice* modem = network_.wwanModem();
    // Without a modem the answer is a null string, so callers need no check of their own for the
    // device.
    return modem ? modem->imsi() : QString();
}

KVNetworkDevice* NetworkControllerExpensesDevices::monitorizedForExpensesDevice() const {
    return network_.monitorizedForExpensesDevice();
}
