/*
 * Adapts the network manager, its modem and the monitored device to the interface the dock reads,
 * and turns their Qt signals into key path strings for one observer. The constructor subscribes to
 * the manager; followModem() and followMonitored() hold the connections to the current devices in
 * two separate lists, so one can be replaced without the other. Getters read the live objects at
 * each call, and connect requests are passed on to the manager, a direct one after a possible
 * roaming question.
 */
#include "PultaroApp/shell/dock/NetworkManagerDockSource.h"

#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"

namespace pn::dock {

// Presents a KVWWANDevice as a DockModem. It holds a plain reference and does not own the device,
// so an instance must not be used once its device is gone.
class NetworkManagerDockSource::Modem final : public DockModem {
  public:
    explicit Modem(KVWWANDevice& device) : device_(device) {}
    KVNetworkDevice* device() const override { return &device_; }
    bool isRadioEnabled() const override { return device_.isRadioEnabled(); }
    int signalLevel() const override { return device_.signalLevel(); }
    int networkTechnology() const override {
        const int status = device_.networkRegistrationStatus();
        const bool registered =
            status == KVWWANDevice::kRegistrationHome || status == KVWWANDevice::kRegistrationRoaming;
        // Gives -1 while the modem is registered neither at home nor roaming, whatever technology
        // the device itself reports.
        return registered ? device_.networkTechnology() : -1;
    }
    QString carrierName() const override { return device_.carrierName(); }
    QString manufacAndModel() const override { return device_.manufacAndModel(); }
    QString info() const override { return device_.info(); }
    int pinEnabledStatus() const override { return device_.pinEnabledStatus(); }
    int pinStatus() const override { return device_.pinStatus(); }
    bool isPrepaid() const override { return device_.isPrepaid(); }
    bool isRoaming() const override { return device_.isRoaming(); }
    KVWWANDevice& wwan() const { return device_; }

  private:
    KVWWANDevice& device_;
};

NetworkManagerDockSource::NetworkManagerDockSource(KVNetworkManager& manager, QObject* parent)
    : QObject(parent), manager_(manager) {
    connect(&manager_, &KVNetworkManager::wwanDeviceChanged, this, [this] {
        // modem_ and monitored_ are brought up to date before the announcement, because an
        // observer may read them back from within its callback. The monitored device can be the
        // modem itself, hence the second call.
        followModem();
        followMonitored();
        announce(QStringLiteral("wwanDevice"));
    });
    connect(&manager_, &KVNetworkManager::primaryDeviceChanged, this, [this] {
        followMonitored();
        announce(QStringLiteral("monitorizedDevice"));
    });
    connect(&manager_, &KVNetworkManager::connectingChanged, this,
            [this] { announce(QStringLiteral("connecting")); });
    // The manager may already have its devices at construction, and no change signal would arrive
    // here for those.
    followModem();
    followMonitored();
}

NetworkManagerDockSource::~NetworkManagerDockSource() {
    // Ends the device connections while the members still exist: QObject's own destructor would
    // drop them only after observer_ has been destroyed, and the lambdas use it.
    for (const auto& c : modemConnections_) disconnect(c);
    for (const auto& c : monitoredConnections_) disconnect(c);
}

void NetworkManagerDockSource::announce(const QString& keyPath) {
    if (observer_) observer_(keyPath);
}

void NetworkManagerDockSource::followModem() {
    for (const auto& c : modemConnections_) disconnect(c);
    modemConnections_.clear();
    // The cast gives null both for a missing device and for one of another type; either way
    // wwanModem() then returns null.
    auto* device = dynamic_cast<KVWWANDevice*>(manager_.wwanDevice().get());
    if (!device) {
        modem_.reset();
        return;
    }
    if (modem_ && &modem_->wwan() == device) return;
    modem_ = std::make_unique<Modem>(*device);
    const auto refresh = [this] { announce(QStringLiteral("wwanDevice.signalLevel")); };
    modemConnections_ << connect(device, &KVNetworkDevice::hasActiveLinkChanged, this,
                                 [this] { announce(QStringLiteral("wwanDevice.hasActiveLink")); });
    modemConnections_ << connect(device, &KVWWANDevice::pinEnabledStatusChanged, this,
                                 [this] { announce(QStringLiteral("wwanDevice.pinEnabledStatus")); });
    // The list is deduced as a single type, so a signal added here needs the same member pointer
    // type as the others. They share one key path, and the observer has to read the modem anew.
    for (auto signal : {&KVWWANDevice::signalLevelChanged, &KVWWANDevice::networkTechnologyChanged,
                        &KVWWANDevice::carrierNameChanged, &KVWWANDevice::isRadioEnabledChanged,
                        &KVWWANDevice::networkRegistrationStatusChanged, &KVWWANDevice::infoChanged,
                        &KVWWANDevice::manufacAndModelChanged, &KVWWANDevice::isPrepaidChanged,
                        &KVWWANDevice::pinStatusChanged})
        modemConnections_ << connect(device, signal, this, refresh);
    modemConnections_ << connect(device, &KVNetworkDevice::nameChanged, this, refresh);
    // Disconnecting is the modem's connection status.
    modemConnections_ << connect(device, &KVWWANDevice::lastConnectionStatusChanged, this,
                                 [this] { announce(QStringLiteral("connecting")); });
    if (KVDataSession* session = device->dataSession()) {
        modemConnections_ << connect(session, &KVDataSession::instantInputSpeedInKilobitsChanged, this,
                                     refresh);
        modemConnections_ << connect(session, &KVDataSession::instantOutputSpeedInKilobitsChanged, this,
                                     refresh);
    }
}

void NetworkManagerDockSource::followMonitored() {
    KVNetworkDevice* device = monitorizedDevice();
    // Both manager signals lead here, often with the device unchanged; its connection is then kept
    // and not made twice.
    if (device == monitored_) return;
    for (const auto& c : monitoredConnections_) disconnect(c);
    monitoredConnections_.clear();
    monitored_ = device;
    if (device)
        monitoredConnections_ << connect(device, &KVNetworkDevice::hasActiveLinkChanged, this, [this] {
            announce(QStringLiteral("monitorizedDevice.hasActiveLink"));
        });
}

KVNetworkDevice* NetworkManagerDockSource::monitorizedDevice() const {
    if (KVNetworkDevice* primary = manager_.primaryDevice()) return primary;
    return manager_.wwanDevice().get();
}

KVNetworkDevice* NetworkManagerDockSource::monitorizedForExpensesDevice() const {
    // A callback that is set has the last word, even when it returns null. Without one, a primary
    // Wi-Fi device is returned as it is, but with a cable as primary device the result is the
    // modem, not the cable.
    if (expensesDevice_) return expensesDevice_();
    KVNetworkDevice* device = monitorizedDevice();
    if (device && device == manager_.wifiDevice().get()) return device;
    return manager_.wwanDevice().get();
}

DockModem* NetworkManagerDockSource::wwanModem() const { return modem_.get(); }

KVNetworkDevice* NetworkManagerDockSource::wifiDevice() const { return manager_.wifiDevice().get(); }

bool NetworkManagerDockSource::isActiveAirport() const {
    return manager_.wifi() && manager_.wifi()->isActiveAirport();
}

bool NetworkManagerDockSource::connecting() const { return manager_.connecting(); }

// The modem's link going down, also while the dock follows a cable or Wi-Fi
// beside it: the button is held off until it has ended.
bool NetworkManagerDockSource::disconnecting() const {
    return modem_ && modem_->wwan().lastConnectionStatus() == 3;
}

QString NetworkManagerDockSource::connectingTechnology() const { return manager_.connectingTechnology(); }

double NetworkManagerDockSource::instantSpeedInKilobits() const {
    KVNetworkDevice* device = monitorizedForExpensesDevice();
    KVDataSession* session = device ? device->dataSession() : nullptr;
    return session ? session->instantSpeedInKilobits() : 0;
}

int NetworkManagerDockSource::directConnection() {
    const QVariantList rows = manager_.wwanAvailableNetworksOrdered();
    // The advice callback may ask the user, so it comes last in the chain: it is called at most
    // once, and only with profiles to connect, a roaming modem and a callback set. With no rows,
    // nothing is asked.
    const bool roamingDeclined =
        !rows.isEmpty() && modem_ && modem_->isRoaming() && roamingAdvice_ && !roamingAdvice_();
    if (isActiveAirport()) {
        if (roamingDeclined) return 0;
        manager_.getNetworksForDirectConnectionAndConnect();
        // Here 1 says that the request was handed to the manager, not that a connection exists.
        return 1;
    }
    if (roamingDeclined) return 0;
    // Any manager result other than 1 becomes -1, which keeps 0 for the declined roaming question.
    return manager_.connectToProfiles(rows) == 1 ? 1 : -1;
}

int NetworkManagerDockSource::connectToProfile(const QVariantMap& row) {
    return manager_.connectToProfile(row);
}

QString NetworkManagerDockSource::startRefusal() const {
    if (!modem_ || !modem_->wwan().startRefusal()) return {};
    return modem_->wwan().startRefusal()->localizedRecoverySuggestion();
}

void NetworkManagerDockSource::notifyCancelStartConnection() { manager_.notifyCancelStartConnection(); }

void NetworkManagerDockSource::updateNetManagerActualProfile(const QString& name) {
    manager_.setActualProfile(name);
}

}  // namespace pn::dock
