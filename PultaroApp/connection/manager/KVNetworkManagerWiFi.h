#pragma once
// What the network manager asks of the Wi-Fi device beyond the device
// contract. The Wi-Fi device answers it itself (the manager finds it with a
// cast of the device in its Wi-Fi slot).

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class KVNetworkManagerWiFi {
  public:
    using ScanHandler = std::function<void(const QVariantList& rows)>;

    virtual ~KVNetworkManagerWiFi() = default;
    // The Wi-Fi interface exists and its power is on.
    virtual bool isActiveAirport() const = 0;
    // The Wi-Fi interface exists.
    virtual bool isWifiAvailable() const = 0;
    // The network joined now; empty when none.
    virtual QString currentSSID() const = 0;
    // Reads the network joined again.
    virtual void updateSSID() = 0;
    // The SSIDs of the saved networks in the system's order; none when the
    // list can't be had.
    virtual std::optional<QStringList> preferredNetworkSSIDs() const = 0;
    // The name the network is shown with.
    virtual QString aliasForSSID(const QString& ssid) const = 0;
    // Scans, then calls `done` later on the main thread with one row per
    // network in range ("name", "alias", "signal" 0 to 5, "securityType",
    // "technology", "device", ...).
    virtual void scanForNetworks(ScanHandler done) = 0;
    // Marks the request's network so that the next join asks for its
    // password; answers the request the next attempt uses.
    virtual QVariantMap removeWiFiPasswordForSSID(const QVariantMap& request) = 0;
};
