#pragma once
// What the application delegate asks of the network controller. The network
// controller answers it over the device and network managers.

#include <QString>
#include <QVariantMap>

class ShellNetwork {
  public:
    virtual ~ShellNetwork() = default;

    virtual bool hasWWANDevice() const = 0;
    virtual bool wwanHasActiveLink() const = 0;
    virtual bool wifiHasActiveLink() const = 0;
    virtual bool wwanIsRoaming() const = 0;
    virtual bool wwanRadioEnabled() const = 0;
    // The device the main window follows.
    virtual bool monitoredHasActiveLink() const = 0;
    virtual QString monitoredTechnology() const = 0;  // "WWAN", "WI-FI", "LAN" or ""
    virtual QString currentSSID() const = 0;
    virtual bool isConnecting() const = 0;
    virtual bool isDisconnecting() const = 0;
    // The modem's last disconnection was asked for; true without a modem.
    virtual bool expectedDisconnection() const = 0;

    virtual void disconnectWWAN() = 0;
    virtual void setActualProfile(const QString& name) = 0;
    // The WWAN profile the network manager dialled; empty when it dialled none.
    virtual QString actualProfile() const = 0;
    // The connection request of the named WWAN profile; empty when none.
    virtual QVariantMap requestForProfile(const QString& name) const = 0;
    // 0 nothing started, 1 started, else failed at once.
    virtual int connectToProfile(const QVariantMap& request) = 0;

    // The modem's identity for the connection log: "model", "manufacturer",
    // "firmware", "imei", "imsi", "icc", "carrier".
    virtual QVariantMap wwanInfo() const = 0;
    // The user-defined name and the access point name of the system's
    // primary dial-up service; empty when there is none.
    virtual QString systemConnectionName() const = 0;
    virtual QString systemConnectionAPN() const = 0;

    virtual bool wifiAvailable() const = 0;
    // Adds a Wi-Fi profile document's "wifi-connection" element (as XML text)
    // to the saved networks; false when it holds no valid profile.
    virtual bool importWifiProfile(const QString& elementXml) = 0;
    virtual void showAvailableNetworks() = 0;
};
