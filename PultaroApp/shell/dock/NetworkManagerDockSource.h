#pragma once
// The dock's view of the connection layer when it is given the network
// manager itself: the monitored device is the manager's primary device, or
// its modem when there is none; "disconnecting" is the modem's connection
// status 3; a direct connection connects the user's ordered WWAN profiles
// (or lets the manager choose when Wi-Fi is on). Every change of the
// manager, the modem and its data session is announced under the key paths
// the dock follows.

#include <QMetaObject>
#include <QObject>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <memory>

#include "PultaroApp/shell/dock/DockCollaborators.h"

class KVNetworkManager;
class KVWWANDevice;

namespace pn::dock {

class NetworkManagerDockSource final : public QObject, public DockNetworkSource {
    Q_OBJECT
  public:
    explicit NetworkManagerDockSource(KVNetworkManager& manager, QObject* parent = nullptr);
    ~NetworkManagerDockSource() override;

    // Asked before a roaming modem connects; unset: connect.
    void setRoamingAdvice(std::function<bool()> advice) { roamingAdvice_ = std::move(advice); }
    void setDeviceMenu(QMenu* menu) { menu_ = [held = QPointer<QMenu>(menu)] { return held.data(); }; }
    // The menu as its owner has it now (the WWAN controller makes one per modem).
    void setDeviceMenu(std::function<QMenu*()> menu) { menu_ = std::move(menu); }
    void setShowAvailableNetworks(std::function<void()> show) { showNetworks_ = std::move(show); }
    // The device the accounting follows (the network controller's), whose
    // session the speed is read from, so that the dock and the expenses
    // texts read one session. Unset: the Wi-Fi device when it is the
    // monitored one, else the modem.
    void setExpensesDevice(std::function<KVNetworkDevice*()> device) { expensesDevice_ = std::move(device); }

    KVNetworkDevice* monitorizedDevice() const override;
    KVNetworkDevice* monitorizedForExpensesDevice() const override;
    DockModem* wwanModem() const override;
    KVNetworkDevice* wifiDevice() const override;
    bool isActiveAirport() const override;
    bool connecting() const override;
    bool disconnecting() const override;
    QString connectingTechnology() const override;
    double instantSpeedInKilobits() const override;
    int directConnection() override;
    int connectToProfile(const QVariantMap& row) override;
    // The modem's: the helper tool's failure to configure its service.
    QString startRefusal() const override;
    void notifyCancelStartConnection() override;
    void updateNetManagerActualProfile(const QString& name) override;
    QMenu* wwanDeviceMenu() const override { return menu_ ? menu_() : nullptr; }
    void showAvailableNetworks() override {
        if (showNetworks_) showNetworks_();
    }
    void setObserver(std::function<void(const QString& keyPath)> observer) override {
        observer_ = std::move(observer);
    }

  private:
    class Modem;
    void announce(const QString& keyPath);
    void followModem();
    void followMonitored();

    KVNetworkManager& manager_;
    std::unique_ptr<Modem> modem_;
    QPointer<KVNetworkDevice> monitored_;
    QList<QMetaObject::Connection> modemConnections_;
    QList<QMetaObject::Connection> monitoredConnections_;
    std::function<void(const QString&)> observer_;
    std::function<bool()> roamingAdvice_;
    std::function<void()> showNetworks_;
    std::function<QMenu*()> menu_;
    std::function<KVNetworkDevice*()> expensesDevice_;
};

}  // namespace pn::dock
