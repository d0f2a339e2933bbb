#pragma once
// What the dock window works with, as small interfaces: the modem and the
// network controller it follows, the application model (profiles, cancel),
// the regional answers, the expenses texts, modal alerts and the tile. The
// shell hands the real objects in; tests hand in fakes.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class KVNetworkDevice;
class QMenu;

namespace platform {
class Defaults;
class NotificationCenter;
class Scheduler;
class Workspace;
}  // namespace platform

namespace pn::dock {

// The WWAN modem as the dock reads it.
class DockModem {
  public:
    virtual ~DockModem() = default;
    // The modem as a network device: identity, name, link and disconnect.
    virtual KVNetworkDevice* device() const = 0;
    virtual bool isRadioEnabled() const = 0;
    // 0 to 5.
    virtual int signalLevel() const = 0;
    // The technology code (0 GPRS .. 80 LTE); negative when none is known.
    virtual int networkTechnology() const = 0;
    virtual QString carrierName() const = 0;
    virtual QString manufacAndModel() const = 0;
    virtual QString info() const = 0;
    // 10 when the SIM asks for its PIN at start.
    virtual int pinEnabledStatus() const = 0;
    // 10 while the SIM waits for its PIN, 20 for its PUK.
    virtual int pinStatus() const = 0;
    virtual bool isPrepaid() const = 0;
    virtual bool isRoaming() const = 0;
};

// The network controller as the dock follows it. Every change of what it
// answers is announced to the observer with the key path that changed:
// "monitorizedDevice", "monitorizedDevice.hasActiveLink", "wwanDevice",
// "connecting", "wwanDevice.hasActiveLink", "wwanDevice.signalLevel",
// "wwanDevice.pinEnabledStatus" (any other modem change is announced as
// "wwanDevice.signalLevel", which refreshes the modem's texts).
class DockNetworkSource {
  public:
    virtual ~DockNetworkSource() = default;
    virtual KVNetworkDevice* monitorizedDevice() const = 0;
    virtual KVNetworkDevice* monitorizedForExpensesDevice() const = 0;
    // The modem, or nullptr without one.
    virtual DockModem* wwanModem() const = 0;
    virtual KVNetworkDevice* wifiDevice() const = 0;
    // The Wi-Fi interface exists and is powered.
    virtual bool isActiveAirport() const = 0;
    virtual bool connecting() const = 0;
    virtual bool disconnecting() const = 0;
    virtual QString connectingTechnology() const = 0;
    // The followed device's speed of its last tick, both directions, kbit/s.
    virtual double instantSpeedInKilobits() const = 0;
    // 1 started, 0 declined (roaming advice), -1 the start failed.
    virtual int directConnection() = 0;
    virtual int connectToProfile(const QVariantMap& row) = 0;
    // Why the last start failed, as the user reads it; empty when no reason
    // is known beyond the failure itself.
    virtual QString startRefusal() const = 0;
    virtual void notifyCancelStartConnection() = 0;
    virtual void updateNetManagerActualProfile(const QString& name) = 0;
    // The modem's menu (PIN, radio, networks); may be nullptr.
    virtual QMenu* wwanDeviceMenu() const = 0;
    virtual void showAvailableNetworks() = 0;
    virtual void setObserver(std::function<void(const QString& keyPath)> observer) = 0;

    KVNetworkDevice* wwanDevice() const;
};

// The application delegate as the dock uses it.
class DockApplicationModel {
  public:
    virtual ~DockApplicationModel() = default;
    virtual QString currentProfileName() const = 0;
    virtual bool hasCurrentProfile() const = 0;
    virtual QString defaultProfileName() const = 0;
    virtual void changeCurrentProfile(const QString& name) = 0;
    // The dialling row of the named profile for the modem (the sub-profile's
    // dictionary); empty when there is no such profile.
    virtual QVariantMap profileRow(const QString& name) const = 0;
    virtual void setUsedConnectButton(bool used) = 0;
    virtual void cancelConnection() = 0;
    virtual bool hasServiceToReconnect() const = 0;
    virtual bool shouldTerminateApp() const = 0;
    virtual QString stringVersion() const = 0;
    virtual void terminate() = 0;
};

// The regional configuration's answers.
class DockRegional {
  public:
    virtual ~DockRegional() = default;
    // Lower case.
    virtual QString zone() const = 0;
    virtual QString subZone() const = 0;
    virtual bool isDE() const = 0;
    virtual bool isTarvo() const = 0;
    virtual bool isTrafficBarAvailable() const = 0;
    virtual bool isAlertsAvailable() const = 0;
    virtual QString helpurl() const = 0;
    virtual QString helpphone() const = 0;
    virtual QString appName() const = 0;
    virtual QString dockappearance() const = 0;

    bool isDAX() const { return zone() == QLatin1String("dax"); }
    bool isLATAM() const { return zone() == QLatin1String("latam"); }
    bool isKyraUK() const { return zone() == QLatin1String("kyrauk"); }
    bool isGB() const { return subZone() == QLatin1String("gb"); }
    bool isDaxFamily() const { return isDAX() || isLATAM(); }
};

// The expenses window's figures and texts for the dock's expenses button.
class DockExpenses {
  public:
    virtual ~DockExpenses() = default;
    virtual QString calculateNewText() const = 0;
    virtual QString calculatetooltip() const = 0;
    virtual QString calculateNewTextOnline() const = 0;
    virtual QString calculatetooltipOnline() const = 0;
    // The live speed appended to the status line (" - 12.0 Kbits/s" or so).
    virtual QString instantspeed() const = 0;
    // Megabytes of the billing period; the alert amount in megabytes.
    virtual double getTotalTrafficAmount() const = 0;
    virtual int getAmountAlert() const = 0;
    virtual void showWindow() = 0;
    virtual void gotoSettingsDevice() = 0;
};

// Modal questions; the answer is the index of the chosen button.
class DockAlerts {
  public:
    virtual ~DockAlerts() = default;
    virtual int runAlert(const QString& title, const QString& text, const QStringList& buttons) = 0;
};

// The application's tile (tray icon or window icon).
class DockTile {
  public:
    virtual ~DockTile() = default;
    // The picture by resource name (none: empty) with the badge text.
    virtual void showTile(const QString& imageName, const QString& badge) = 0;
};

struct DockServices {
    platform::Scheduler& scheduler;
    platform::NotificationCenter& center;
    platform::Defaults& defaults;
    DockRegional& regional;
    DockApplicationModel& appModel;
    DockExpenses& expenses;
    DockAlerts& alerts;
    DockTile& tile;
    // The localised text of a key of the default table; "" when missing.
    std::function<QString(const QString&)> localize;
    // Opens the preferences window (nothing when unset).
    std::function<void()> showPreferences;
    // Whether a file exists (the file system when unset); tells whether the
    // security applications are installed.
    std::function<bool(const QString& path)> fileExists;
    // Opens the help pages (nothing opens when unset).
    platform::Workspace* workspace = nullptr;
    // The zone's resources folder, where the help pages live; unset: the
    // application's resources folder.
    QString resourcesFolder = {};
};

}  // namespace pn::dock
