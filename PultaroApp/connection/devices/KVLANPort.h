#pragma once
// The endpoint of a network interface: the port of an Ethernet device, a
// modem's Ethernet-type data port, the Wi-Fi interface. A watching port
// follows the interface in the dynamic store: whether its link is up
// (hasActiveLink) and whether it holds a usable IPv4 address
// (hasValidAddress); a port made with names only watches nothing and reports
// neither.
//
// Threads: a watching port may be made on any thread (it reads the store
// once there); from then on the store's changes, the flags and their signals
// come on the main thread, where the port lives.

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "PultaroApp/connection/devices/KVDevicePort.h"
#include "platform/dynamicstore/DynamicStore.h"

class KVLANPort : public QObject, public KVDevicePort {
    Q_OBJECT
    Q_PROPERTY(bool hasActiveLink READ hasActiveLink NOTIFY hasActiveLinkChanged)
    Q_PROPERTY(bool hasValidAddress READ hasValidAddress NOTIFY hasValidAddressChanged)
  public:
    // Names only.
    KVLANPort(QString interfaceName, QString role, QString technology);
    // A port that watches the interface's "Link" and "IPv4" keys and has
    // read them once; none when the store cannot watch.
    static std::shared_ptr<KVLANPort> watching(QString interfaceName, QString role, QString technology,
                                               std::shared_ptr<platform::DynamicStore> store);
    ~KVLANPort() override;

    QString role() const override { return role_; }
    QString technology() const override { return technology_; }
    // "/dev/<interface name>".
    QString deviceFile() const override { return deviceFile_; }
    QString interfaceName() const override { return interfaceName_; }
    // "<role> (<device file>)".
    QString name() const override;

    bool hasActiveLink() const { return activeLink_; }
    bool hasValidAddress() const { return validAddress_; }

    // A usable address: anything but a link-local one (169.254.0.0/16),
    // which a host gives itself when nobody gave it one.
    static bool isValidAddress(const QString& address);
    // The Wi-Fi network the interface is on, "Wi-Fi" when the store does not say.
    QString getSSIDFromSystem() const;
    // Reads the link and address from the store (see the class comment).
    void updateLinkStatus();

  signals:
    void hasActiveLinkChanged();
    void hasValidAddressChanged();

  private:
    bool startLinkMonitoring();
    void stopLinkMonitoring();

    const QString role_;
    const QString technology_;
    const QString deviceFile_;
    const QString interfaceName_;
    std::shared_ptr<platform::DynamicStore> store_;
    platform::DynamicStore::WatchId watch_ = 0;
    // Atomic: the first reading on the making thread may meet a change on the main thread.
    std::atomic<bool> activeLink_{false};
    std::atomic<bool> validAddress_{false};
};
