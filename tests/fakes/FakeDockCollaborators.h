/*
 * Each fake answers the dock from public fields, and those that take orders count them or keep
 * their arguments for the test to read. Changing a field tells the dock nothing: a test changes
 * FakeNetworkSource and then calls changed() or plug(), which run the observer. DockRig owns one
 * of each fake and joins them in make(), which a test calls once the rig's fields are set. Timers
 * run on the rig's FakeScheduler, so time passes only as the test moves it.
 */
#pragma once
// What the dock window follows, as settable fakes, and a whole dock made
// over them in virtual time (used by the dock's tests and by uishot).

#include <QStringList>
#include <memory>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/shell/dock/DockCollaborators.h"
#include "PultaroApp/shell/dock/KVDockWindowController.h"
#include "PultaroApp/widgets/WidgetScheduler.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"

namespace dockfakes {

class FakeDevice final : public KVNetworkDevice {
  public:
    FakeDevice(QString name, QString technology)
        : name_(std::move(name)), technology_(std::move(technology)) {}
    // Reports 1 at once and never uses the delegate, so no progress or result follows from this
    // device.
    std::int32_t connectToProfile(QVariantMap, KVDeviceConnectionDelegate*, bool) override { return 1; }
    bool containsInterfaceNamed(const QString&) const override { return false; }
    // Counts the request and reports success but leaves `linked` alone, so the device still claims
    // an active link until the test clears it.
    bool disconnect() override {
        ++disconnects;
        return true;
    }
    QString name() const override { return name_; }
    void setName(const QString& name) override { name_ = name; }
    QString technology() const override { return technology_; }
    QString deviceFile() const override { return {}; }
    QString interfaceName() const override { return {}; }
    bool hasActiveLink() const override { return linked; }
    bool hasValidAddress() const override { return linked; }
    bool isRoaming() const override { return false; }

    // Drives both the active link and the valid address, so this fake can't show a link that has
    // no address yet.
    bool linked = false;
    int disconnects = 0;

  private:
    QString name_;
    QString technology_;
};

class FakeModem final : public pn::dock::DockModem {
  public:
    // The method is const but the interface wants a mutable device, hence the cast. The pointer
    // leads into this modem and is good only as long as the modem lives.
    KVNetworkDevice* device() const override { return const_cast<FakeDevice*>(&link); }
    bool isRadioEnabled() const override { return radio; }
    int signalLevel() const override { return signal; }
    int networkTechnology() const override { return technology; }
    QString carrierName() const override { return carrier; }
    QString manufacAndModel() const override { return model; }
    // With `infoText` empty the description is built from the model, by default "Model: Averon
    // E173".
    QString info() const override { return infoText.isEmpty() ? QStringLiteral("Model: ") + model : infoText; }
    int pinEnabledStatus() const override { return pinEnabled; }
    int pinStatus() const override { return pin; }
    bool isPrepaid() const override { return prepaid; }
    bool isRoaming() const override { return roaming; }

    FakeDevice link{QStringLiteral("Averon E173 USB Modem"), KVWWANTechnology};
    QString infoText;  // the description as the modem gives it, when set
    bool radio = true;
    int signal = 4;
    int technology = 20;
    QString carrier = QStringLiteral("Norvane AR");
    QString model = QStringLiteral("Averon E173");
    int pinEnabled = 10;
    int pin = 30;
    bool prepaid = false;
    bool roaming = false;
};

class FakeNetworkSource final : public pn::dock::DockNetworkSource {
  public:
    // This and the expenses variant below return the same pointer, so a test can't make the two
    // differ.
    KVNetworkDevice* monitorizedDevice() const override { return monitored; }
    KVNetworkDevice* monitorizedForExpensesDevice() const override { return monitored; }
    pn::dock::DockModem* wwanModem() const override { return modem; }
    KVNetworkDevice* wifiDevice() const override { return wifi; }
    // Needs both a device and power: `wifiPowered` set while `wifi` is null still answers false.
    bool isActiveAirport() const override { return wifi != nullptr && wifiPowered; }
    bool connecting() const override { return isConnecting; }
    bool disconnecting() const override { return isDisconnecting; }
    QString connectingTechnology() const override { return isConnecting ? KVWWANTechnology : QString(); }
    double instantSpeedInKilobits() const override { return speed; }
    // Shares `directResult` with connectToProfile(), but this call is noted in `calls` and the
    // other in `rows`, so the order between the two kinds of start is not kept.
    int directConnection() override {
        calls << QStringLiteral("directConnection");
        return directResult;
    }
    int connectToProfile(const QVariantMap& row) override {
        rows << row;
        return directResult;
    }
    QString startRefusal() const override { return refusal; }
    void notifyCancelStartConnection() override { calls << QStringLiteral("notifyCancelStartConnection"); }
    void updateNetManagerActualProfile(const QString& name) override {
        calls << QStringLiteral("actualProfile=") + name;
    }
    QMenu* wwanDeviceMenu() const override { return menu; }
    void showAvailableNetworks() override { calls << QStringLiteral("showAvailableNetworks"); }
    void setObserver(std::function<void(const QString&)> o) override { observer = std::move(o); }

    // Announces a change, as the real controller does.
    void changed(const QString& keyPath) {
        // The observer is empty until one is set, and calling an empty std::function would throw.
        if (observer) observer(keyPath);
    }
    // Puts a modem in (or takes it out) and announces it.
    void plug(FakeModem* newModem) {
        // Both pointers change before the first announcement, so an observer that reads back on
        // "wwanDevice" already finds the matching monitored device. Passing null clears both. The
        // modem is borrowed and must stay alive while plugged in.
        modem = newModem;
        monitored = newModem ? &newModem->link : nullptr;
        changed(QStringLiteral("wwanDevice"));
        changed(QStringLiteral("monitorizedDevice"));
    }

    FakeModem* modem = nullptr;
    QMenu* menu = nullptr;
    KVNetworkDevice* monitored = nullptr;
    KVNetworkDevice* wifi = nullptr;
    bool wifiPowered = false;
    bool isConnecting = false;
    bool isDisconnecting = false;
    double speed = 0;
    int directResult = 1;
    QString refusal;  // why a start failed
    QStringList calls;
    QList<QVariantMap> rows;
    std::function<void(const QString&)> observer;
};

class FakeAppModel final : public pn::dock::DockApplicationModel {
  public:
    QString currentProfileName() const override { return current; }
    bool hasCurrentProfile() const override { return !current.isEmpty(); }
    QString defaultProfileName() const override { return defaultProfile; }
    // Takes any name unchecked; an empty one makes hasCurrentProfile() false again.
    void changeCurrentProfile(const QString& name) override { current = name; }
    QVariantMap profileRow(const QString& name) const override {
        // Only the default profile has a row. Any other name gives an empty map, even when it is
        // the current profile.
        if (name != defaultProfile) return {};
        return {{QStringLiteral("apn"), QStringLiteral("internet.norvane")},
                {QStringLiteral("technology"), QStringLiteral("stale")}};
    }
    void setUsedConnectButton(bool used) override { usedConnectButton = used; }
    void cancelConnection() override { ++cancels; }
    bool hasServiceToReconnect() const override { return false; }
    bool shouldTerminateApp() const override { return terminating; }
    QString stringVersion() const override { return QStringLiteral("1.0 (12)"); }
    // Only counts. It leaves `terminating` as it is, so shouldTerminateApp() answers true only
    // when the test sets that field.
    void terminate() override { ++terminations; }

    QString current;
    QString defaultProfile = QStringLiteral("Norvane Internet");
    bool usedConnectButton = false;
    bool terminating = false;
    int cancels = 0;
    int terminations = 0;
};

class FakeRegional final : public pn::dock::DockRegional {
  public:
    QString zone() const override { return zoneName; }
    QString subZone() const override { return subZoneName; }
    bool isDE() const override { return german; }
    bool isTarvo() const override { return false; }
    bool isTrafficBarAvailable() const override { return trafficBar; }
    bool isAlertsAvailable() const override { return alerts; }
    QString helpurl() const override { return url; }
    QString helpphone() const override { return phone; }
    QString appName() const override { return QStringLiteral("Pultaro Norvane Latam"); }
    QString dockappearance() const override { return QStringLiteral("1"); }

    QString zoneName = QStringLiteral("latam");
    QString subZoneName = QStringLiteral("ar");
    bool german = false;
    bool trafficBar = true;
    bool alerts = true;
    QString url = QStringLiteral("https://www.norvane.com.ar/ayuda");
    QString phone = QStringLiteral("0800 555 0100");
};

// Left open to derivation, so a test can override single answers.
class FakeExpenses : public pn::dock::DockExpenses {
  public:
    QString calculateNewText() const override {
        // QString::number keeps six significant digits and drops trailing zeros: 12.5 gives "Used:
        // 12.5 MB", and 1234567 gives "Used: 1.23457e+06 MB".
        return usedLabel + QString::number(total) + " MB";
    }
    QString calculatetooltip() const override { return QStringLiteral("Traffic of this period"); }
    QString calculateNewTextOnline() const override {
        return QStringLiteral("Online: ") + QString::number(total) + " MB";
    }
    QString calculatetooltipOnline() const override { return QStringLiteral("Traffic online"); }
    QString instantspeed() const override { return speed; }
    QString usedLabel = QStringLiteral("Used: ");
    double getTotalTrafficAmount() const override { return total; }
    int getAmountAlert() const override { return amount; }
    void showWindow() override { ++shown; }
    void gotoSettingsDevice() override { ++settings; }

    double total = 0;
    int amount = 1000;
    QString speed;
    int shown = 0;
    int settings = 0;
};

class FakeAlerts final : public pn::dock::DockAlerts {
  public:
    // Title and text are appended together, so the same index in both lists is the same alert. The
    // offered choices are not kept, and `answer` is returned without checking it against them.
    int runAlert(const QString& title, const QString& text, const QStringList&) override {
        titles << title;
        texts << text;
        return answer;
    }
    QStringList titles;
    QStringList texts;
    int answer = 0;
};

class FakeTile final : public pn::dock::DockTile {
  public:
    // Keeps just the latest image and badge; a test that needs each step must look between the
    // calls.
    void showTile(const QString& imageName, const QString& badgeText) override {
        image = imageName;
        badge = badgeText;
    }
    QString image;
    QString badge;
};

// A dock over the fakes, its timers in virtual time.
struct DockRig {
    // Declared first because the center is built on it; members are destroyed in reverse order, so
    // it also outlives the center and the fakes.
    platform::FakeScheduler scheduler;
    platform::NotificationCenter center{scheduler};
    platform::Defaults defaults = platform::Defaults::inMemory();
    FakeRegional regional;
    FakeAppModel app;
    FakeExpenses expenses;
    FakeAlerts alerts;
    FakeTile tile;
    FakeNetworkSource source;
    // Not plugged in by make(): the dock sees no modem until the test calls source.plug(&modem).
    FakeModem modem;
    std::unique_ptr<pn::dock::KVDockWindowController> dock;

    // Texts are the keys themselves unless `texts` has one, or as `localize` says.
    QHash<QString, QString> texts;
    // When set, it answers for every key and `texts` is no longer looked at.
    std::function<QString(const QString&)> localize;
    // The files that exist, as the dock asks; none unless a test adds them.
    QStringList existingFiles;
    // What the dock opens (help pages), and where it finds them (empty: the
    // application's resources folder).
    platform::RecordingWorkspace workspace;
    // Copied into the services by make(), so a later change does not reach a dock already made.
    QString resourcesFolder;

    // Gives the dock references to the rig's own members and callbacks that capture `this`, so the
    // rig must stay where it is. The callbacks read `localize`, `texts` and `existingFiles` at
    // each call, so a test may change these after the dock is made.
    void make() {
        // Set before the dock is constructed, so that widgets created along with it already find
        // the virtual scheduler.
        pn::setWidgetScheduler(&scheduler);
        pn::dock::DockServices services{scheduler,
                                        center,
                                        defaults,
                                        regional,
                                        app,
                                        expenses,
                                        alerts,
                                        tile,
                                        [this](const QString& key) { return localize ? localize(key) : texts.value(key, key); },
                                        {},
                                        [this](const QString& path) { return existingFiles.contains(path); }};
        // These two fields must be filled in before the services are moved into the dock below.
        services.workspace = &workspace;
        services.resourcesFolder = resourcesFolder;
        dock = std::make_unique<pn::dock::KVDockWindowController>(std::move(services));
        // The source is not among the services but handed over afterwards, so a modem plugged in
        // before make() is already there when the dock receives it.
        dock->setNetworkControllerToDock(&source);
    }
    ~DockRig() {
        // Needed although `dock` is a unique_ptr: the texts, files and workspace are declared
        // after it and would otherwise be destroyed first, leaving a living dock with callbacks
        // into dead members. The scheduler setting is cleared after the dock is gone, so it stays
        // valid during the dock's teardown.
        dock.reset();
        pn::setWidgetScheduler(nullptr);
    }
};

}  // namespace dockfakes
