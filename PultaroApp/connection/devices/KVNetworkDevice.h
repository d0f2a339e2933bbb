#pragma once
// The contract of every connectable device (a USB modem, the Wi-Fi, an
// Ethernet interface): made by one factory per technology, listed by the
// device manager and connected by the network manager. A device lives on the
// main thread once the manager has handed it there; its observable state
// changes only there.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <memory>

class KVDataSession;
class KVDeviceConnectionDelegate;

inline const QString KVWWANTechnology = QStringLiteral("WWAN");
inline const QString KVWIFITechnology = QStringLiteral("WI-FI");
inline const QString KVLANTechnology = QStringLiteral("LAN");

class KVNetworkDevice : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool hasActiveLink READ hasActiveLink NOTIFY hasActiveLinkChanged)
    Q_PROPERTY(bool hasValidAddress READ hasValidAddress NOTIFY hasValidAddressChanged)
  public:
    ~KVNetworkDevice() override = default;

    // Starts a connection with the request: 0 cancelled by the user before
    // anything started (no callback follows); 1 started, exactly one callback
    // of the delegate follows on the main thread; anything else (-1) failed
    // at once, no callback follows.
    virtual std::int32_t connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate,
                                          bool iterate) = 0;
    virtual bool containsInterfaceNamed(const QString& interfaceName) const = 0;
    virtual bool disconnect() = 0;

    virtual QString name() const = 0;
    virtual void setName(const QString& name) = 0;
    virtual QString technology() const = 0;
    // Empty when the device has none.
    virtual QString deviceFile() const = 0;
    virtual QString interfaceName() const = 0;
    virtual bool hasActiveLink() const = 0;
    virtual bool hasValidAddress() const = 0;
    virtual bool isRoaming() const = 0;
    // The traffic counters of the device's connections, kept across them;
    // none for a device that counts nothing.
    virtual KVDataSession* dataSession() const { return nullptr; }

  signals:
    void nameChanged();
    void hasActiveLinkChanged();
    void hasValidAddressChanged();
};

using KVNetworkDevicePtr = std::shared_ptr<KVNetworkDevice>;
