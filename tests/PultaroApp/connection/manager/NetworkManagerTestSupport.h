/*
 * Builds a fixture in which a real KVNetworkManager runs against sources that a test edits as
 * plain fields. SetUp waits until hardware monitoring has started; the network manager is made
 * only on first use, so a test can still change what it is built from. Devices reach it through
 * the device manager, by plug and unplug, while edits to the network state stay silent until
 * announce calls the stored handler. Work put on the scheduler runs as wait moves the virtual
 * clock. Notifications come back through one observer, which turns them into strings that tests
 * compare whole and in order.
 */
#pragma once
// The network manager over the real device manager (on an empty in-memory
// registry, so that devices arrive only as the test adds them), an
// in-memory network state, a list of profiles, the recording delegate and
// toast factory, and a virtual-time scheduler.

#include <gtest/gtest.h>

#include <QHash>
#include <chrono>
#include <memory>
#include <thread>

#include "FakeNetworkDevices.h"
#include "PultaroApp/connection/manager/KVDeviceManager.h"
#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "fakes/CallRecorder.h"
#include "fakes/FakeNetworkControllerCallbacks.h"
#include "fakes/FakeToasts.h"
#include "logcore/LCAbstractLogger.h"
#include "logcore/LCLog.h"
#include "platform/defaults/Defaults.h"
#include "platform/hardware/FakeHardwareRegistry.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

namespace nmtest {

// Each read returns the fields as they stand at that moment, so a test may edit them directly. An
// edit tells nobody: call announce with the matching key afterwards when the manager has to react.
class FakeNetworkState final : public KVNetworkStateSource {
  public:
    std::optional<QVariantMap> globalIPv4State() const override { return state; }
    QStringList serviceOrder() const override { return order; }
    std::optional<qsizetype> mobileBroadbandPlace() const override { return modemPlace; }
    std::optional<QVariantMap> serviceInterface(const QString& serviceID) const override {
        const auto found = interfaces.find(serviceID);
        // An unknown service gives nullopt, not an empty map, so callers can tell a missing
        // interface from one without values.
        return found == interfaces.end() ? std::nullopt : std::optional<QVariantMap>(*found);
    }
    std::optional<QVariantMap> servicePPP(const QString& serviceID) const override {
        const auto found = ppp.find(serviceID);
        return found == ppp.end() ? std::nullopt : std::optional<QVariantMap>(*found);
    }
    bool startWatching(ChangeHandler changed) override {
        // The handler is kept even when watchable is false and the call reports failure.
        handler = std::move(changed);
        return watchable;
    }
    void stopWatching() override { handler = nullptr; }

    // Adds a service with its interface at the end of the order.
    void addService(const QString& id, const QString& deviceName, const QString& hardware,
                    const QString& userDefinedName = {}) {
        // Without a user-defined name the hardware name stands in: ("modem", "ppp0", "Modem")
        // stores "Modem" under both keys. Adding an id again replaces its interface but puts the
        // id in the order a second time.
        interfaces.insert(id, {{KVDeviceNameKey, deviceName},
                               {KVHardwareKey, hardware},
                               {KVUserDefinedNameKey, userDefinedName.isEmpty() ? hardware : userDefinedName}});
        order << id;
    }
    // Replaces the whole state but does not announce it, so that a test decides when the manager
    // hears of the change.
    void setPrimary(const QString& service, const QString& interfaceName) {
        state = QVariantMap{{KVPrimaryServiceKey, service}, {KVPrimaryInterfaceKey, interfaceName}};
    }
    // The system announces a change of these keys.
    void announce(const QStringList& keys) {
        // Does nothing before startWatching and after stopWatching, when there is no handler.
        if (handler) handler(keys);
    }

    // Empty until setPrimary is called, which stands for a system with no primary interface.
    std::optional<QVariantMap> state;
    QStringList order;
    std::optional<qsizetype> modemPlace;  // mobile broadband's place in `order`
    QHash<QString, QVariantMap> interfaces;
    QHash<QString, QVariantMap> ppp;  // "UserDefinedName" and "CommRemoteAddress" by service
    ChangeHandler handler;
    bool watchable = true;
};

// The list and the order are separate fields that only add keeps in step; a test that edits one of
// them directly must see to the other.
class FakeProfiles final : public KVWWANProfileSource {
  public:
    QStringList profilesOrder() const override { return order; }
    std::vector<std::shared_ptr<KVProfilev2>> profiles() const override { return list; }
    KVProfilev2* profileFromName(const QString& name) const override {
        for (const auto& profile : list) {
            // The first match wins when two profiles share a name. The pointer is borrowed: it
            // lasts only as long as the list, or another holder, keeps the profile.
            if (profile->name() == name) return profile.get();
        }
        return nullptr;
    }
    // A user profile with this APN, appended to the list and the order.
    KVProfilev2& add(const QString& name, const QString& apn = QStringLiteral("internet")) {
        auto profile = std::make_shared<KVUserDefinedProfilev2>(name);
        profile->subProfile()->setApn(apn);
        list.push_back(profile);
        order << name;
        // The profile lives on the heap and the list holds a shared pointer to it, so this
        // reference stays valid when later calls make the vector grow.
        return *profile;
    }

    std::vector<std::shared_ptr<KVProfilev2>> list;
    QStringList order;
};

// Keeps the connection events (level 32).
class ConnectionLogRecorder final : public LCAbstractLogger {
  public:
    void logMessage(const LCLogMessage& message) override {
        std::lock_guard lock(mutex_);
        if (message.logLevel == 32) lines_.push_back(message.logMsg);
    }
    std::vector<std::string> lines() const {
        // Flush before taking the mutex: logMessage needs the same mutex, so waiting here for
        // queued messages with the lock held could block for good.
        LCLog::flushLog();
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::string loggerName() const override { return "connection log recorder"; }

  private:
    // Mutable so that lines(), which is const, can lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

class NetworkManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        // Leaves log_ as the one logger, so messages of this test go nowhere else and none are
        // kept from an earlier one.
        LCLog::removeAllLoggers();
        LCLog::addLogger(log_);
        deviceManager_ = std::make_unique<KVDeviceManager>(registry_, scheduler_, center_,
                                                           KVWWANDeviceServices{scheduler_, defaults_, center_, nullptr, {}, nullptr},
                                                           QStringLiteral("/nonexistent/WWANDevices.plist"));
        bool started = false;
        QObject::connect(deviceManager_.get(), &KVDeviceManager::hardwareMonitoringStarted,
                         [&started] { started = true; });
        deviceManager_->startHardwareMonitoring();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The start is signalled through work that may need the scheduler and other threads, so
        // the loop both runs pending work and yields. The limit is 10 s of real time, since this
        // loop does not advance the virtual clock; a start that never comes then fails the
        // assertion below instead of hanging.
        while (!started && std::chrono::steady_clock::now() < deadline) {
            scheduler_.runPending();
            std::this_thread::yield();
        }
        // A failure here returns from this SetUp only. A derived SetUp carries on unless it checks
        // HasFatalFailure itself.
        ASSERT_TRUE(started);
        // Observing starts after the device manager is up, so nothing posted during its start
        // lands in notes_. Filtering by name is left to note.
        center_.addObserver(nullptr, {}, {}, [this](const platform::Notification& n) { note(n); });
    }
    void TearDown() override {
        // The network manager goes first because it was given a reference to the device manager.
        // The logger is removed after both, so it is still there while they are destroyed.
        manager_.reset();
        deviceManager_.reset();
        LCLog::removeAllLoggers();
        LCLog::flushLog();
    }

    // Makes the manager on the first call and returns the same one afterwards. Whatever the
    // constructor takes, such as stateSource_, must be set before that first call; plug and rows
    // also count as one.
    KVNetworkManager& manager() {
        if (!manager_) {
            manager_ = std::make_unique<KVNetworkManager>(
                *deviceManager_, KVNetworkManagerServices{scheduler_, center_, defaults_, toasts_, stateSource_,
                                                          {}, [] { return QStringLiteral("Pultaro Norvane Latam"); },
                                                          [this](const plist::Dictionary& request) {
                                                              // Keeps each request and answers with the value
                                                              // helperStatus_ has at the time of the call, so a
                                                              // test can change the answer between requests.
                                                              helperRequests_.push_back(request);
                                                              return helperStatus_;
                                                          },
                                                          QStringLiteral("/resources/modem-scripts/PNGPRS")});
            manager_->setDelegate(&delegate_);
            manager_->setWwanProfileManger(&profiles_);
        }
        return *manager_;
    }

    template <class Device, class... Args>
    std::shared_ptr<Device> plug(Args&&... args) {
        // The scheduler is always the first constructor argument; the caller passes only those
        // that follow it.
        auto device = std::make_shared<Device>(scheduler_, std::forward<Args>(args)...);
        // The manager has to exist before the device is added, so that it sees the device arrive
        // as it would a real one.
        manager();
        deviceManager_->addDevice(device);
        return device;
    }
    void unplug(const KVNetworkDevicePtr& device) { deviceManager_->removeDevice(device); }

    // Runs what falls due within `duration` of virtual time.
    void wait(platform::Duration duration = std::chrono::seconds(1)) { scheduler_.advance(duration); }

    // The WWAN rows of the profiles, in the user's order.
    QVariantList rows() { return manager().wwanAvailableNetworksOrdered(); }
    static QVariantMap wifiRow(const QString& ssid, int signal, int securityType, KVNetworkDevice* device) {
        // The row has the same keys a scan result carries, with the SSID as its alias too. The
        // device entry ties the row to the device that is to join it.
        return {{QStringLiteral("name"), ssid},
                {QStringLiteral("alias"), ssid},
                {QStringLiteral("signal"), signal},
                {QStringLiteral("securityType"), securityType},
                {QStringLiteral("technology"), KVWIFITechnology},
                {QStringLiteral("device"), KVNetworkManager::deviceValue(device)}};
    }
    static QStringList namesOf(const QVariantList& rows) {
        QStringList names;
        // A row without a name gives an empty string and is not skipped, so positions in the
        // result match those of the rows.
        for (const QVariant& row : rows) names << row.toMap().value(QStringLiteral("name")).toString();
        return names;
    }
    static QStringList namesOf(const std::vector<QVariantMap>& requests) {
        QStringList names;
        for (const QVariantMap& request : requests) names << request.value(QStringLiteral("name")).toString();
        return names;
    }

    // The manager's notifications and the toasts, in order: "<name>" or
    // "<name> <user info name>" or "toast <message>".
    std::vector<std::string> notes() const { return notes_; }
    // The senders of "NetworkPrimaryDeviceChanged": device names, "(none)" for none.
    std::vector<std::string> primaryChanges() const { return primaryChanges_; }
    std::vector<std::string> toasts() const {
        std::vector<std::string> found;
        for (const std::string& n : notes_) {
            // With a start position of 0, rfind can match only at the beginning, which makes this
            // a prefix test.
            if (n.rfind("toast ", 0) == 0) found.push_back(n);
        }
        return found;
    }
    // Counts whole strings: a note with a name appended is not counted under the bare notification
    // name.
    std::size_t count(const std::string& note) const { return std::count(notes_.begin(), notes_.end(), note); }
    std::vector<std::string> logLines() const { return log_->lines(); }
    bool logged(const std::string& line) const {
        const auto lines = log_->lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Declared first because the center, the device manager and the network manager are built on
    // it; members are destroyed in reverse order, so it also outlives them.
    platform::FakeScheduler scheduler_;
    platform::NotificationCenter center_{scheduler_};
    platform::Defaults defaults_ = platform::Defaults::inMemory();
    CallRecorder calls_;
    FakeVisualNotificationFactory toasts_{calls_};
    FakeNetworkManagerDelegate delegate_{calls_};
    FakeNetworkState state_;
    // What the manager reads the system's state from: `state_` unless a test
    // puts another source here before the manager is made.
    KVNetworkStateSource* stateSource_ = &state_;
    FakeProfiles profiles_;
    std::vector<plist::Dictionary> helperRequests_;
    // Zero unless a test sets another answer for the helper.
    std::int32_t helperStatus_ = 0;
    std::shared_ptr<ConnectionLogRecorder> log_ = std::make_shared<ConnectionLogRecorder>();
    std::shared_ptr<platform::FakeHardwareRegistry> registry_ = std::make_shared<platform::FakeHardwareRegistry>();
    std::unique_ptr<KVDeviceManager> deviceManager_;
    std::unique_ptr<KVNetworkManager> manager_;

  private:
    void note(const platform::Notification& n) {
        // The device manager posts to the same center; its notifications are dropped so that tests
        // can compare notes_ exactly.
        if (n.name.startsWith(QLatin1String("KVDeviceManager"))) return;
        if (n.name == KVNetworkPrimaryDeviceChanged) {
            // A null sender, or one that is not a network device, gives a null pointer here and is
            // kept as "(none)". Primary changes go to their own list and never show up in notes_.
            auto* device = qobject_cast<KVNetworkDevice*>(n.sender.value<QObject*>());
            primaryChanges_.push_back(device ? device->name().toStdString() : "(none)");
            return;
        }
        if (n.name == kPNVislNotification) {
            notes_.push_back("toast " + n.userInfo.value(pn::kToastMessageKey).toString().toStdString());
            return;
        }
        std::string text = n.name.toStdString();
        // The name comes before the network when a notification carries both; with neither, the
        // note is the bare notification name.
        if (n.userInfo.contains(QStringLiteral("name")))
            text += " " + n.userInfo.value(QStringLiteral("name")).toString().toStdString();
        if (n.userInfo.contains(QStringLiteral("network")))
            text += " " + n.userInfo.value(QStringLiteral("network")).toString().toStdString();
        notes_.push_back(text);
    }
    std::vector<std::string> notes_;
    std::vector<std::string> primaryChanges_;
};

}  // namespace nmtest
