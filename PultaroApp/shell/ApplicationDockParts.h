#pragma once
// What the dock window reads of the rest of the application: the delegate
// and the profiles as its application model, the accounting's texts and
// figures for its expenses button, and its questions as alerts that give
// their default answer where no one can see them.

#include <QString>
#include <functional>

#include "PultaroApp/expenses/KVExpensesDevices.h"
#include "PultaroApp/shell/dock/DockCollaborators.h"
#include "PultaroApp/shell/dock/DockPlatformParts.h"

class KVAccounting;
class KVNetworkController;
class PNPultaroNorvane;
class ShellAlerts;
class ShellProfiles;

// The delegate as the dock's application model.
class ShellDockModel final : public pn::dock::DockApplicationModel {
  public:
    // `terminate` asks whether the application may quit, then ends it.
    ShellDockModel(PNPultaroNorvane& delegate, const ShellProfiles& profiles, KVNetworkController& network,
                   std::function<void()> terminate)
        : delegate_(delegate), profiles_(profiles), network_(network), terminate_(std::move(terminate)) {}

    QString currentProfileName() const override;
    bool hasCurrentProfile() const override;
    QString defaultProfileName() const override;
    void changeCurrentProfile(const QString& name) override;
    QVariantMap profileRow(const QString& name) const override;
    void setUsedConnectButton(bool used) override;
    void cancelConnection() override;
    bool hasServiceToReconnect() const override;
    bool shouldTerminateApp() const override;
    QString stringVersion() const override;
    void terminate() override;

  private:
    PNPultaroNorvane& delegate_;
    const ShellProfiles& profiles_;
    KVNetworkController& network_;
    std::function<void()> terminate_;
};

// The accounting's usage texts and period figures on the dock's expenses
// button. This build has no expenses window: opening it is logged.
class AccountingDockExpenses final : public pn::dock::DockExpenses {
  public:
    // `showWindow` opens the expenses window (unset: only logged).
    explicit AccountingDockExpenses(KVAccounting& accounting, std::function<void()> showWindow = {})
        : accounting_(accounting), showWindow_(std::move(showWindow)) {}

    QString calculateNewText() const override;
    QString calculatetooltip() const override;
    QString calculateNewTextOnline() const override;
    QString calculatetooltipOnline() const override;
    QString instantspeed() const override;
    double getTotalTrafficAmount() const override;
    int getAmountAlert() const override;
    void showWindow() override;
    void gotoSettingsDevice() override;
    // Opens the preferences window on the devices pane.
    void setOpenDeviceSettings(std::function<void()> open) { openDeviceSettings_ = std::move(open); }

  private:
    KVAccounting& accounting_;
    std::function<void()> showWindow_;
    std::function<void()> openDeviceSettings_;
};

// The dock's questions: message boxes over the dock window, or the shell's
// alerts (default answer, written to the log) where there is no display.
class ShellDockAlerts final : public pn::dock::DockAlerts {
  public:
    explicit ShellDockAlerts(ShellAlerts& fallback) : fallback_(fallback) {}
    void setParent(QWidget* parent) { boxes_.setParent(parent); }
    int runAlert(const QString& title, const QString& text, const QStringList& buttons) override;

  private:
    pn::dock::MessageBoxAlerts boxes_;
    ShellAlerts& fallback_;
};

// The devices the accounting follows, as the network controller has them.
class NetworkControllerExpensesDevices final : public KVExpensesDevices {
  public:
    explicit NetworkControllerExpensesDevices(const KVNetworkController& network) : network_(network) {}
    KVNetworkDevice* wwanDevice() const override;
    QString wwanImsi() const override;
    KVNetworkDevice* monitorizedForExpensesDevice() const override;

  private:
    const KVNetworkController& network_;
};
